/*
 * Lets the player preview and buy an LED colour for the car on show. LEDBtn opens the preview, and
 * while LED is set Update paints the picker's colour on the model's "_Shadow" material. The
 * preview ends through a purchase in Yes or through BackBtn, and both call ReadData to make the
 * model match its record again.
 */
#include "workshops/LEDWork.h"

#include "engine/render/Render.h"
#include "garage/Varn_PlayerSelection.h"
#include "garage/VinylWork.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace WF = WorkshopFlow;

namespace {
const char* const kWho = "LEDWork";
}

// Null when no model is shown or the model has no VinylWork.
GameObject* LEDWork::Light() const {
    GameObject* model = WF::ShownModel(playerSelection, kWho);
    auto* vinyl = model ? model->GetComponentInChildren<VinylWork>(true) : nullptr;
    return vinyl ? vinyl->LED : nullptr;
}

void LEDWork::LEDBtn() {
    WF::Show(CostBtn);
    WF::Show(ApplyBtn);
    WF::FlyTo(Cameraa, cameraPos);
    WF::PlacePicker(ColorPicker, ColorPickerPos);
    WF::SetPickerColour(ColorPicker, StartClr);
    LED = true;
    WF::SetNumber(CostText, LEDPrice);
    WF::Show(Light());
}

void LEDWork::Update() {
    if (!LED) return;
    const Color picked = WF::PickerColour(ColorPicker);
    WF::ForEach(WF::ShownModel(playerSelection, kWho), "_Shadow", [&](Material& m) { m.color = picked; });
}

void LEDWork::Install() { WF::OpenConfirmation(ConfirmationScreen, PriceText, BankTxt, LEDPrice); }

void LEDWork::Yes() {
    // The first callback runs the "not enough" sequence; the second completes the purchase and
    // closes the workshop.
    m_purchase.Yes(ConfirmationScreen, LEDPrice, NotEnough, other, [this] { StartSequence(Active()); }, [this] {
        const int current = WF::ShownIndex(playerSelection);
        // Must come before SaveProgress and ReadData: otherwise the old record would be saved and
        // painted over the colour just bought.
        WriteData(current);
        Varn_SaveLoad::SaveProgress();
        WF::FlyHome(Cameraa, InitCameraPos);
        WF::Hide(ColorPicker);
        ReadData(current);
        LED = false;
        WF::Hide(ConfirmationScreen);
        WF::Hide(LEDScreen);
        WF::Show(customizeScreen);
    });
}

void LEDWork::No() { WF::Hide(ConfirmationScreen); }

void LEDWork::BackBtn() {
    WF::FlyHome(Cameraa, InitCameraPos);
    WF::Hide(ColorPicker);
    ReadData(WF::ShownIndex(playerSelection));
    // Stops Update, which would paint the picker's colour over the one just restored.
    LED = false;
}

void LEDWork::WriteData(int index) {
    if (CarsData* r = WF::Record(index, kWho)) {
        r->LED = WF::PickerColour(ColorPicker);
        r->LEDBool = true;
    }
}

void LEDWork::ReadData(int index) {
    CarsData* r = WF::Record(index, kWho);
    if (!r) return;
    // A car without a bought LED gets its light hidden again, undoing what LEDBtn showed for the
    // preview.
    if (!r->LEDBool) {
        WF::Hide(Light());
        return;
    }
    WF::Show(Light());
    const Color saved = r->LED;
    WF::ForEach(WF::ShownModel(playerSelection, kWho), "_Shadow", [&](Material& m) { m.color = saved; });
}

Sequence LEDWork::Active() { co_await WF::NotEnoughSequence(NotEnough, other); }
