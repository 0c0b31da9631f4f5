#pragma once
// The garage workshops' configuration from assets/workshops.json: every
// price, the picker's and the metallic finish's colours, the stance sliders'
// ranges and the camera's close-up views. Read once per run; a bad field is
// named ("workshops.json: prices.paint.body: ...") and keeps its default,
// so the shops open with the planned prices.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "platform/ProceduralTextures.h"

// A camera close-up: where the camera stands and the point it looks at,
// both relative to the car on show.
struct WorkshopView {
    Vector3 position{4.5f, 2.0f, 4.5f};
    Vector3 lookAt{0, 0.6f, 0};
    // A look at one part: the car is held still, turned as it stood when
    // the view was laid out, while the camera is there.
    bool still = false;
};

struct WorkshopDefs {
    static constexpr int kDecalPictures = ProceduralTextures::kDecalsPerStyle;
    struct Paint {
        int32_t body = 2000, hood = 800, roof = 800, rim = 600, caliper = 400;
    } paint;
    struct Metal {
        int32_t body = 3000, hood = 1200, roof = 1200;
    } metal;
    struct Vinyl {
        int32_t plain = 1500, colorful = 2500, camouflage = 2000;
    } vinyl;
    int32_t underglow = 3500, tint = 1200, wheels = 2500, stance = 1000;

    // Per decal picture of each style (plain, colourful, camouflage; by the
    // picture's number): shown mirrored on the left door, so it runs from
    // the front on both sides. Lettering is not, so it reads on both.
    struct DecalSides {
        std::vector<bool> plain, colorful, camouflage;
        const std::vector<bool>& Of(int style) const { return style == 0 ? plain : style == 1 ? colorful : camouflage; }
    };
    DecalSides mirroredOnLeft{std::vector<bool>(kDecalPictures, true), std::vector<bool>(kDecalPictures, true),
                              std::vector<bool>(kDecalPictures, true)};
    // Whether picture `index` of a style (0 plain, 1 colourful, 2 camouflage)
    // is mirrored on the left door; true for a number outside the lists.
    bool MirroredOnLeft(int style, int index) const;

    Color vinylStart{1, 1, 1, 1};                // the picker when a vinyl category opens
    Color underglowStart{0.15f, 0.55f, 1, 1};    // the picker when the underglow opens
    float camberMin = -12, camberMax = 6;        // degrees
    float suspensionMin = 0.04f, suspensionMax = 0.3f;  // metres of travel
    // Close-ups: body, hood, roof, rims, calipers, then glass, vinyl, underglow.
    std::vector<WorkshopView> paintViews = std::vector<WorkshopView>(5);
    WorkshopView glassView, vinylView, underglowView;

    std::vector<std::string> errors;

    static WorkshopDefs Parse(const std::string& json, const std::string& fileName);
    static WorkshopDefs Load(const std::string& path);
    static const WorkshopDefs& Instance();  // assets/workshops.json
    static void ReloadForTesting(const std::string& path = "");
};
