/*
 * Turns a catalogue entry's lists of picture numbers and rim shares into the VinylWork and
 * WheelsWork components that CarAppearance later reads. List order is kept throughout, because a
 * saved car record refers to decals, wheels and finishes by their position in these lists. Wheel
 * meshes come from a cache that lasts for the whole run.
 */
#include "garage/CarLook.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "content/CarCatalog.h"
#include "content/WorkshopDefs.h"
#include "engine/core/GameObject.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "garage/VinylWork.h"
#include "garage/WheelsWork.h"
#include "platform/ProceduralTextures.h"

namespace {
namespace PT = ProceduralTextures;

// One wheel mesh per radius, width and rim share for the whole run.
std::shared_ptr<Mesh> WheelMesh(float radius, float width, float rimShare) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    char key[96];
    // Sizes are compared as text with four decimals, so radii of 0.34001 and 0.34004 share one
    // mesh. This avoids a float key that differs by rounding alone.
    std::snprintf(key, sizeof key, "%.4f %.4f %.4f", radius, width, rimShare);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, ProceduralMesh::Wheel(radius, width, rimShare, 28)).first;
    return it->second;
}

std::vector<std::shared_ptr<Texture>> Decals(PT::DecalStyle style, const std::vector<int>& pictures) {
    const WorkshopDefs& defs = WorkshopDefs::Instance();
    std::vector<std::shared_ptr<Texture>> out;
    for (int i : pictures) out.push_back(PT::Decal(style, i, defs.MirroredOnLeft(static_cast<int>(style), i)));
    return out;
}

// Null when the car has no such node or the node has no MeshFilter; FitWheels skips a position
// whose holder is null.
MeshFilter* HolderAt(GameObject* car, const char* pivot) {
    GameObject* w = car->Find(std::string("Wheels/") + pivot + "/Wheel");
    return w ? w->GetComponent<MeshFilter>() : nullptr;
}

}  // namespace

// Every call adds new components to the holder, so a car is fitted once.
void CarLook::Fit(GameObject* holder, GameObject* car, const CarDef& def) {
    if (!holder || !car) return;
    const CarLookSets& look = def.look;
    auto* vw = holder->AddComponent<VinylWork>();
    vw->CarVinyls.Simple = Decals(PT::DecalStyle::Plain, look.simpleDecals);
    vw->CarVinyls.Colorful = Decals(PT::DecalStyle::Colorful, look.colorfulDecals);
    vw->CarVinyls.Camaflog = Decals(PT::DecalStyle::Camouflage, look.camouflageDecals);
    vw->LED = car->Find("Model/Underglow");

    auto* ww = holder->AddComponent<WheelsWork>();
    const VehicleDesign design = def.Design();
    Wheels set;
    for (int picture : look.wheelModels) {
        WheelModelsWithSizes model;
        for (float share : look.wheelSizes) model.WheelSizes.push_back(WheelMesh(design.wheelRadius, design.wheelWidth, share));
        model.wheelTex = PT::Rim(picture);
        model.NormalMaps = PT::RimNormalMap(picture);
        set.Wheelvariations.push_back(std::move(model));
    }
    // All four positions get the same set, so a wheel model and size index that is valid for one
    // is valid for all, as FitWheels requires before it changes anything.
    ww->wheels.assign(4, set);
    ww->FR = HolderAt(car, "FR");
    ww->FL = HolderAt(car, "FL");
    // The car's nodes call the rear wheels RR and RL, while WheelsWork calls them BR and BL.
    ww->BR = HolderAt(car, "RR");
    ww->BL = HolderAt(car, "RL");
    for (int picture : look.metallics) ww->MetalTextures.push_back(PT::Metallic(picture));
    ww->MainTexture = PT::BodyPlain();
}
