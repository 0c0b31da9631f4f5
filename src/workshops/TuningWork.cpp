/*
 * Previews and sells one stance, made of a camber and a suspension distance, each applied to the
 * front and rear axles alike. TuningStance loads the saved values into the sliders, and the two
 * change handlers put slider values on the car without touching the record. Yes copies the sliders
 * into the record, whereas BackBtn copies the record back on to the car.
 */
#include "workshops/TuningWork.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "garage/Varn_PlayerSelection.h"
#include "platform/vehicle/VehicleTuning.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace WF = WorkshopFlow;

namespace {
const char* const kWho = "TuningWork";
}

GameObject* TuningWork::Car() const {
    GameObject* model = WF::ShownModel(playerSelection, kWho);
    return model ? model->GetChild(0) : nullptr;
}

void TuningWork::TuningStance() {
    WF::Show(CostBtn);
    WF::Show(ApplyBtn);
    if (CarsData* r = WF::Record(WF::ShownIndex(playerSelection), kWho)) {
        // Set without the slider's own notice, then applied here: a slider
        // already at the saved value would not fire, and the car must show
        // the saved stance whatever an earlier preview left.
        if (chamber) chamber->SetValueWithoutNotify(r->ChamberVal);
        if (suspension) suspension->SetValueWithoutNotify(r->SuspensionVal);
        ChamberValChange();
        SuspensionValChange();
    }
    WF::SetNumber(CostText, TuningPrice);
}

void TuningWork::ChamberValChange() {
    // A slider that is not set is passed over here, and its saved value is then neither previewed
    // nor changed by a purchase.
    if (!chamber) return;
    VehicleTuning::SetFrontCamber(Car(), chamber->value());
    VehicleTuning::SetRearCamber(Car(), chamber->value());
}

void TuningWork::SuspensionValChange() {
    if (!suspension) return;
    VehicleTuning::SetFrontSuspensionDistance(Car(), suspension->value());
    VehicleTuning::SetRearSuspensionDistance(Car(), suspension->value());
}

void TuningWork::Install() { WF::OpenConfirmation(ConfirmationScreen, PriceText, BankTxt, TuningPrice); }

// Reads the record and not the sliders, which is what lets BackBtn undo a preview: with 2 saved
// and the slider at 5, both axles return to 2.
void TuningWork::ApplySaved() {
    CarsData* r = WF::Record(WF::ShownIndex(playerSelection), kWho);
    if (!r) return;
    VehicleTuning::SetFrontCamber(Car(), r->ChamberVal);
    VehicleTuning::SetRearCamber(Car(), r->ChamberVal);
    VehicleTuning::SetFrontSuspensionDistance(Car(), r->SuspensionVal);
    VehicleTuning::SetRearSuspensionDistance(Car(), r->SuspensionVal);
}

void TuningWork::Yes() {
    m_purchase.Yes(ConfirmationScreen, TuningPrice, NotEnough, other, [this] { StartSequence(Active()); }, [this] {
        if (CarsData* r = WF::Record(WF::ShownIndex(playerSelection), kWho)) {
            // The values must be in the record before SaveProgress, and before ApplySaved, which
            // would otherwise put the old stance back on the car.
            if (chamber) r->ChamberVal = chamber->value();
            if (suspension) r->SuspensionVal = suspension->value();
        }
        Varn_SaveLoad::SaveProgress();
        ApplySaved();
        WF::Hide(ConfirmationScreen);
        WF::Hide(TuningScreen);
        WF::Show(customizeScreen);
    });
}

void TuningWork::No() { WF::Hide(ConfirmationScreen); }

void TuningWork::BackBtn() { ApplySaved(); }

Sequence TuningWork::Active() { co_await WF::NotEnoughSequence(NotEnough, other); }
