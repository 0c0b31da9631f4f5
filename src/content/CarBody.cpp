/*
 * Turns a car design, a few profile lines seen along the car plus cabin and trim settings, into
 * the meshes of a lofted body. The profile lines become smooth curves, and Body combines them into
 * two parametric surfaces, the lower shell and the glasshouse, addressed by t along the car (0
 * tail, 1 nose) and s up a cross-section. BuildCarBodyMeshes cuts both at one shared list of
 * stations, so neighbouring panels meet on the same points, then adds boxes, fans and strips
 * placed by asking the shell where its surface is. CheckCarBodyDesign reports the ordering and
 * height rules the geometry relies on; the builder does not call it. The surface functions hold
 * references to Body, and Body to the design and frame, so those must outlive them.
 */
#include "content/CarBody.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"

namespace {
namespace PM = ProceduralMesh;
constexpr float kHalfPi = 1.57079632679f;
constexpr float kSideShare = 0.3f;  // share of a section's parameter below the widest point
// How finely a body is cut: the garage's close look, or the lighter one for driving.
struct Detail {
    float stationStep;  // metres between stations along the body
    int archSteps;      // stations over each wheel arch
    int side, band;     // rows of a section: the flank up to the shoulder, each band over the top
    // Rows up the glasshouse's side strips, and rows from there to the roof's centre line.
    int glassSide, glassTop;
    // Steps of the door decal. The bonnet decal takes two fewer along and one fewer across, so
    // values under 3 and 2 would leave it without a cell.
    int vinylAlong, vinylUp;
};
// The light cut steps 0.3 m instead of 0.2 m: a 4.5 m body gets 15 even steps rather than 23,
// before the key stations are added.
Detail DetailFor(bool light) {
    return light ? Detail{0.3f, 6, 4, 1, 1, 2, 6, 3} : Detail{0.2f, 8, 5, 2, 2, 3, 10, 5};
}

// A smooth line through (x, y) points with no overshoot (monotone cubic).
class Curve {
public:
    explicit Curve(std::vector<Vector2> pts) : m_p(std::move(pts)) {
        // Evaluation walks the points in order of x, so they are sorted whatever order the design
        // lists them in.
        std::sort(m_p.begin(), m_p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
        const size_t n = m_p.size();
        m_m.assign(n, 0);
        if (n < 2) return;
        std::vector<float> d(n - 1);
        for (size_t i = 0; i + 1 < n; ++i) {
            const float h = std::max(1e-6f, m_p[i + 1].x - m_p[i].x);
            d[i] = (m_p[i + 1].y - m_p[i].y) / h;
        }
        m_m[0] = d[0];
        m_m[n - 1] = d[n - 2];
        // An inner point takes the mean of its neighbouring slopes, but 0 at a peak, a dip or
        // beside a flat stretch. That zero is what keeps the curve from rising past the point.
        for (size_t i = 1; i + 1 < n; ++i) m_m[i] = d[i - 1] * d[i] <= 0 ? 0 : (d[i - 1] + d[i]) * 0.5f;
        for (size_t i = 0; i + 1 < n; ++i) {
            // Level neighbours need level tangents at both ends, or the cubic would bulge between
            // them. It also avoids dividing by a zero slope below.
            if (d[i] == 0) {
                m_m[i] = m_m[i + 1] = 0;
                continue;
            }
            // Limits both tangents so the pair, measured in units of the segment's slope, stays
            // within a circle of radius 3, which keeps the cubic monotone. With slopes 1 then 10
            // the middle tangent starts at 5.5; in the first segment s = 1 + 30.25 = 31.25, k is
            // about 0.537, and the tangents become about 0.54 and 2.95.
            const float a = m_m[i] / d[i], b = m_m[i + 1] / d[i], s = a * a + b * b;
            if (s > 9) {
                const float k = 3 / std::sqrt(s);
                m_m[i] = k * a * d[i];
                m_m[i + 1] = k * b * d[i];
            }
        }
    }
    // Outside the points the end values are held, so a profile need not reach 0 and 1. No points
    // give 0; a single point gives its own y everywhere.
    float operator()(float x) const {
        if (m_p.empty()) return 0;
        if (x <= m_p.front().x) return m_p.front().y;
        if (x >= m_p.back().x) return m_p.back().y;
        size_t i = 0;
        while (i + 2 < m_p.size() && x > m_p[i + 1].x) ++i;
        // Cubic Hermite form: the tangents are slopes per unit of x, hence the factor h on both of
        // them.
        const float h = m_p[i + 1].x - m_p[i].x, t = (x - m_p[i].x) / h;
        const float t2 = t * t, t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * m_p[i].y + (t3 - 2 * t2 + t) * h * m_m[i] + (-2 * t3 + 3 * t2) * m_p[i + 1].y +
               (t3 - t2) * h * m_m[i + 1];
    }

private:
    std::vector<Vector2> m_p;
    std::vector<float> m_m;
};

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The shape of one car as functions of (t, s). P and N describe the lower shell, G and GN the
// glasshouse standing on it; SOfY and SOfWidthShare go backwards from a height or a width to s.
// `side` is 1 or -1 and mirrors x, so one half defines both.
class Body {
public:
    Body(const CarBodyDesign& d, const CarBodyFrame& f, Detail detail)
        : d(d), f(f), top(d.top), sill(d.sill), width(d.width), c(d.cabin), k(detail) {
        // The arch clears the wheel by 5.5 cm. These three values come before BuildStations, which
        // places the arch stations from archR.
        archR = f.wheelRadius + 0.055f;
        // sH is the shoulder, where the flank ends and the top begins; sIn, nearer the centre
        // line, is the edge of the cabin opening. With roundness 2 they come to about 0.54 and
        // 0.64.
        sH = SOfWidthShare(0.86f);
        sIn = SOfWidthShare(0.72f);
        BuildStations();
    }

