/*
 * Writes a saved car record into the materials, wheel meshes and suspension of a car model. Apply
 * gathers the model's materials, then runs its passes in a fixed order: flat colours, vinyl,
 * underglow, wheels, metal, stance. Where two passes touch the same property of one material the
 * later one wins, so the order is part of the result. Passes pick their materials by a substring
 * of the material name and look up textures and meshes in the VinylWork and WheelsWork found on
 * the model.
 */
#include "garage/CarAppearance.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "garage/VinylWork.h"
#include "garage/WheelsWork.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTuning.h"
#include "progress/CarsData.h"
#include "progress/SaveData.h"

namespace {

using Mats = std::vector<Material*>;

// Every material instance of the model's active renderers, in listing order.
Mats Collect(GameObject* model) {
    Mats out;
    // The false leaves out inactive objects, so whatever is switched on afterwards is missing from
    // this list until Collect runs again.
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(false))
        for (Material* m : r->materials())
            if (m) out.push_back(m);
    return out;
}

// Looks on the model itself first, then below it with inactive children included, so a
// configuration on a hidden child still counts. Returns null when there is none.
template <class T>
T* Config(GameObject* model) {
    if (T* c = model->GetComponent<T>()) return c;
    return model->GetComponentInChildren<T>(true);
}

// Valid is 0 to size - 1: in a list of 4, index 3 passes while 4 and -1 are logged and refused. An
// empty list refuses every index.
template <class List>
bool InRange(const List& list, int32_t index, const GameObject* model, const char* what) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return true;
    Log::Error("CarAppearance: " + model->name + ": " + what + " " + std::to_string(index) + " is outside its list of " +
               std::to_string(list.size()) + "; left as it is");
    return false;
}

void PaintVinyl(const Mats& mats, GameObject* model, const CarsData& r) {
    const VinylWork* vw = Config<VinylWork>(model);
    const std::vector<std::shared_ptr<Texture>>* list = nullptr;
    int32_t index = 0;
    Color colour;
    const char* what = "";
    // A model without VinylWork borrows this default set. `list` points into it or into the
    // component, so it has to live until the function ends.
    const Vinyls empty;
    const Vinyls& v = vw ? vw->CarVinyls : empty;
    // The first flag that is set wins: with both SimpleVinyl and CamaflogVinyl on, only the simple
    // vinyl is applied.
    if (r.SimpleVinyl) {
        list = &v.Simple, index = r.SimpleIndex, colour = r.SimpleVinylColor, what = "simple vinyl";
    } else if (r.ColorfullVinyl) {
        list = &v.Colorful, index = r.ColorfulIndex, colour = r.ColorfulVinylColor, what = "colourful vinyl";
    } else if (r.CamaflogVinyl) {
        list = &v.Camaflog, index = r.CamaflogIndex, colour = r.CamaflogVinylColor, what = "camouflage vinyl";
    } else {
        return;
    }
    // A bad index holds back the texture alone; the vinyl materials still take the record's
    // colour.
    const bool textured = InRange(*list, index, model, what);
    for (Material* m : mats)
        if (CarAppearance::InSlot(*m, CarAppearance::kVinyl)) {
            m->color = colour;
            if (textured) m->SetTexture("_MainTex", (*list)[static_cast<size_t>(index)]);
        }
}

void FitWheels(const Mats& mats, GameObject* model, const CarsData& r) {
    const WheelsWork* ww = Config<WheelsWork>(model);
    if (!ww) return;
    if (ww->wheels.size() != 4) {
        Log::Error("CarAppearance: " + model->name + ": needs 4 wheel sets, has " + std::to_string(ww->wheels.size()));
        return;
    }
    // All four positions are checked before the first mesh changes, so a bad index leaves the
    // complete old wheels on the car and never a mixture of old and new.
    for (int p = 0; p < 4; ++p) {
        const Wheels& set = ww->wheels[static_cast<size_t>(p)];
        if (!InRange(set.Wheelvariations, r.wheelModelIndex, model, "wheel model")) return;
        const auto& sizes = set.Wheelvariations[static_cast<size_t>(r.wheelModelIndex)].WheelSizes;
        if (!InRange(sizes, r.wheelSizeIndex, model, "wheel size")) return;
    }
    for (int p = 0; p < 4; ++p)
        if (MeshFilter* holder = ww->Holder(p))
            holder->mesh = ww->wheels[static_cast<size_t>(p)]
                               .Wheelvariations[static_cast<size_t>(r.wheelModelIndex)]
                               .WheelSizes[static_cast<size_t>(r.wheelSizeIndex)];
    // The rim picture and normal map come from the first position's set and go to every wheel
    // material, because the slot name doesn't tell the positions apart.
    const WheelModelsWithSizes& look = ww->wheels[0].Wheelvariations[static_cast<size_t>(r.wheelModelIndex)];
    for (Material* m : mats)
        if (CarAppearance::InSlot(*m, CarAppearance::kWheels)) {
            m->SetTexture("_MainTex", look.wheelTex);
            m->SetTexture("_BumpMap", look.NormalMaps);
        }
}

