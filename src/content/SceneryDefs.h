#pragma once
// How the map's scenery is dressed (assets/scenery.json): the kinds of tree
// the scatter plants, the airfield's hangars, tower, windsock and runway
// paint, and the stunt park's ramp paints, barriers and banners. A bad entry
// is named and left out; the rest of the dressing is built.
#include <string>
#include <vector>

#include "engine/core/Math.h"

// A kind of tree: a crown of stacked cones (a conifer) or of squat domes
// (a broadleaf), its colours and the range of its height in metres.
struct TreeSpeciesDef {
    std::string name;
    bool conifer = false;
    int layers = 2;
    Vector2 height{6, 9};
    float width = 4.4f;  // of the crown at its widest
    Color leaves{0.2f, 0.45f, 0.18f, 1}, trunk{0.4f, 0.28f, 0.16f, 1};
};

// A building or a mark on the ground: "hangar" (size w, h, d; its doors on
// the local -z face), "tower" (size: the shaft's width, the height, the
// cab's width), "windsock" (size.y the pole), "runway" (paint: size.x wide,
// size.z long), "barrier" (a line of concrete blocks size.x long) or
// "banner" (a sign size.x wide, size.y up to its top, on two poles).
struct LandmarkDef {
    std::string kind;
    Vector3 at{0, 0, 0};
    float yaw = 0;
    Vector3 size{1, 1, 1};
    Color colour{0.9f, 0.9f, 0.9f, 1};
};

struct SceneryDefs {
    std::vector<TreeSpeciesDef> trees;
    std::vector<LandmarkDef> landmarks;
    // Paint of the stunt park's pieces, in their order; they take turns.
    std::vector<Color> rampPaints;
    std::vector<std::string> errors;

    static const SceneryDefs& Instance();
    static SceneryDefs Parse(const std::string& json, const std::string& fileName);
    static SceneryDefs Load(const std::string& path);
};
