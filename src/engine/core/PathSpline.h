#pragma once
// A smooth path through points: a centripetal Catmull-Rom spline (no loops
// or overshoot where the points bunch up in a bend), sampled at even steps
// along its length with a frame at each sample. The frames are what roads
// and lanes are swept along: `right` stays level unless the path banks into
// its bends, `up` is the surface normal.
#include <vector>

#include "engine/core/Math.h"

struct PathFrame {
    Vector3 position{0};
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    float distance = 0;  // metres from the first point
    float bank = 0;      // degrees, positive raises the right side
};

// Samples every `step` metres (the last sample is the last point). With
// maxBankDeg above 0 the frames bank into bends, reaching the full angle at
// a radius of `fullBankRadius` metres or tighter.
std::vector<PathFrame> SamplePath(const std::vector<Vector3>& points, float step, float maxBankDeg = 0,
                                  float fullBankRadius = 30);

// The frame at a distance along sampled frames, interpolated (clamped to the
// ends).
PathFrame FrameAt(const std::vector<PathFrame>& frames, float distance);

// The frames a mesh needs: drops samples while the path runs straight, so
// no two kept frames differ by more than maxAngleDeg in direction or bank
// nor lie more than maxStep metres apart.
std::vector<PathFrame> Thinned(const std::vector<PathFrame>& frames, float maxAngleDeg, float maxStep);