void PlateMetal(const Mats& mats, GameObject* model, const CarsData& r, const Color& base) {
    int32_t index = 0;
    std::vector<const char*> slots;
    // One finish is applied at most, full body before hood before roof. With the hood and roof
    // flags both set, the roof keeps its paint.
    if (r.MetalBoolFullBody) {
        index = r.MetalFullBody;
        slots = {CarAppearance::kBody, CarAppearance::kHood, CarAppearance::kRoof};
    } else if (r.MetalBoolHood) {
        index = r.MetalHood;
        slots = {CarAppearance::kHood};
    } else if (r.MetalBoolRoof) {
        index = r.MetalRoof;
        slots = {CarAppearance::kRoof};
    } else {
        return;
    }
    const WheelsWork* ww = Config<WheelsWork>(model);
    const std::vector<std::shared_ptr<Texture>> none;
    const auto& textures = ww ? ww->MetalTextures : none;
    if (!InRange(textures, index, model, "metallic finish")) return;
    for (Material* m : mats)
        for (const char* slot : slots)
            if (CarAppearance::InSlot(*m, slot)) {
                m->SetTexture("_MainTex", textures[static_cast<size_t>(index)]);
                m->SetFloat("_Metallic", 1.0f);
                // Replaces the colour the paint pass put on this material, which is why PlateMetal
                // has to run after it.
                m->color = base;
            }
}

}  // namespace

bool CarAppearance::InSlot(const Material& m, const char* fragment) { return m.name.find(fragment) != std::string::npos; }

void CarAppearance::Apply(GameObject* model, GameObject* drivable, const CarsData& r, const Color& metallicBase) {
    if (!model) return;
    Mats mats = Collect(model);
    // Paint: later fragments win on a material that is in several slots.
    const std::pair<const char*, const Color*> paint[] = {{kBody, &r.FullBody}, {kHood, &r.Hood},
                                                          {kRoof, &r.Roof},     {kGlass, &r.WindowTint},
                                                          {kWheels, &r.Rim},    {kCaliper, &r.Calliper}};
    for (Material* m : mats)
        for (const auto& [fragment, colour] : paint)
            if (InSlot(*m, fragment)) m->color = *colour;

    PaintVinyl(mats, model, r);

    if (r.LEDBool) {
        if (VinylWork* vw = Config<VinylWork>(model); vw && vw->LED) vw->LED->SetActive(true);
        // The light's own renderers are active now: the later passes see them too.
        mats = Collect(model);
        for (Material* m : mats)
            if (InSlot(*m, kShadow)) m->color = r.LED;
    }

    if (r.WheelModel) FitWheels(mats, model, r);
    PlateMetal(mats, model, r, metallicBase);

    // The stance needs a physical car, so a display model without a VehicleController gets the
    // look alone. One camber value and one suspension value serve both axles.
    if (drivable && drivable->GetComponent<VehicleController>()) {
        VehicleTuning::SetFrontCamber(drivable, r.ChamberVal);
        VehicleTuning::SetRearCamber(drivable, r.ChamberVal);
        VehicleTuning::SetFrontSuspensionDistance(drivable, r.SuspensionVal);
        VehicleTuning::SetRearSuspensionDistance(drivable, r.SuspensionVal);
    }
}

void CarAppearance::ApplyInGamePlay(GameObject* car, int index, const Color& metallicBase) {
    const SaveData* save = SaveData::Instance.get();
    // Without a loaded save, or with an index that has no record, the car keeps the look it was
    // spawned with.
    if (!car || !save || index < 0 || static_cast<size_t>(index) >= save->CarData.size()) return;
    Apply(car, car, save->CarData[static_cast<size_t>(index)], metallicBase);
}