    // The lower shell: s 0 at the sill, kSideShare at the widest point, 1 on the centre line.
    Vector3 P(float t, float s, float side) const {
        t = std::clamp(t, 0.0f, 1.0f);
        s = std::clamp(s, 0.0f, 1.0f);
        // The sill is held at least 5 cm under the top, so a section keeps some height even where
        // the two profiles come close.
        const float yt = top(t), ys = std::min(sill(t), yt - 0.05f), hw = HalfWidth(t);
        // Height of the widest point: `bulge` is its share of the way from sill to top.
        const float yb = ys + d.bulge * (yt - ys);
        float x, y;
        if (s < kSideShare) {
            // q runs from 1 at the sill to 0 at the widest point. Squaring it makes the tuck fade
            // out smoothly, so the flank is upright where it meets the upper part.
            const float q = 1 - s / kSideShare;
            y = yb - q * (yb - ys);
            x = hw - d.tuck * q * q;
        } else {
            // The upper part is a quarter superellipse: roundness 2 is an ellipse, larger values
            // give squarer shoulders. The max with 0 matters because the cosine at the centre line
            // can round to just below zero, and a fractional power of that is NaN.
            const float th = (s - kSideShare) / (1 - kSideShare) * kHalfPi;
            const float xs = std::pow(std::max(0.0f, std::cos(th)), 2 / d.roundness);
            const float yy = std::pow(std::max(0.0f, std::sin(th)), 2 / d.roundness);
            // Tumblehome leans the side inwards as it rises, by no more than half the half-width
            // even on a very narrow section.
            x = hw * xs * (1 - std::min(0.5f, d.tumblehome / hw) * yy);
            y = yb + (yt - yb) * yy;
        }
        return {side * x, y, Z(t)};
    }
    // Outward normal from the differences of nearby points, one-sided at the edges of the
    // parameter range. Mirroring x flips the cross product, and the factor `side` turns it
    // outwards again. The result is not of unit length.
    Vector3 N(float t, float s, float side) const {
        const float dt = 1e-3f, ds = 1e-3f;
        const Vector3 a = P(t, std::min(1.0f, s + ds), side) - P(t, std::max(0.0f, s - ds), side);
        const Vector3 b = P(std::min(1.0f, t + dt), s, side) - P(std::max(0.0f, t - dt), s, side);
        return glm::cross(a, b) * side;
    }
    // Where the flank reaches height y at t.
    float SOfY(float t, float y) const {
        // These heights must be worked out exactly as in P, since this function is the inverse of
        // its y.
        const float yt = top(t), ys = std::min(sill(t), yt - 0.05f);
        const float yb = ys + d.bulge * (yt - ys);
        // Heights at or below the sill give 0, and heights above the top end at 1. With the sill
        // at 0.2, the top at 0.8 and bulge 0.5, the widest point is at 0.5: y = 0.35 gives 0.3 *
        // (1 - 0.15 / 0.3) = 0.15, and with roundness 2, y = 0.65 gives yy = 0.5 and s of about
        // 0.53.
        if (y <= ys) return 0;
        if (y <= yb) return kSideShare * (1 - (yb - y) / std::max(1e-4f, yb - ys));
        const float yy = std::min(1.0f, (y - yb) / std::max(1e-4f, yt - yb));
        const float th = std::asin(std::min(1.0f, std::pow(yy, d.roundness / 2)));
        return kSideShare + th / kHalfPi * (1 - kSideShare);
    }
    // Inverts the width term of P's upper part, leaving tumblehome out, so the share is of the
    // superellipse and the real width there is somewhat less. A smaller share gives a larger s.
    float SOfWidthShare(float share) const {
        const float th = std::acos(std::pow(share, d.roundness / 2));
        return kSideShare + th / kHalfPi * (1 - kSideShare);
    }
    // The lowest point of the flank: the sill, or the wheel arch over a wheel.
    float SCut(float t) const {
        const float z = Z(t);
        // Away from the wheels y stays at -1, which is under any sill higher than that, so SOfY
        // answers 0 and the flank starts at the sill.
        float y = -1;
        for (float zw : {f.wheelBase * 0.5f, -f.wheelBase * 0.5f}) {
            const float dz = std::abs(z - zw);
            // Height of the arch circle, centred on the axle at wheel-radius height. For a 0.34 m
            // wheel archR is 0.395, so right over the axle the cut is at 0.735 m.
            if (dz < archR) y = std::max(y, f.wheelRadius + std::sqrt(archR * archR - dz * dz));
        }
        // Stopping 0.04 short of the shoulder leaves a strip of flank above a tall wheel; without
        // the cap the flank could fold over itself.
        return std::min(SOfY(t, y), sH - 0.04f);
    }
    // Z and T are each other's inverse; z is 0 at the middle of the car and grows towards the
    // nose.
    float Z(float t) const { return (t - 0.5f) * f.length; }
    float T(float z) const { return z / f.length + 0.5f; }
    // The width profile is a share of the full width, held at 0.2 or more. That also keeps the
    // division by hw in P away from zero.
    float HalfWidth(float t) const { return std::max(0.2f, width(t)) * f.width * 0.5f; }

    // The glasshouse: s 0 on its base (the edge of the cabin opening), 1 on the roof's centre line.
    float RoofHeight(float t) const {
        const float base = P(t, sIn, 1).y;
        // The roof stands at least 5 cm above the cabin edge, however low the design sets it.
        const float h = std::max(base + 0.05f, c.height);
        // Over the roof itself a half sine adds a crown of up to 2.5 cm, zero at both ends so it
        // joins the slopes without a step.
        if (t >= c.roofRear && t <= c.roofFront)
            return h + 0.025f * std::sin((t - c.roofRear) / std::max(1e-3f, c.roofFront - c.roofRear) * 3.14159f);
        if (t > c.roofFront) {
            // Down the windscreen q runs from 0 at the roof to 1 at the cowl. The power keeps the
            // drop gentle at first: halfway along, 0.5^1.6 is about 0.33, so 67% of the height is
            // left. The rear window works alike with 1.4, leaving about 62%.
            const float q = std::clamp((t - c.roofFront) / std::max(1e-3f, c.front - c.roofFront), 0.0f, 1.0f);
            return base + (h - base) * (1 - std::pow(q, 1.6f));
        }
        const float q = std::clamp((c.roofRear - t) / std::max(1e-3f, c.roofRear - c.rear), 0.0f, 1.0f);
        return base + (h - base) * (1 - std::pow(q, 1.4f));
    }
    Vector3 G(float t, float s, float side) const {
        t = std::clamp(t, c.rear, c.front);
        s = std::clamp(s, 0.0f, 1.0f);
        // At s = 0 this point is returned unchanged, so the glasshouse starts exactly on the edge
        // of the shell's opening and no gap shows between them.
        const Vector3 b = P(t, sIn, 1);
        const float h = RoofHeight(t) - b.y;
        const float th = s * kHalfPi;
        const float xs = std::pow(std::max(0.0f, std::cos(th)), 2 / c.roundness);
        const float yy = std::pow(std::max(0.0f, std::sin(th)), 2 / c.roundness);
        // The width narrows towards roofHalf as the section rises. The 0.15 m floor stops a large
        // tumblehome from drawing the two sides through each other.
        const float roofHalf = std::max(0.15f, b.x - c.tumblehome);
        return {side * xs * Lerp(b.x, roofHalf, yy), b.y + h * yy, b.z};
    }
    Vector3 GN(float t, float s, float side) const {
        // G clamps t to the cabin and its height falls to nothing at both ends, so normals are
        // taken slightly inside. The min and max below keep the clamp valid for a cabin shorter
        // than 0.02.
        const float lo = c.rear + 0.01f, hi = c.front - 0.01f;
        t = std::clamp(t, std::min(lo, hi), std::max(lo, hi));
        const float dt = 1e-3f, ds = 1e-3f;
        const Vector3 a = G(t, std::min(1.0f, s + ds), side) - G(t, std::max(0.0f, s - ds), side);
        const Vector3 bb = G(t + dt, s, side) - G(t - dt, s, side);
        return glm::cross(a, bb) * side;
    }

