/*
 * Previews a glass colour on the shown car and sells it. Window() loads the saved tint into the
 * picker and slider, then raises WindowTinting, which lets Update() copy the picker's colour to
 * the glass while SliderVal() changes only its alpha. Yes() stores the previewed colour in the
 * car's record once the price is taken; Back() repaints the glass from that record.
 */
#include "workshops/WindowTint.h"

#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "garage/Varn_PlayerSelection.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace WF = WorkshopFlow;

namespace {
const char* const kWho = "WindowTint";
}

void WindowTint::Window() {
    WF::FlyTo(Camera, CameraAngle);
    WF::PlacePicker(ColorPicker, ColorPickerAngle);
    if (CarsData* r = WF::Record(WF::ShownIndex(PlayerSelection), kWho)) {
        // Starts the picker from the record, because Update() would otherwise paint the glass with
        // whatever colour the picker held before.
        WF::SetPickerColour(ColorPicker, r->WindowTint);
        if (slide) slide->SetValue(r->WindowTint.a);
    }
    WF::SetNumber(CostText, WindowTintPrice);
    WindowTinting = true;
}

void WindowTint::SliderVal() {
    if (!slide) return;
    const float strength = slide->value();
    WF::ForEach(WF::ShownModel(PlayerSelection, kWho), "_Glass", [&](Material& m) {
        temp = m.color;
        temp.a = strength;
        m.color = temp;
    });
}

void WindowTint::Update() {
    if (!WindowTinting) return;
    const Color picked = WF::PickerColour(ColorPicker);
    WF::ForEach(WF::ShownModel(PlayerSelection, kWho), "_Glass", [&](Material& m) {
        temp2 = picked;
        // The picker's colour replaces the glass colour each frame, so the alpha is carried over
        // from the material to keep the slider's strength.
        temp2.a = m.color.a;
        m.color = temp2;
    });
}

void WindowTint::Install(int) { WF::OpenConfirmation(ConfirmationScreen, PriceText, BankTxt, WindowTintPrice); }

void WindowTint::Yes() {
    // The coins are already taken when the paid callback runs, so SaveProgress() stores payment
    // and tint together.
    m_purchase.Yes(ConfirmationScreen, WindowTintPrice, NotEnough, other, [this] { StartSequence(Active()); }, [this] {
        const int current = WF::ShownIndex(PlayerSelection);
        WriteData(current);
        Varn_SaveLoad::SaveProgress();
        WF::FlyHome(Camera, CameraInitPos);
        WF::Hide(ColorPicker);
        ReadData(current);
        WindowTinting = false;
        WF::Hide(ConfirmationScreen);
        WF::Hide(windowTintScreen);
        WF::Show(customizeScreen);
    });
}

void WindowTint::No() { WF::Hide(ConfirmationScreen); }

void WindowTint::Back() {
    WF::FlyHome(Camera, CameraInitPos);
    WF::Hide(ColorPicker);
    ReadData(WF::ShownIndex(PlayerSelection));
    WindowTinting = false;
}

void WindowTint::WriteData(int index) {
    CarsData* r = WF::Record(index, kWho);
    if (!r) return;
    // A model without glass leaves the record as it was, since the assignment runs once per glass
    // material.
    WF::ForEach(WF::ShownModel(PlayerSelection, kWho), "_Glass", [&](Material&) { r->WindowTint = temp2; });
}

void WindowTint::ReadData(int index) {
    CarsData* r = WF::Record(index, kWho);
    if (!r) return;
    const Color saved = r->WindowTint;
    WF::ForEach(WF::ShownModel(PlayerSelection, kWho), "_Glass", [&](Material& m) { m.color = saved; });
}

Sequence WindowTint::Active() { co_await WF::NotEnoughSequence(NotEnough, other); }
