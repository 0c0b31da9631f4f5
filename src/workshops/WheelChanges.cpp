/*
 * Steps through wheel models and sizes on the shown car and sells the pair as one purchase. The
 * arrow methods move two counters and hand them to SetWheels, which swaps the four meshes; a
 * change of model also calls SetRimLook for the textures. Nothing reaches the record until Yes,
 * which stores both counters and marks the wheels as bought. ReadData puts the car back to what
 * the record says, after a purchase or on leaving.
 */
#include "workshops/WheelChanges.h"

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "garage/Varn_PlayerSelection.h"
#include "garage/WheelsWork.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace WF = WorkshopFlow;

namespace {
const char* const kWho = "WheelChanges";

WheelsWork* WheelsOf(GameObject* model) { return model ? model->GetComponentInChildren<WheelsWork>(true) : nullptr; }

// Gives null for a missing component, a set the car lacks, or a model number outside the set, so
// callers need only one test.
const WheelModelsWithSizes* Variation(WheelsWork* w, size_t set, int model) {
    if (!w || set >= w->wheels.size()) return nullptr;
    const auto& v = w->wheels[set].Wheelvariations;
    if (model < 0 || model >= static_cast<int>(v.size())) return nullptr;
    return &v[static_cast<size_t>(model)];
}
}  // namespace

void WheelChanges::SetWheels(int model, int size) {
    WheelsWork* w = WheelsOf(WF::ShownModel(playerSelection, kWho));
    if (!w) return;
    // The order must match the sets in w->wheels: set 0 is FR, 1 is FL, 2 is BR and 3 is BL. Model
    // 2 in size 1 takes WheelSizes[1] of variation 2 from each set.
    MeshFilter* holders[4] = {w->FR, w->FL, w->BR, w->BL};
    for (size_t p = 0; p < 4; ++p) {
        const WheelModelsWithSizes* v = Variation(w, p, model);
        if (!v || size < 0 || size >= static_cast<int>(v->WheelSizes.size())) {
            Log::Error(std::string(kWho) + ": wheel set " + std::to_string(p) + " has no model " + std::to_string(model) +
                       " in size " + std::to_string(size));
            // A wheel without that mesh keeps the one it has, and the others are still changed.
            continue;
        }
        if (holders[p]) holders[p]->mesh = v->WheelSizes[static_cast<size_t>(size)];
    }
}

void WheelChanges::SetRimLook(int model) {
    GameObject* car = WF::ShownModel(playerSelection, kWho);
    // The textures come from set 0 and go on every wheel material; the colour is the saved rim
    // paint, so a new model keeps it.
    const WheelModelsWithSizes* v = Variation(WheelsOf(car), 0, model);
    CarsData* r = WF::Record(WF::ShownIndex(playerSelection), kWho);
    if (!v || !r) return;
    const Color rim = r->Rim;
    WF::ForEach(car, "_Wheels", [&](Material& m) {
        m.SetTexture("_MainTex", v->wheelTex);
        m.color = rim;
        m.SetTexture("_BumpMap", v->NormalMaps);
    });
}

void WheelChanges::RimSet() { WF::SetNumber(CostText, WheelPrice); }

void WheelChanges::UpModel() {
    if (CountWheelModel >= kLast) {
        WF::Hide(ModelUp);
        return;
    }
    WF::Show(ModelDown);
    ++CountWheelModel;
    SetWheels(CountWheelModel, CountWheelSize);
    SetRimLook(CountWheelModel);
    WF::StepList(SimpleLayoutWheelModel, WF::kListStep);
}

void WheelChanges::DownModel() {
    if (CountWheelModel <= 0) {
        WF::Hide(ModelDown);
        return;
    }
    WF::Show(ModelUp);
    --CountWheelModel;
    SetWheels(CountWheelModel, CountWheelSize);
    SetRimLook(CountWheelModel);
    WF::StepList(SimpleLayoutWheelModel, -WF::kListStep);
    // The down arrow goes as soon as the first model is reached, without waiting for another
    // press.
    if (CountWheelModel == 0) WF::Hide(ModelDown);
}

void WheelChanges::UpSize() {
    if (CountWheelSize >= kLast) {
        WF::Hide(SizeUp);
        return;
    }
    WF::Show(SizeDown);
    ++CountWheelSize;
    // Textures belong to the model and not to the size, so a size step leaves the rim look alone.
    SetWheels(CountWheelModel, CountWheelSize);
    WF::StepList(SimpleLayoutWheelSize, WF::kListStep);
}

void WheelChanges::DownSize() {
    if (CountWheelSize <= 0) {
        WF::Hide(SizeDown);
        return;
    }
    WF::Show(SizeUp);
    --CountWheelSize;
    SetWheels(CountWheelModel, CountWheelSize);
    WF::StepList(SimpleLayoutWheelSize, -WF::kListStep);
}

void WheelChanges::Install() { WF::OpenConfirmation(ConfirmationScreen, PriceText, BankTxt, WheelPrice); }

void WheelChanges::Yes() {
    m_purchase.Yes(ConfirmationScreen, WheelPrice, NotEnough, other, [this] { StartSequence(Active()); }, [this] {
        const int current = WF::ShownIndex(playerSelection);
        // This flag makes ReadData use the saved indices. Without it the car would go back to
        // stock wheels straight after the purchase.
        if (CarsData* r = WF::Record(current, kWho)) r->WheelModel = true;
        WriteData(current);
        Varn_SaveLoad::SaveProgress();
        ReadData(current);
        WF::Hide(ConfirmationScreen);
        WF::Hide(WheelScreen);
        WF::Show(customizeScreen);
    });
}

void WheelChanges::No() { WF::Hide(ConfirmationScreen); }

void WheelChanges::BackBtn() { ReadData(WF::ShownIndex(playerSelection)); }

void WheelChanges::WriteData(int index) {
    if (CarsData* r = WF::Record(index, kWho)) {
        r->wheelModelIndex = CountWheelModel;
        r->wheelSizeIndex = CountWheelSize;
    }
}

void WheelChanges::ReadData(int index) {
    CarsData* r = WF::Record(index, kWho);
    if (!r) return;
    // Until wheels are bought the saved indices are ignored and the stock pair is used. With
    // WheelModel set and indices 3 and 2, the car gets model 3 in size 2.
    const int model = r->WheelModel ? r->wheelModelIndex : kStockModel;
    const int size = r->WheelModel ? r->wheelSizeIndex : kStockSize;
    SetWheels(model, size);
    SetRimLook(model);
}

Sequence WheelChanges::Active() { co_await WF::NotEnoughSequence(NotEnough, other); }