    // Stations along the body: even steps, plus every edge a panel or a cut needs.
    void BuildStations() {
        // Pairs of position and key flag. Even steps may give way to a close key; keys mark edges
        // that panels are cut on, so they take precedence.
        std::vector<std::pair<float, bool>> all;
        auto key = [&](float t) {
            // Drops positions outside the body, such as the -1 BedRear gives for a car without a
            // bed. The two ends are added as keys separately.
            if (t > 0 && t < 1) all.push_back({t, true});
        };
        const int n = std::max(10, static_cast<int>(std::ceil(f.length / k.stationStep)));
        for (int i = 0; i <= n; ++i) all.push_back({static_cast<float>(i) / n, false});
        all.push_back({0, true});
        all.push_back({1, true});
        for (float t : {d.hoodFront, c.rear, c.roofRear, c.roofFront, c.front, c.rearPillar, 0.015f, 0.975f, BedRear()})
            key(t);
        // The windscreen and rear window curve: two more stations each.
        for (float q : {0.35f, 0.7f}) {
            key(Lerp(c.roofFront, c.front, q));
            key(Lerp(c.roofRear, c.rear, q));
        }
        // Cosine spacing crowds the stations towards the arch's two ends, where its outline is
        // steepest, and includes both ends.
        for (float zw : {f.wheelBase * 0.5f, -f.wheelBase * 0.5f})
            for (int i = 0; i <= k.archSteps; ++i)
                key(T(zw + archR * std::cos(static_cast<float>(i) / static_cast<float>(k.archSteps) * 3.14159f)));
        std::sort(all.begin(), all.end());
        // About a third of an even step. An even station closer than this to a key is left out,
        // which avoids sliver quads.
        const float gap = 0.35f / n;
        for (size_t i = 0; i < all.size(); ++i) {
            auto [t, isKey] = all[i];
            // Keys that coincide are merged here; stations this close together would give faces of
            // almost no area.
            if (!stations.empty() && t - stations.back() < 1e-4f) continue;
            if (!isKey) {
                bool nearKey = false;
                // Here k is the pair's key flag and hides the Detail member of the same name.
                for (auto& [u, k] : all)
                    if (k && std::abs(u - t) < gap) nearKey = true;
                if (nearKey) continue;
            }
            stations.push_back(t);
        }
    }
    // The stations from a to b, both included. A panel's ends therefore have to be among the keys
    // in BuildStations: otherwise the panel stops at the nearest station inside, and a gap opens
    // beside its neighbour.
    std::vector<float> Between(float a, float b) const {
        std::vector<float> out;
        for (float t : stations)
            if (t >= a - 1e-5f && t <= b + 1e-5f) out.push_back(t);
        return out;
    }
    float BedRear() const { return d.bed ? 0.035f : -1.0f; }

