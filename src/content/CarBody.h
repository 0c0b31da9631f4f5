#pragma once
// A car body lofted from its design: the side lines (bonnet, deck and boot
// along the top, the sill underneath), the plan (width along the length) and
// the cross-section's shape (flanks leaning in, shoulders rounding into the
// top), cut around the wheels; a glasshouse on top split into windscreen,
// side and rear windows, roof and pillars; lamps, grille, mirrors, panel
// lines and the decal panels laid on the same surface, so they follow it.
// Positions along the body are shares of its length from the tail (0) to
// the nose (1); heights are metres above the road.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class Mesh;

struct CarBodyDesign {
    bool lofted = false;  // false: the plain box model
    std::vector<Vector2> top;    // (along, height): boot, deck and bonnet at the centre line
    std::vector<Vector2> sill;   // (along, height): the lower edge of the flanks
    std::vector<Vector2> width;  // (along, share of the half width)
    // Cross-section: the flank is widest at `bulge` (share of its height),
    // tucks in by `tuck` m at the sill and leans in by `tumblehome` m at the
    // top; `roundness` is the shoulder's superellipse power (2 round .. 8 square).
    float bulge = 0.4f, tuck = 0.05f, tumblehome = 0.06f, roundness = 3.5f;
    // Where the bonnet ends ahead of the nose.
    float hoodFront = 0.95f;
    struct Cabin {
        float rear = 0.3f, roofRear = 0.38f, roofFront = 0.6f, front = 0.7f;  // along the body
        float height = 1.3f;       // roof top
        float tumblehome = 0.18f;  // side windows lean in this much at the roof
        float roundness = 3.0f;
        float rearPillar = 0.4f;   // side glass starts here: behind it the pillar is painted
        bool open = false;         // roadsters: a windscreen and the cockpit, no roof
    } cabin;
    // Details.
    int wing = 0;  // 0 none, 1 lip on the boot, 2 wing on posts, 3 tall wing
    bool bed = false, hoodScoop = false, roofScoop = false, sideIntakes = false;
    int lamps = 0;          // 0 wide, 1 round, 2 slim strips
    bool tailBar = false;   // one light across the tail
    int exhausts = 2;       // tips under the tail: 0, 1, 2 or 4

    // A text of every number, for caching meshes by shape.
    std::string Key() const;
};

// The measures the body is fitted to: the vehicle's chassis and wheels.
struct CarBodyFrame {
    float length = 4.2f, width = 1.8f;
    float wheelRadius = 0.34f, wheelWidth = 0.24f, wheelBase = 2.6f, track = 1.56f;
};

// A lamp's lens on the nose or the tail, facing straight ahead or back: where
// the model hangs its glow.
struct CarLamp {
    Vector3 centre{0};
    Vector2 halfSize{0};  // across and up
    bool tail = false;    // faces -Z
};

struct CarBodyMeshes {
    std::shared_ptr<Mesh> body, hood, roof, glass, trim, chrome, headlights, taillights, vinyl;
    std::vector<CarLamp> lamps;
};

// The decal panels' texture places: the right door shows a picture as drawn,
// its front (u = 1) at the nose; the left door's u runs from 1 at the tail to
// 2 at the nose. A picture repeated there runs from the front on the left
// too (mirrored); one repeated mirrored (lettering) reads left to right.
// The bonnet's panel keeps to 0..1, the same under either repeat.

// `light`: fewer rows and stations, for a car seen while driving.
CarBodyMeshes BuildCarBodyMeshes(const CarBodyDesign& design, const CarBodyFrame& frame, bool light = false);

// What makes a design unusable ("top: ..."), empty when it builds.
std::string CheckCarBodyDesign(const CarBodyDesign& design);
