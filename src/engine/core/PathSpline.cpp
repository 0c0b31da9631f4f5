/*
 * Turns control points into evenly spaced frames along a smooth curve, and looks up or thins such
 * frames. SamplePath builds a fine polyline, steps along its length, then adds tangents, curvature
 * and bank in separate passes, each needing the results of the one before. FrameAt and Thinned
 * expect frames ordered by rising distance, as SamplePath returns them.
 */
#include "engine/core/PathSpline.h"

#include <algorithm>
#include <cmath>

namespace {

// Barry and Goldman's pyramid for the centripetal parameterisation.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    // Knots lie the square root of the distance apart, so points 4 apart get a gap of 2. The
    // minimum keeps coinciding points from causing a division by zero.
    auto knot = [](float k, const Vector3& a, const Vector3& b) {
        return k + std::max(1e-4f, std::sqrt(glm::length(b - a)));
    };
    const float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    // Maps t from 0..1 onto t1..t2, so the curve runs from p1 to p2 and the outer points only
    // shape it.
    const float u = t1 + (t2 - t1) * t;
    const Vector3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
    const Vector3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
    const Vector3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
    const Vector3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
    const Vector3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
    return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}

Vector3 Flat(Vector3 v) {
    v.y = 0;
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : Vector3(0, 0, 1);
}

}  // namespace

std::vector<PathFrame> SamplePath(const std::vector<Vector3>& pts, float step, float maxBankDeg, float fullBankRadius) {
    std::vector<PathFrame> out;
    // Written as a negation so that a NaN step is rejected as well.
    if (pts.size() < 2 || !(step > 0)) return out;
    // A fine polyline first (the ends continue straight), then even steps
    // along its length.
    std::vector<Vector3> fine{pts[0]};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // A missing neighbour is mirrored through the end point: with points at 0 and 10, the one
        // before is -10.
        const Vector3 p0 = i > 0 ? pts[i - 1] : 2.0f * pts[i] - pts[i + 1];
        const Vector3 p3 = i + 2 < pts.size() ? pts[i + 2] : 2.0f * pts[i + 1] - pts[i];
        // About one piece per half unit, at least four: a span of 10 gets 20. k starts at 1
        // because the span's first point is already in the list.
        const int n = std::max(4, static_cast<int>(glm::length(pts[i + 1] - pts[i]) / 0.5f));
        for (int k = 1; k <= n; ++k) fine.push_back(CatmullRom(p0, pts[i], pts[i + 1], p3, static_cast<float>(k) / n));
    }
    std::vector<float> along(fine.size(), 0);
    for (size_t i = 1; i < fine.size(); ++i) along[i] = along[i - 1] + glm::length(fine[i] - fine[i - 1]);
    const float total = along.back();
    // The step is adjusted to end exactly on the last point: length 10 with step 3 gives 4 steps
    // of 2.5. The small subtraction stops rounding noise from adding a step.
    const int count = std::max(1, static_cast<int>(std::ceil(total / step - 1e-3f)));
    // Kept across the loop, since d only grows and the search never has to go back.
    size_t seg = 0;
    for (int k = 0; k <= count; ++k) {
        const float d = std::min(total, k * total / count);
        while (seg + 2 < fine.size() && along[seg + 1] < d) ++seg;
        const float len = along[seg + 1] - along[seg];
        const float t = len > 1e-6f ? (d - along[seg]) / len : 0;
        PathFrame f;
        f.position = fine[seg] + (fine[seg + 1] - fine[seg]) * t;
        f.distance = d;
        out.push_back(f);
    }
    // Tangents by central differences; curvature from the turn of the level
    // heading per metre.
    const size_t n = out.size();
    std::vector<float> curvature(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // At either end the missing neighbour is the point itself, which leaves a one-sided
        // difference.
        const Vector3 a = out[i > 0 ? i - 1 : i].position, b = out[i + 1 < n ? i + 1 : i].position;
        out[i].forward = glm::normalize(b - a);
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vector3 a = Flat(out[i - 1].forward), b = Flat(out[i + 1].forward);
        const float turn = std::atan2(-glm::cross(a, b).y, glm::dot(a, b));  // left turns positive
        // Spans both neighbouring steps, matching the turn measured between them. The end frames
        // keep curvature 0.
        const float ds = out[i + 1].distance - out[i - 1].distance;
        curvature[i] = ds > 1e-6f ? turn / ds : 0;
    }
    // Bank by a smoothed curvature, so it builds up and eases off.
    const int window = std::max(1, static_cast<int>(10 / step));
    for (size_t i = 0; i < n; ++i) {
        float sum = 0;
        int used = 0;
        for (int k = -window; k <= window; ++k) {
            const long j = static_cast<long>(i) + k;
            if (j < 0 || j >= static_cast<long>(n)) continue;
            sum += curvature[static_cast<size_t>(j)];
            ++used;
        }
        // Divides by the samples actually found, so the shorter window near the ends does not
        // weaken the average.
        const float c = used ? sum / used : 0;
        // The bank is full at fullBankRadius or tighter and falls off with wider curves: with 50,
        // a curve of radius 100 gets half of maxBankDeg.
        out[i].bank = maxBankDeg > 0 ? maxBankDeg * std::clamp(c * fullBankRadius, -1.0f, 1.0f) : 0;
        PathFrame& f = out[i];
        // Built from the flattened heading, so right is horizontal before banking even on a slope.
        // A positive bank then lifts the right side, leaning into a left turn.
        const Vector3 level = glm::normalize(glm::cross(Vector3(0, 1, 0), Flat(f.forward)));
        const Vector3 up0 = glm::normalize(glm::cross(f.forward, level));
        const float b = glm::radians(f.bank);
        f.right = level * std::cos(b) + up0 * std::sin(b);
        f.up = glm::normalize(glm::cross(f.forward, f.right));
    }
    return out;
}