    const CarBodyDesign& d;
    const CarBodyFrame& f;
    Curve top, sill, width;
    // Refers into the design, like d, so the design must not go away or move while a Body is in
    // use.
    const CarBodyDesign::Cabin& c;
    Detail k;
    // The constructor replaces these starting values before anything reads them.
    float archR = 0.4f, sH = 0.8f, sIn = 0.9f;
    std::vector<float> stations;
};

// The surface of the lower shell between two parameter lines that may move along the body.
PM::SurfaceFns Shell(const Body& b, float side, std::function<float(float)> lo, std::function<float(float)> hi) {
    PM::SurfaceFns s;
    // k goes from 0 on the lower line to 1 on the upper. Both lines are asked again at each t,
    // which lets a strip's lower edge follow a wheel arch.
    auto sAt = [lo, hi](float t, float k) { return Lerp(lo(t), hi(t), k); };
    s.at = [&b, side, sAt](float t, float k) { return b.P(t, sAt(t, k), side); };
    s.normalAt = [&b, side, sAt](float t, float k) { return b.N(t, sAt(t, k), side); };
    // Paint and metallic pictures: about 1.5 m a repeat, running round the section.
    s.uvAt = [&b, side, sAt](float t, float k) {
        const Vector3 p = b.P(t, sAt(t, k), side);
        return Vector2(p.z / 1.5f, (p.y + (b.HalfWidth(t) - std::abs(p.x)) * side) / 1.5f);
    };
    return s;
}

// A parameter line that stays at the same s along the whole body, for Shell.
std::function<float(float)> Const(float v) {
    return [v](float) { return v; };
}

// A thin strip laid on the shell along a parameter line (panel gaps, handles).
void Ribbon(Mesh& m, const Body& b, float side, std::function<Vector2(float)> line, float width, float lift,
            int steps) {
    PM::SurfaceFns s;
    // Gives the point on the line, the unit normal and the unit direction across the strip. The
    // direction of travel comes from two points 0.01 either side, clamped at the ends of the line.
    auto frame = [&b, side, line](float a, Vector3& p, Vector3& n, Vector3& across) {
        const Vector2 ts = line(a);
        p = b.P(ts.x, ts.y, side);
        n = glm::normalize(b.N(ts.x, ts.y, side));
        const Vector2 ts2 = line(std::min(1.0f, a + 0.01f)), ts1 = line(std::max(0.0f, a - 0.01f));
        Vector3 along = b.P(ts2.x, ts2.y, side) - b.P(ts1.x, ts1.y, side);
        across = glm::cross(n, along);
        const float len = glm::length(across);
        // A line with no length at this spot has no direction across; a fixed one avoids dividing
        // by zero.
        across = len > 1e-9f ? across / len : Vector3(0, 1, 0);
    };
    s.at = [frame, width](float a, float k) {
        Vector3 p, n, across;
        frame(a, p, n, across);
        return p + across * (k * width * 0.5f);
    };
    s.normalAt = [frame](float a, float) {
        Vector3 p, n, across;
        frame(a, p, n, across);
        return n;
    };
    s.uvAt = [](float a, float k) { return Vector2(a, k * 0.5f + 0.5f); };
    // k takes only -1 and 1, the two edges, each half a width from the line.
    PM::AppendSurface(m, s, PM::Steps(0, 1, steps), {-1.0f, 1.0f}, lift);
}

// A rounded rectangle (or a circle, radius = half the height) on a plane of constant z.
std::vector<Vector3> RoundedRect(float x0, float x1, float y0, float y1, float z, float radius) {
    std::vector<Vector3> out;
    // Held to half the shorter side, so the corner arcs never overlap.
    radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    const Vector2 corners[4] = {{x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius},
                                {x1 - radius, y0 + radius}};
    // Five points per corner, 20 in all, starting at the right of the top right corner and going
    // up and over to the left. When the radius is half of both sides the four centres coincide and
    // the outline is a circle.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 4; ++i) {
            const float a = (static_cast<float>(k) + static_cast<float>(i) / 4) * kHalfPi;
            out.push_back({corners[k].x + radius * std::cos(a), corners[k].y + radius * std::sin(a), z});
        }
    return out;
}

// Texture coordinates are simply x and y in metres.
void Fan(Mesh& m, const std::vector<Vector3>& outline, Vector3 normal) {
    PM::AppendFan(m, outline, normal, [](Vector3 p) { return Vector2(p.x, p.y); });
}

// A lens: its picture spans the outline's box (the bright core in the middle
// whatever the lamp's shape), and the lamp is kept for the glow.
void LampFan(Mesh& m, const std::vector<Vector3>& outline, float out, std::vector<CarLamp>& lamps) {
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Vector3& p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // The lower limit keeps the picture's division valid; on a lens the outline is flat, so its z
    // size would otherwise be 0.
    const Vector3 size = glm::max(hi - lo, Vector3(1e-4f));
    PM::AppendFan(m, outline, {0, 0, out}, [lo, size](Vector3 p) {
        return Vector2((p.x - lo.x) / size.x, (p.y - lo.y) / size.y);
    });
    // Stores the centre, the half size and whether the lamp faces the tail.
    lamps.push_back({(lo + hi) * 0.5f, Vector2(size.x, size.y) * 0.5f, out < 0});
}

void AddBox(Mesh& m, Vector3 centre, Vector3 size) {
    PM::Append(m, *PM::Box(size, centre));
}

// An open-topped tub following the cabin opening (or the load bed) down to
// `floor`, seen from inside: the dark interior behind the glass.
void Tub(Mesh& m, const Body& b, float t0, float t1, float floor) {
    const std::vector<float> ts = b.Between(t0, t1);
    for (float side : {-1.0f, 1.0f}) {
        PM::SurfaceFns s;
        s.at = [&b, side, floor](float t, float k) {
            // The walls start just inside the opening's edge, at 99.5% of its width, so they do
            // not lie in the same place as the painted shell.
            const Vector3 e = b.P(t, b.sIn, side);
            return Vector3(e.x * 0.995f, Lerp(e.y, floor, k), e.z);
        };
        s.normalAt = [side](float, float) { return Vector3(-side, 0, 0); };
        s.uvAt = nullptr;
        PM::AppendSurface(m, s, ts, {0.0f, 1.0f});
    }
    // An end wall: over the section from the right edge to the left, then down to two floor
    // corners. It reaches up to the shell's top, closing the space under the deck or bonnet.
    auto wall = [&](float t, float facing) {
        std::vector<Vector3> outline;
        for (float s : PM::Steps(b.sIn, 1, 4)) outline.push_back(b.P(t, s, 1));
        for (float s : PM::Steps(1, b.sIn, 4)) outline.push_back(b.P(t, s, -1));
        outline.push_back({outline.back().x, floor, b.Z(t)});
        outline.push_back({outline.front().x, floor, b.Z(t)});
        Fan(m, outline, {0, 0, facing});
    };
    // Each end wall faces into the tub, since it is seen from inside.
    wall(t0, 1);
    wall(t1, -1);
    // The floor is a plain rectangle as wide as the opening halfway along, even where the sides
    // taper.
    const float x = b.P(Lerp(t0, t1, 0.5f), b.sIn, 1).x;
    Fan(m, {{-x, floor, b.Z(t0)}, {x, floor, b.Z(t0)}, {x, floor, b.Z(t1)}, {-x, floor, b.Z(t1)}}, {0, 1, 0});
}

}  // namespace

// Writes the design as text so that equal designs give equal keys. Numbers keep four decimals, so
// 0.50001 and 0.50002 read the same. A new design field that changes the shape has to be added
// here, or designs differing only in it share a key. The frame and the level of detail shape the
// meshes too but are not part of it.
std::string CarBodyDesign::Key() const {
    std::string k = lofted ? "L" : "B";
    char buf[64];
    auto add = [&](float v) {
        std::snprintf(buf, sizeof buf, " %.4f", v);
        k += buf;
    };
    for (const auto* line : {&top, &sill, &width}) {
        // The bar separates the lists; without it, a point moved from the end of one line to the
        // start of the next would give the same key.
        k += " |";
        for (Vector2 p : *line) add(p.x), add(p.y);
    }
    for (float v : {bulge, tuck, tumblehome, roundness, hoodFront, cabin.rear, cabin.roofRear, cabin.roofFront,
                    cabin.front, cabin.height, cabin.tumblehome, cabin.roundness, cabin.rearPillar})
        add(v);
    for (int v : {cabin.open ? 1 : 0, wing, bed ? 1 : 0, hoodScoop ? 1 : 0, roofScoop ? 1 : 0, sideIntakes ? 1 : 0, lamps,
                  tailBar ? 1 : 0, exhausts})
        add(static_cast<float>(v));
    return k;
}

// Returns the first problem found, or an empty string when the design passes. Designs that are not
// lofted pass unexamined.
std::string CheckCarBodyDesign(const CarBodyDesign& d) {
    if (!d.lofted) return "";
    for (auto [name, line] : {std::pair{"top", &d.top}, {"sill", &d.sill}, {"width", &d.width}}) {
        if (line->size() < 2) return std::string(name) + ": needs at least 2 points";
        // Written as "not greater" so that a NaN is refused along with equal or falling positions.
        // The cabin checks below use the same form.
        for (size_t i = 1; i < line->size(); ++i)
            if (!((*line)[i].x > (*line)[i - 1].x))
                return std::string(name) + ": points must run from the tail (0) to the nose (1), each further forward";
    }
    const auto& c = d.cabin;
    // The strict order gives the windscreen, roof and rear window each some length; RoofHeight
    // divides by the lengths of these stretches.
    if (!(c.rear < c.roofRear && c.roofRear < c.roofFront && c.roofFront < c.front))
        return "cabin: rear, roofRear, roofFront and front must follow each other from the tail to the nose";
    // A pillar position equal to the cabin's rear is allowed: the painted panel behind the side
    // window is then empty and gets skipped.
    if (!(c.rearPillar >= c.rear && c.rearPillar < c.roofFront)) return "cabin.rearPillar: must lie between rear and roofFront";
    if (!(d.hoodFront > c.front)) return "hoodFront: must lie ahead of the windscreen (cabin.front)";
    Curve top(d.top), sill(d.sill);
    // The smooth curves are compared at 21 places, every 0.05 of the length, because the two lines
    // may have their points at different positions.
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20;
        if (top(t) < sill(t) + 0.15f) return "top: must stay at least 0.15 m above the sill";
    }
    if (!(c.height > top(Lerp(c.roofRear, c.roofFront, 0.5f)) + 0.1f)) return "cabin.height: the roof must stand above the deck";
    return "";
}

