/*
 * Builds the scene in which any of the workshops can be tried on its own or next to the others.
 * SetUp runs the base fixture, then hands Build a function that adds each workshop to the garage
 * and fills its public fields with the base's widgets, camera spots and player selection. Most
 * widgets are the same objects for several shops, so what one shop opens, fills or hides is seen
 * by the rest. Sliders have no shared widget; they are created here and tied to their shop's
 * handler. The pointers at the end give tests access to each shop.
 */
#pragma once
// The garage of WorkshopFixture with all seven workshops on the garage
// object, sharing the dialog widgets, each with its price from the content plan.
#include "WorkshopFixture.h"
#include "workshops/LEDWork.h"
#include "workshops/MetalWork.h"
#include "workshops/PaintWork.h"
#include "workshops/TuningWork.h"
#include "workshops/VinylScreenWork.h"
#include "workshops/WheelChanges.h"
#include "workshops/WindowTint.h"

class AllShopsTest : public WorkshopTest {
protected:
    // The base has to run first, because the function below copies its pointers as they are at
    // that moment.
    void SetUp() override {
        WorkshopTest::SetUp();
        Build([this](Scene& s) {
            // The parameter is auto, so the shops need no common base class for these fields. A
            // shop that lacks one of the six, or names it differently, fails to compile here.
            auto common = [&](auto* w) {
                w->NotEnough = notEnough;
                w->other = other;
                w->CostText = costText;
                w->ConfirmationScreen = confirmation;
                w->PriceText = priceText;
                w->BankTxt = bankTxt;
            };
            paint = garage->AddComponent<PaintWork>();
            common(paint);
            paint->playerSelection = selection;
            paint->Camera = camera;
            // All five entries hold the same spot, so any index from 0 to 4 sends the camera to
            // one place, and tests cannot tell the entries apart by position.
            paint->CameraAngles.assign(5, closeUp);
            paint->ColorPickerAngles.assign(5, pickerSpot);
            paint->CameraInitPos = home;
            paint->ColorPicker = pickerObj;
            paint->Paint = panel;
            paint->BgPos = bgTo;
            paint->BgBackPos = bgFrom;
            paint->BackBtn = backBtn;
            paint->PriceFullBody = 2000;
            metal = garage->AddComponent<MetalWork>();
            common(metal);
            metal->playerSelection = selection;
            // Paint, metal and vinyl share this one panel, along with the two places it slides
            // between.
            metal->MetalPlatnig = panel;
            metal->BgPos = bgTo;
            metal->BgBackPos = bgFrom;
            metal->LayOut = list;
            metal->CostBtn = costBtn;
            metal->ApplyBtn = applyBtn;
            metal->BackBtnObj = backBtn;
            metal->MetalFullBodyPrice = 3000;
            vinyl = garage->AddComponent<VinylScreenWork>();
            common(vinyl);
            vinyl->playerSelection = selection;
            vinyl->VinylScreen = panel;
            vinyl->BgTo = bgTo;
            vinyl->BgFrom = bgFrom;
            vinyl->Cameraa = camera;
            vinyl->cameraPos = closeUp;
            vinyl->InitCameraPos = home;
            vinyl->ColorPicker = pickerObj;
            vinyl->ColorPickerPos = pickerSpot;
            vinyl->SimpleLayout = list;
            vinyl->ArrowUpp = up;
            vinyl->ArrowDownn = down;
            vinyl->CostBtn = costBtn;
            vinyl->ApplyBtn = applyBtn;
            vinyl->BackBtnObj = backBtn;
            vinyl->VinylClrPrice = 2500;
            led = garage->AddComponent<LEDWork>();
            common(led);
            led->playerSelection = selection;
            led->Cameraa = camera;
            led->cameraPos = closeUp;
            led->InitCameraPos = home;
            led->ColorPicker = pickerObj;
            led->ColorPickerPos = pickerSpot;
            led->CostBtn = costBtn;
            led->ApplyBtn = applyBtn;
            // LED, tint, wheels and tuning share this screen and the customize screen, so a test
            // that uses two of these shops has to close the first before it reads the state of the
            // second.
            led->LEDScreen = screen;
            led->customizeScreen = customize;
            led->LEDPrice = 3500;
            tint = garage->AddComponent<WindowTint>();
            common(tint);
            tint->PlayerSelection = selection;
            tint->Camera = camera;
            tint->CameraAngle = closeUp;
            tint->CameraInitPos = home;
            tint->ColorPicker = pickerObj;
            tint->ColorPickerAngle = pickerSpot;
            tint->slide = s.CreateObject("TintSlider")->AddComponent<Slider>();
            // The handler gets no value and has to read the slider through slide, which is why
            // that field is set first. The lambda holds this, so the fixture must outlive the
            // slider's events.
            tint->slide->onValueChanged.AddListener([this](float) { tint->SliderVal(); });
            tint->windowTintScreen = screen;
            tint->customizeScreen = customize;
            tint->WindowTintPrice = 1200;
            wheels = garage->AddComponent<WheelChanges>();
            common(wheels);
            wheels->playerSelection = selection;
            // Models and sizes fill one and the same list here, so its entries belong to whichever
            // of the two was shown last.
            wheels->SimpleLayoutWheelModel = list;
            wheels->SimpleLayoutWheelSize = list;
            // One pair of arrows likewise serves both the models and the sizes.
            wheels->ModelUp = wheels->SizeUp = up;
            wheels->ModelDown = wheels->SizeDown = down;
            wheels->WheelScreen = screen;
            wheels->customizeScreen = customize;
            wheels->WheelPrice = 2500;
            tuning = garage->AddComponent<TuningWork>();
            common(tuning);
            tuning->playerSelection = selection;
            tuning->chamber = s.CreateObject("Chamber")->AddComponent<Slider>();
            tuning->chamber->minValue = -10;
            tuning->chamber->maxValue = 10;
            tuning->suspension = s.CreateObject("Suspension")->AddComponent<Slider>();
            tuning->suspension->maxValue = 0.3f;
            // The listeners go on after the ranges are set, so no handler can run while a bound is
            // still changing. The suspension slider only gets an upper bound and keeps the
            // Slider's own default below.
            tuning->chamber->onValueChanged.AddListener([this](float) { tuning->ChamberValChange(); });
            tuning->suspension->onValueChanged.AddListener([this](float) { tuning->SuspensionValChange(); });
            tuning->CostBtn = costBtn;
            tuning->ApplyBtn = applyBtn;
            tuning->TuningScreen = screen;
            tuning->customizeScreen = customize;
            tuning->TuningPrice = 1000;
        });
    }

    // These stay null until the function given to Build has run. The components belong to the
    // garage object, so tests use them but must not delete them.
    PaintWork* paint = nullptr;
    MetalWork* metal = nullptr;
    VinylScreenWork* vinyl = nullptr;
    LEDWork* led = nullptr;
    WindowTint* tint = nullptr;
    WheelChanges* wheels = nullptr;
    TuningWork* tuning = nullptr;
};
