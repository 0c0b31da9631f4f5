#pragma once
// One lane of the open map's traffic: an ordered line of points, driven in
// that order (the lane's direction), closed into a loop or open (cars that
// reach the end start again at its first point). Distances are metres along
// the lane from its first point.
#include <vector>

#include "engine/core/Math.h"

class TrafficLane {
public:
    std::vector<Vector3> points;
    bool loop = true;
    // Cruising speed of the lane's cars, km/h.
    float speedLimit = 50.0f;

    // Sanity of the configuration: at least two points, no two in a row the
    // same. Fills `why` when not.
    bool Valid(const char*& why) const;

    float Length() const;
    int SegmentCount() const;
    // Distance along the lane of the point on it nearest to `p`, and the
    // segment it lies on (0 = from point 0 to point 1).
    float Project(const Vector3& p, int* segment = nullptr) const;
    // The same, but searching only the segments near `hintSegment` (a car's
    // current one), so a loop that passes close to itself cannot capture a car.
    float ProjectNear(const Vector3& p, int hintSegment, int* segment) const;
    Vector3 PointAt(float distance) const;
    Vector3 DirectionAt(float distance) const;
    // Index of the first point after `distance` along the lane.
    int NextPointIndex(float distance) const;
    // Forward gap from a to b along the lane (wraps on a loop; negative if b
    // is behind a on an open lane).
    float Ahead(float a, float b) const;

    // Recomputes the distance table after the points were changed in place.
    void Prepare() const;

private:
    const std::vector<float>& Table() const;
    float ProjectOver(const Vector3& p, int first, int last, int fallback, int* segment) const;
    mutable std::vector<float> m_cumulative;  // distance at the start of each segment, then the length
};