// Builds all the parts in the car's own space: x sideways, y up from the ground, z forward from
// the middle. The design is taken as given, so its ordering rules must already hold. A part with
// no faces comes back as null.
CarBodyMeshes BuildCarBodyMeshes(const CarBodyDesign& d, const CarBodyFrame& f, bool light) {
    const Body b(d, f, DetailFor(light));
    const int kSideSteps = b.k.side, kBandSteps = b.k.band;
    const auto& c = d.cabin;
    Mesh body, hood, roof, glass, trim, chrome, head, tail, vinyl;
    std::vector<CarLamp> lamps;
    auto cut = [&b](float t) { return b.SCut(t); };

    // The lower shell, both halves: flanks, the top's outer band and its inner part.
    const float holeRear = d.bed ? b.BedRear() : c.rear;
    // An open car's painted "roof" is the deck behind the cockpit.
    Mesh* deck = c.open ? &roof : &body;
    // Each half gets one flank strip over the full length, from the arch cut up to the shoulder,
    // and then the top in spans.
    for (float side : {-1.0f, 1.0f}) {
        PM::AppendSurface(body, Shell(b, side, cut, Const(b.sH)), b.stations, PM::Steps(0, 1, kSideSteps));
        struct Span {
            float t0, t1;
            Mesh* outer;
            Mesh* inner;
        };
        // The spans run from tail to nose. A null inner mesh leaves the middle of the top open:
        // over the load bed, then over the cabin. Without a bed holeRear equals c.rear, so the
        // second span is empty and is skipped.
        const Span spans[] = {{0, holeRear, deck, deck},
                              {holeRear, c.rear, &body, nullptr},
                              {c.rear, c.front, &body, nullptr},
                              {c.front, d.hoodFront, &hood, &hood},
                              {d.hoodFront, 1, &body, &body}};
        for (const Span& sp : spans) {
            if (sp.t1 <= sp.t0) continue;
            const std::vector<float> ts = b.Between(sp.t0, sp.t1);
            PM::AppendSurface(*sp.outer, Shell(b, side, Const(b.sH), Const(b.sIn)), ts, PM::Steps(0, 1, kBandSteps));
            if (sp.inner)
                PM::AppendSurface(*sp.inner, Shell(b, side, Const(b.sIn), Const(1)), ts, PM::Steps(0, 1, kBandSteps));
        }
    }
    // Underside, between the sills and up over the wheels.
    {
        PM::SurfaceFns s;
        // Runs straight across from one flank's lower edge to the other at the same height, so it
        // rises into a tunnel over each pair of wheels.
        s.at = [&b](float t, float k) {
            const Vector3 p = b.P(t, b.SCut(t), 1);
            return Vector3(p.x * k, p.y, p.z);
        };
        s.normalAt = [](float, float) { return Vector3(0, -1, 0); };
        PM::AppendSurface(trim, s, b.stations, {-1.0f, 1.0f});
    }
    // Nose and tail faces.
    for (float t : {0.0f, 1.0f}) {
        std::vector<Vector3> outline;
        // The same points as the shell's edge, so the face closes it without a crack.
        for (float k : PM::Steps(0, 1, kSideSteps)) outline.push_back(b.P(t, Lerp(b.SCut(t), b.sH, k), 1));
        // The joints between the three stretches are shared points, so each later stretch leaves
        // out its first one.
        for (float k : PM::Steps(0, 1, kBandSteps))
            if (k > 0) outline.push_back(b.P(t, Lerp(b.sH, b.sIn, k), 1));
        for (float k : PM::Steps(0, 1, kBandSteps))
            if (k > 0) outline.push_back(b.P(t, Lerp(b.sIn, 1.0f, k), 1));
        // Walks the right half backwards to add the left one, which keeps the outline in order
        // round the face. Points on the centre line are not doubled. The index starts from the
        // size before the mirrored points are added.
        for (size_t i = outline.size(); i-- > 0;) {
            Vector3 p = outline[i];
            if (p.x > 1e-4f) outline.push_back({-p.x, p.y, p.z});
        }
        Fan(body, outline, {0, 0, t > 0.5f ? 1.0f : -1.0f});
    }

    // The glasshouse: side windows, pillars, roof, windscreen and rear window.
    const std::vector<float> cabinTs = b.Between(c.rear, c.front);
    for (float side : {-1.0f, 1.0f}) {
        // Adds one strip of the glasshouse, from s0 to s1 over t0 to t1, to the mesh `into`. An
        // empty range adds nothing.
        auto part = [&](float s0, float s1, int steps, float t0, float t1, Mesh& into) {
            if (t1 <= t0) return;
            PM::SurfaceFns s;
            s.at = [&b, side, s0, s1](float t, float k) { return b.G(t, Lerp(s0, s1, k), side); };
            s.normalAt = [&b, side, s0, s1](float t, float k) { return b.GN(t, Lerp(s0, s1, k), side); };
            s.uvAt = [&b, side, s0, s1](float t, float k) {
                const Vector3 p = b.G(t, Lerp(s0, s1, k), side);
                return Vector2(p.z / 1.5f, (p.y + std::abs(p.x)) / 1.5f);
            };
            PM::AppendSurface(into, s, b.Between(t0, t1), PM::Steps(0, 1, steps));
        };
        // Up to sSide are the side windows, from there to sTop the pillars and roof rails, and
        // above that the roof and the two big windows.
        const float sSide = 0.42f, sTop = 0.66f;
        // A closed car fills the grid of three heights by rear window, roof and windscreen. An
        // open one keeps only the windscreen and its frame.
        if (!c.open) {
            const int gs = b.k.glassSide, gt = b.k.glassTop;
            part(0, sSide, gs, c.rear, c.rearPillar, body);
            part(0, sSide, gs, c.rearPillar, c.front, glass);
            part(sSide, sTop, gs, c.rear, c.roofRear, body);
            part(sSide, sTop, gs, c.roofRear, c.roofFront, roof);
            part(sSide, sTop, gs, c.roofFront, c.front, body);
            part(sTop, 1, gt, c.rear, c.roofRear, glass);
            part(sTop, 1, gt, c.roofRear, c.roofFront, roof);
        } else {
            part(sSide, sTop, b.k.glassSide, c.roofFront, c.front, body);  // the windscreen's frame
        }
        part(sTop, 1, b.k.glassTop, c.roofFront, c.front, glass);
    }
    if (c.open) {
        // The top edge of the windscreen frame.
        std::vector<Vector3> rim;
        for (float side : {1.0f, -1.0f})
            for (float s : PM::Steps(side > 0 ? 0.42f : 1.0f, side > 0 ? 1.0f : 0.42f, 6))
                rim.push_back(b.G(c.roofFront, s, side));
        // Lays a thin box along each piece of the rim. Both halves contribute the point on the
        // centre line, so one piece has no length and is skipped before its direction is used.
        for (size_t i = 0; i + 1 < rim.size(); ++i) {
            const Vector3 a = rim[i], e = rim[i + 1];
            const Vector3 mid = (a + e) * 0.5f;
            const Vector3 dir = e - a;
            if (glm::length(dir) < 1e-4f) continue;
            // The box is long in z: yaw turns it to the piece's heading, pitch tilts it to its
            // slope. The clamp keeps rounding from pushing the asin out of range.
            const float yaw = std::atan2(dir.x, dir.z), pitch = -std::asin(std::clamp(dir.y / glm::length(dir), -1.0f, 1.0f));
            Matrix4 m = glm::translate(Matrix4(1), mid) * glm::rotate(Matrix4(1), yaw, Vector3(0, 1, 0)) *
                        glm::rotate(Matrix4(1), pitch, Vector3(1, 0, 0));
            // The extra centimetre of length makes neighbouring pieces overlap at the bends.
            PM::Append(body, *PM::Box({0.035f, 0.035f, glm::length(dir) + 0.01f}), m);
        }
    }

    // The cabin seen through the glass, and the load bed.
    const float floorY = b.P(0.5f, 0, 1).y + 0.12f;
    Tub(trim, b, c.rear, c.front, floorY);
    {
        // Seats sized to the cabin, their backs kept clear of the leaning glass.
        const float seatT = Lerp(c.rear, c.front, 0.4f), seatZ = b.Z(seatT);
        const float xi = b.P(seatT, b.sIn, 1).x;
        const float room = b.RoofHeight(seatT) - floorY;
        // A metre of room gives a 0.55 m backrest; the limits keep it between 0.2 and 0.62 m.
        const float back = std::clamp(room * 0.55f, 0.2f, 0.62f), width = std::min(0.46f, xi * 0.75f);
        for (float side : {-1.0f, 1.0f}) {
            // The second limit keeps the seat's outer edge inside the roof's narrower width. With
            // xi 0.6, tumblehome 0.15 and a 0.45 m seat, the centre goes to 0.225 rather than
            // 0.27.
            const float x = side * std::min(xi * 0.45f, xi - c.tumblehome - width * 0.5f);
            AddBox(trim, {x, floorY + 0.1f, seatZ}, {width, 0.18f, 0.5f});
            AddBox(trim, {x, floorY + 0.15f + back * 0.5f, seatZ - 0.28f}, {width * 0.95f, back, 0.12f});
        }
        const float dashT = Lerp(c.rear, c.front, 0.85f);
        const float dashTop = b.P(dashT, b.sIn, 1).y;
        // The dashboard fills the height from the floor to the edge of the opening.
        AddBox(trim, {0, (floorY + dashTop) * 0.5f, b.Z(dashT)}, {xi * 1.9f, dashTop - floorY, 0.3f});
    }
    if (d.bed) Tub(trim, b, b.BedRear(), c.rear, b.P(0.2f, 0, 1).y + 0.2f);
    // Dark wheel wells between the wheels, kept under the bonnet and the deck.
    {
        // Half the space between the wheels, with 4 cm spare on each side. Track 1.5 and wheels
        // 0.22 wide give 0.6.
        const float tub = std::max(0.3f, f.track - f.wheelWidth - 0.08f) * 0.5f;
        const float z0 = std::max(-f.length * 0.5f + 0.1f, -f.wheelBase * 0.5f - b.archR);
        const float z1 = std::min(f.length * 0.5f - 0.1f, f.wheelBase * 0.5f + b.archR);
        // Finds the lowest point of the shell at the opening's edge over the wells, starting from
        // a height no car reaches, so the box can stay 4 cm under it.
        float lowest = 10;
        for (float t : PM::Steps(b.T(z0), b.T(z1), 16)) lowest = std::min(lowest, b.P(t, b.sIn, 1).y);
        const float y0 = b.P(0.5f, 0, 1).y + 0.02f, y1 = std::min(f.wheelRadius * 2 + 0.05f, lowest - 0.04f);
        // On a very low body no height is left, and the box is dropped instead of being built
        // upside down.
        if (y1 > y0) AddBox(trim, {0, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {tub * 2, y1 - y0, z1 - z0});
    }

    // Mirrors at the foot of the windscreen pillars, on a stalk out past the flank.
    {
        const float t = c.front - 0.012f;
        const Vector3 e = b.P(t, b.sIn, 1);
        const float hw = b.HalfWidth(t);
        for (float side : {-1.0f, 1.0f}) {
            AddBox(body, {side * (hw + 0.01f), e.y + 0.06f, e.z - 0.1f}, {0.11f, 0.08f, 0.13f});
            // The stalk reaches from the opening's edge to the widest point of the flank; 2 cm of
            // extra length sinks its ends into the body and the mirror.
            AddBox(body, {side * (e.x + hw) * 0.5f, e.y + 0.03f, e.z - 0.09f}, {hw - e.x + 0.02f, 0.025f, 0.05f});
        }
    }


    // Lamps, grille and intake on the nose; lamps and exhausts on the tail.
    const float noseZ = f.length * 0.5f;
    // Half the width of the body at height y, so what sits on a face can be sized to the face at
    // its own height.
    auto faceAt = [&b](float t, float y) { return b.P(t, b.SOfY(t, y), 1).x; };
    for (float t : {1.0f, 0.0f}) {
        const bool nose = t > 0.5f;
        const float z = nose ? noseZ : -noseZ, out = nose ? 1.0f : -1.0f;
        const float y0 = b.P(t, 0, 1).y, y1 = b.P(t, b.sH, 1).y, h = y1 - y0;
        // With a face 0.4 m high to the shoulder, the lamps are 0.08 m tall and the front ones sit
        // 0.264 m above the sill.
        const float ly = y0 + h * (nose ? 0.66f : 0.7f), lh = std::clamp(h * 0.2f, 0.05f, 0.13f);
        const float xc = faceAt(t, ly);
        Mesh& lamp = nose ? head : tail;
        // Lamps stand 4 mm off the face; the grille at 2 mm and its bars at 5 mm are staggered
        // too, so no two of these flat layers share a plane.
        const float lz = z + out * 0.004f;
        if (!nose && d.tailBar) {
            LampFan(lamp, RoundedRect(-xc * 0.9f, xc * 0.9f, ly - lh * 0.25f, ly + lh * 0.25f, lz, 0.02f), out, lamps);
        } else {
            for (float side : {-1.0f, 1.0f}) {
                std::vector<Vector3> o;
                // One lamp style serves nose and tail: 1 is round, 2 a slim bar, anything else a
                // rounded rectangle. The outline is made for the right side and mirrored for the
                // left.
                switch (d.lamps) {
                    case 1: {
                        const float r = lh * 0.72f, x = xc * 0.72f;
                        o = RoundedRect(x - r, x + r, ly - r, ly + r, lz, r);
                        break;
                    }
                    case 2: o = RoundedRect(xc * 0.38f, xc * 0.93f, ly - lh * 0.22f, ly + lh * 0.22f, lz, 0.02f); break;
                    default: o = RoundedRect(xc * 0.45f, xc * 0.92f, ly - lh * 0.5f, ly + lh * 0.5f, lz, 0.03f); break;
                }
                if (side < 0)
                    for (Vector3& p : o) p.x = -p.x;
                LampFan(lamp, o, out, lamps);
            }
        }
        if (nose) {
            // The grille's half-width stops short of the lamps: 0.32 against slim lamps starting
            // at 0.38, and 0.4 against rectangular ones starting at 0.45.
            const float gw = xc * (d.lamps == 2 ? 0.32f : 0.4f);
            const float gy0 = y0 + h * 0.3f, gy1 = ly + lh * 0.3f;
            Fan(trim, RoundedRect(-gw, gw, gy0, gy1, z + 0.002f, 0.03f), {0, 0, 1});
            // Bars at a quarter, half and three quarters of the grille's height; the light cut
            // keeps only the middle one.
            for (int i = light ? 2 : 1; i <= (light ? 2 : 3); ++i) {
                const float y = Lerp(gy0, gy1, static_cast<float>(i) / 4);
                Fan(chrome, RoundedRect(-gw + 0.02f, gw - 0.02f, y - 0.008f, y + 0.008f, z + 0.005f, 0.005f), {0, 0, 1});
            }
            const float ix = faceAt(t, y0 + 0.1f) * 0.75f;
            Fan(trim, RoundedRect(-ix, ix, y0 + 0.05f, y0 + 0.05f + std::min(0.1f, h * 0.2f), z + 0.002f, 0.03f), {0, 0, 1});
        } else if (d.exhausts > 0) {
            // One pipe sits off centre on the right, four form two pairs, and any other count
            // above zero gives two.
            const float hw = b.HalfWidth(0.02f);
            std::vector<float> xs = d.exhausts == 1 ? std::vector<float>{hw * 0.5f}
                                    : d.exhausts == 4 ? std::vector<float>{-hw * 0.52f, -hw * 0.36f, hw * 0.36f, hw * 0.52f}
                                                      : std::vector<float>{-hw * 0.45f, hw * 0.45f};
            for (float x : xs)
                PM::Append(chrome, *PM::Cylinder(0.04f, 0.16f, light ? 6 : 10, PM::Axis::Z),
                           glm::translate(Matrix4(1), Vector3(x, y0 + 0.03f, z + 0.02f)));
        }
    }

    // Wings, scoops and intakes.
    const float deckT = 0.06f, deckY = b.P(deckT, 1, 1).y, hw0 = b.HalfWidth(deckT);
    if (d.wing == 1) {
        AddBox(body, {0, deckY + 0.02f, b.Z(0.02f)}, {hw0 * 1.7f, 0.05f, 0.1f});
    } else if (d.wing >= 2) {
        // Style 3 is the tall wing with the deeper blade; every other value from 2 up gets the low
        // one. Style 1 is only a lip on the tail.
        const float ph = d.wing == 3 ? 0.36f : 0.2f, chord = d.wing == 3 ? 0.34f : 0.26f;
        for (float side : {-1.0f, 1.0f}) AddBox(body, {side * hw0 * 0.55f, deckY + ph * 0.5f, b.Z(deckT)}, {0.05f, ph, 0.1f});
        AddBox(body, {0, deckY + ph, b.Z(deckT) - 0.03f}, {hw0 * 1.85f, 0.045f, chord});
        for (float side : {-1.0f, 1.0f})
            AddBox(body, {side * hw0 * 0.93f, deckY + ph - 0.02f, b.Z(deckT) - 0.03f}, {0.02f, 0.14f, chord + 0.04f});
    }
    if (d.hoodScoop) {
        const float t = Lerp(c.front, d.hoodFront, 0.45f), y = b.P(t, 1, 1).y;
        AddBox(hood, {0, y + 0.03f, b.Z(t)}, {0.5f, 0.09f, 0.55f});
        // The dark mouth is centred 2 mm ahead of the scoop's front face and is 1 cm thick, so 7
        // mm of it shows. The roof scoop's mouth sits the same way.
        AddBox(trim, {0, y + 0.045f, b.Z(t) + 0.277f}, {0.42f, 0.055f, 0.01f});
    }
    if (d.roofScoop && !c.open) {
        const float t = Lerp(c.roofRear, c.roofFront, 0.7f), y = b.RoofHeight(t);
        AddBox(roof, {0, y + 0.04f, b.Z(t)}, {0.3f, 0.09f, 0.4f});
        AddBox(trim, {0, y + 0.05f, b.Z(t) + 0.202f}, {0.24f, 0.05f, 0.01f});
    }
    const float zf = f.wheelBase * 0.5f, zr = -zf;
    if (d.sideIntakes) {
        // The intake starts 6 cm ahead of the rear arch and is at most 0.44 m long, ending earlier
        // if the roof's front edge comes first.
        const float t0 = b.T(zr + b.archR + 0.06f), t1 = std::min(c.roofFront, b.T(zr + b.archR + 0.5f));
        for (float side : {-1.0f, 1.0f}) {
            PM::SurfaceFns s = Shell(
                b, side,
                [&b](float t) { return b.SOfY(t, Lerp(b.P(t, 0, 1).y, b.P(t, b.sH, 1).y, 0.35f)); },
                [&b](float t) { return b.SOfY(t, Lerp(b.P(t, 0, 1).y, b.P(t, b.sH, 1).y, 0.8f)); });
            if (t1 > t0) PM::AppendSurface(trim, s, PM::Steps(t0, t1, 6), PM::Steps(0, 1, 3), 0.004f);
        }
    }

    // Panel lines: door gaps, the bonnet's and the boot lid's edges; door handles.
    const float tDoorF = b.T(zf - b.archR - 0.07f), tDoorR = b.T(zr + b.archR + (d.sideIntakes ? 0.55f : 0.12f));
    const float gapW = 0.008f, gapLift = 0.005f;
    // Too thin to see from the chase camera: the light cut leaves them out.
    for (float side : light ? std::vector<float>{} : std::vector<float>{-1.0f, 1.0f}) {
        // Gaps and handles are drawn only when more than a tenth of the car's length lies between
        // the arches for a door.
        if (tDoorF > tDoorR + 0.1f) {
            for (float t : {tDoorF, tDoorR})
                Ribbon(trim, b, side,
                       [&b, t](float a) {
                           return Vector2(t, Lerp(b.SOfY(t, b.P(t, 0, 1).y + 0.05f), b.sIn, a));
                       },
                       gapW, gapLift, 8);
            const float th = Lerp(tDoorR, tDoorF, 0.12f);
            const float hy = Lerp(b.P(th, 0, 1).y, b.P(th, b.sH, 1).y, 0.8f);
            // The handle is a short ribbon along the car, 0.035 of its length: about 16 cm on a
            // 4.5 m body.
            Ribbon(chrome, b, side,
                   [&b, th, hy](float a) { return Vector2(th + (a - 0.5f) * 0.035f, b.SOfY(th, hy)); }, 0.025f,
                   0.008f, 2);
        }
        // One line runs along the shoulder and one across the front edge to the centre line, where
        // the two halves meet.
        Ribbon(trim, b, side, [&](float a) { return Vector2(Lerp(c.front, d.hoodFront, a), b.sH); }, gapW, gapLift, 10);
        Ribbon(trim, b, side, [&](float a) { return Vector2(d.hoodFront, Lerp(b.sH, 1, a)); }, gapW, gapLift, 4);
        // The boot lid is left out with a load bed, and where the cabin starts too near the tail
        // to leave room for one.
        if (!d.bed && c.rear > 0.14f) {
            const float bootFront = c.rear - 0.02f;
            Ribbon(trim, b, side, [&](float a) { return Vector2(Lerp(0.02f, bootFront, a), b.sH); }, gapW, gapLift, 6);
            Ribbon(trim, b, side, [&](float a) { return Vector2(bootFront, Lerp(b.sH, 1, a)); }, gapW, gapLift, 4);
        }
    }

    // Decal panels: the doors between the arches (the left one in 1..2, so
    // the picture's repeat decides whether it is mirrored there) and the bonnet.
    const float vF = b.T(zf - b.archR - 0.04f), vR = b.T(zr + b.archR + 0.04f);
    if (vF > vR + 0.05f)
        for (float side : {-1.0f, 1.0f}) {
            auto yLo = [&b](float t) { return b.P(t, 0, 1).y + 0.06f; };
            // Stops just under the shoulder, so the decal does not run over the edge onto the top.
            auto yHi = [&b](float t) { return b.P(t, b.sH - 0.01f, 1).y; };
            PM::SurfaceFns s;
            auto sAt = [&b, yLo, yHi](float t, float k) { return b.SOfY(t, Lerp(yLo(t), yHi(t), k)); };
            s.at = [&b, side, sAt](float t, float k) { return b.P(t, sAt(t, k), side); };
            s.normalAt = [&b, side, sAt](float t, float k) { return b.N(t, sAt(t, k), side); };
            s.uvAt = [side, vF, vR](float t, float k) {
                // u goes from 0 at the rear of the door to 1 at the front on the right side, and
                // from 1 to 2 on the left: the middle is 0.5 and 1.5.
                const float u = (t - vR) / (vF - vR);
                return Vector2(side > 0 ? u : 1 + u, k);
            };
            PM::AppendSurface(vinyl, s, PM::Steps(vR, vF, b.k.vinylAlong), PM::Steps(0, 1, b.k.vinylUp), 0.004f);
        }
    {
        const float t0 = c.front + 0.012f, t1 = d.hoodFront - 0.012f;
        const float s0 = b.sH + 0.012f;
        for (float side : {-1.0f, 1.0f}) {
            PM::SurfaceFns s;
            s.at = [&b, side, s0](float t, float k) { return b.P(t, Lerp(s0, 1, k), side); };
            s.normalAt = [&b, side, s0](float t, float k) { return b.N(t, Lerp(s0, 1, k), side); };
            s.uvAt = [&b, side, s0, t0, t1](float t, float k) {
                // Dividing by the bonnet's half-width at each station makes the picture fill it
                // edge to edge as it tapers. The centre line is 0.5 from both sides, so the two
                // halves join into a single picture.
                const float edge = b.P(t, s0, 1).x;
                const float x = b.P(t, Lerp(s0, 1, k), side).x;
                return Vector2(0.5f + x / (2 * edge), (t - t0) / (t1 - t0));
            };
            if (t1 > t0 + 0.03f)
                PM::AppendSurface(vinyl, s, PM::Steps(t0, t1, b.k.vinylAlong - 2), PM::Steps(0, 1, b.k.vinylUp - 1), 0.004f);
        }
    }

    auto done = [](Mesh& m, const char* name) -> std::shared_ptr<Mesh> {
        // An empty mesh becomes null, so whoever draws the parts has to test for it. The others
        // are moved out, which leaves the local mesh not to be used again.
        if (m.indices.empty()) return nullptr;
        auto out = std::make_shared<Mesh>(std::move(m));
        out->name = name;
        PM::RecalculateTangents(*out);
        out->RecalculateBounds();
        return out;
    };
    CarBodyMeshes out;
    out.body = done(body, "CarBody");
    out.hood = done(hood, "CarHood");
    out.roof = done(roof, "CarRoof");
    out.glass = done(glass, "CarGlass");
    out.trim = done(trim, "CarTrim");
    out.chrome = done(chrome, "CarChrome");
    out.headlights = done(head, "CarHeadlights");
    out.taillights = done(tail, "CarTaillights");
    out.vinyl = done(vinyl, "CarVinyl");
    // The nose is built before the tail, so headlights come first in this list.
    out.lamps = std::move(lamps);
    return out;
}