PathFrame FrameAt(const std::vector<PathFrame>& frames, float d) {
    if (frames.empty()) return {};
    if (d <= frames.front().distance) return frames.front();
    if (d >= frames.back().distance) return frames.back();
    // Finds the first frame at or beyond d. A d strictly between the ends has a frame on both
    // sides, so stepping back one is valid.
    auto it = std::lower_bound(frames.begin(), frames.end(), d,
                               [](const PathFrame& f, float v) { return f.distance < v; });
    const PathFrame& b = *it;
    const PathFrame& a = *(it - 1);
    const float t = (d - a.distance) / std::max(1e-6f, b.distance - a.distance);
    PathFrame f;
    f.position = a.position + (b.position - a.position) * t;
    // A blend of two unit vectors is shorter than 1, hence the normalising here and below.
    f.forward = glm::normalize(a.forward + (b.forward - a.forward) * t);
    f.right = glm::normalize(a.right + (b.right - a.right) * t);
    f.up = glm::normalize(a.up + (b.up - a.up) * t);
    f.distance = d;
    f.bank = a.bank + (b.bank - a.bank) * t;
    return f;
}

std::vector<PathFrame> Thinned(const std::vector<PathFrame>& frames, float maxAngleDeg, float maxStep) {
    if (frames.size() < 3) return frames;
    std::vector<PathFrame> out{frames.front()};
    const float cosMax = std::cos(glm::radians(maxAngleDeg));
    for (size_t i = 1; i + 1 < frames.size(); ++i) {
        // Frame i is kept when dropping it would leave too large a jump from the last kept frame
        // to the next one. With maxStep 10 and frames at 0, 4, 8 and 12, 4 can go but 8 stays,
        // provided angle and bank allow it.
        const PathFrame& last = out.back();
        const PathFrame& next = frames[i + 1];
        if (glm::dot(last.forward, next.forward) < cosMax || std::abs(next.bank - last.bank) > maxAngleDeg ||
            next.distance - last.distance > maxStep)
            out.push_back(frames[i]);
    }
    out.push_back(frames.back());
    return out;
}
