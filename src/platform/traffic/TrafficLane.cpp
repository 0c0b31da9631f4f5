/*
 * Measures along a polyline: turns positions into distances and distances back into points,
 * directions and point indices. The queries share a lazily built table of the distance at which
 * each segment starts, with the total length last. Loops wrap distances and have one more segment,
 * from the last point to the first; open lanes clamp. The table is rebuilt inside const methods,
 * so even a query may write to the object.
 */
#include "platform/traffic/TrafficLane.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool TrafficLane::Valid(const char*& why) const {
    if (points.size() < 2) {
        why = "needs at least two points";
        return false;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (glm::length(points[i + 1] - points[i]) < 1e-3f) {
            why = "has two points in a row at the same place";
            return false;
        }
    if (loop && glm::length(points.front() - points.back()) < 1e-3f) {
        why = "is a loop whose last point repeats its first";
        return false;
    }
    // The distance checks above let NaN through, because comparing with it is false; hence this
    // separate pass.
    for (const auto& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            why = "has a point that is not a number";
            return false;
        }
    return true;
}

int TrafficLane::SegmentCount() const {
    int n = static_cast<int>(points.size());
    if (n < 2) return 0;
    return loop ? n : n - 1;
}

void TrafficLane::Prepare() const {
    m_cumulative.clear();
    int segs = SegmentCount();
    float d = 0;
    for (int s = 0; s < segs; ++s) {
        m_cumulative.push_back(d);
        // The modulo closes a loop: its last segment ends at point 0.
        d += glm::length(points[(s + 1) % points.size()] - points[s]);
    }
    // Pushed even when there are no segments, so Table() always has a last element and Length() is
    // then 0.
    m_cumulative.push_back(d);
}

const std::vector<float>& TrafficLane::Table() const {
    // Notices only a changed segment count, through added or removed points or a switched `loop`.
    // Points moved in place keep the size, so the caller must call Prepare().
    if (m_cumulative.size() != static_cast<size_t>(SegmentCount()) + 1) Prepare();
    return m_cumulative;
}

float TrafficLane::Length() const { return Table().back(); }

namespace {
// Distance along segment a->b of the point nearest p, clamped to the segment.
float OnSegment(const Vector3& a, const Vector3& b, const Vector3& p, float& distSq) {
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point between a and b; a segment of no length yields its start
    // instead of dividing by zero.
    float t = len2 > 0 ? Mathf::Clamp01(glm::dot(p - a, ab) / len2) : 0;
    Vector3 q = a + ab * t;
    distSq = glm::dot(p - q, p - q);
    return t * std::sqrt(len2);
}
}  // namespace

// Distance along the lane of the point nearest p, over segments first..last.
float TrafficLane::ProjectOver(const Vector3& p, int first, int last, int fallback, int* segment) const {
    const auto& table = Table();
    const int segs = SegmentCount();
    float best = std::numeric_limits<float>::max(), at = 0;
    int bestSeg = fallback;
    for (int k = first; k <= last; ++k) {
        int s = k;
        // Adding segs handles negative indices: on a loop of four, -1 becomes 3. An open lane
        // skips such indices instead.
        if (loop) s = ((s % segs) + segs) % segs;
        else if (s < 0 || s >= segs) continue;
        float d2;
        float along = OnSegment(points[s], points[(s + 1) % points.size()], p, d2);
        // Strictly less, so on a tie the segment searched first wins.
        if (d2 < best) {
            best = d2;
            at = table[s] + along;
            bestSeg = s;
        }
    }
    if (segment) *segment = bestSeg;
    return at;
}

float TrafficLane::Project(const Vector3& p, int* segment) const {
    return ProjectOver(p, 0, SegmentCount() - 1, 0, segment);
}

float TrafficLane::ProjectNear(const Vector3& p, int hint, int* segment) const {
    if (SegmentCount() == 0) return 0;
    // Looks one segment back and two ahead; hint 0 on a loop of ten searches 9, 0, 1 and 2.
    return ProjectOver(p, hint - 1, hint + 2, hint, segment);
}

Vector3 TrafficLane::PointAt(float distance) const {
    const auto& table = Table();
    int segs = SegmentCount();
    if (segs == 0) return points.empty() ? Vector3(0) : points[0];
    float len = table.back();
    // fmod keeps the sign, hence the second round: -5 on a 100 m loop becomes 95.
    if (loop && len > 0) distance = std::fmod(std::fmod(distance, len) + len, len);
    distance = Mathf::Clamp(distance, 0, len);
    // Finds the last segment starting at or before the distance. The total is left out of the
    // search, so the lane's very end stays in the last segment: with 0, 10, 30, both 10 and 30
    // give segment 1.
    int s = static_cast<int>(std::upper_bound(table.begin(), table.end() - 1, distance) - table.begin()) - 1;
    s = std::clamp(s, 0, segs - 1);
    const Vector3& a = points[s];
    const Vector3& b = points[(s + 1) % points.size()];
    float segLen = table[s + 1] - table[s];
    float t = segLen > 0 ? (distance - table[s]) / segLen : 0;
    return a + (b - a) * Mathf::Clamp01(t);
}

Vector3 TrafficLane::DirectionAt(float distance) const {
    int segs = SegmentCount();
    if (segs == 0) return Vector3(0, 0, 1);
    int next = NextPointIndex(distance);
    int from = next - 1;
    // Next point 0 on a loop means the closing segment, which comes from the last point.
    if (from < 0) from = loop ? static_cast<int>(points.size()) - 1 : 0;
    if (!loop && next >= static_cast<int>(points.size())) {
        next = static_cast<int>(points.size()) - 1;
        from = next - 1;
    }
    Vector3 d = points[next % points.size()] - points[from];
    float l = glm::length(d);
    return l > 0 ? d / l : Vector3(0, 0, 1);
}

int TrafficLane::NextPointIndex(float distance) const {
    const auto& table = Table();
    int segs = SegmentCount();
    if (segs == 0) return 0;
    float len = table.back();
    if (loop && len > 0) distance = std::fmod(std::fmod(distance, len) + len, len);
    int s = static_cast<int>(std::upper_bound(table.begin(), table.end() - 1, distance) - table.begin()) - 1;
    s = std::clamp(s, 0, segs - 1);
    // A distance exactly on a point yields the point after it; at the end of an open lane it is
    // the last point.
    return loop ? (s + 1) % static_cast<int>(points.size()) : s + 1;
}

float TrafficLane::Ahead(float a, float b) const {
    float d = b - a;
    if (loop) {
        float len = Length();
        // On a loop the gap is never negative: from 90 to 10 on 100 m is 20.
        if (len > 0) d = std::fmod(std::fmod(d, len) + len, len);
    }
    return d;
}
