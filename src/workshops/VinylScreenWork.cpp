/*
 * Lets the player step through a category of decals, tint the one on the car and buy it. Open
 * starts a category at its first decal, Step changes the decal's texture, and Update tints it from
 * the picker each frame while a category flag is up. The two meet in count and tempClr2, which
 * WriteData stores as the bought decal and its colour. ReadData works from the record alone, so it
 * restores the car after a purchase and after leaving without one.
 */
#include "workshops/VinylScreenWork.h"

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "garage/Varn_PlayerSelection.h"
#include "garage/VinylWork.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace WF = WorkshopFlow;

namespace {
const char* const kWho = "VinylScreenWork";

std::shared_ptr<Texture> Decal(GameObject* model, int category, int index) {
    auto* vinyl = model ? model->GetComponentInChildren<VinylWork>(true) : nullptr;
    if (!vinyl) return nullptr;
    const auto& list = category == 0 ? vinyl->CarVinyls.Simple : category == 1 ? vinyl->CarVinyls.Colorful : vinyl->CarVinyls.Camaflog;
    // The lists belong to the car model and may be shorter than the arrows' range, so the index is
    // checked against the list itself. A miss is logged and gives no texture.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error(std::string(kWho) + ": the car model has no decal " + std::to_string(index) + " in list " +
                   std::to_string(category));
        return nullptr;
    }
    return list[static_cast<size_t>(index)];
}
}  // namespace

bool& VinylScreenWork::Flag(int c) { return c == 0 ? SimpleVinyl : c == 1 ? ColorfulVinyl : CamaflogVinyl; }

int32_t VinylScreenWork::Price(int c) const { return c == 0 ? VinylSimplePrice : c == 1 ? VinylClrPrice : CamaflogPrice; }

int VinylScreenWork::SelectedCategory() const { return SimpleVinyl ? 0 : ColorfulVinyl ? 1 : CamaflogVinyl ? 2 : -1; }

// The first call fixes the value and later calls return it unchanged, so it has to come before
// anything moves the strip. If the strip starts at y 120 and is stepped three times, this still
// gives 120.
float VinylScreenWork::ListHome() {
    // Where the strip stood before the arrows first moved it.
    if (!m_listHome) m_listHome = SimpleLayout ? SimpleLayout->transform().localPosition().y : 0.0f;
    return *m_listHome;
}

void VinylScreenWork::PutOn(int category, int index) {
    GameObject* model = WF::ShownModel(playerSelection, kWho);
    auto tex = Decal(model, category, index);
    WF::ForEach(model, "_vinyl", [&](Material& m) {
        m.SetTexture("_MainTex", tex);
        tempClr = m.color;
        // ReadData sets alpha to 0 on a car without a vinyl, so a decal put on that car would stay
        // invisible unless the alpha were raised here.
        tempClr.a = kShownAlpha;
        m.color = tempClr;
    });
}

void VinylScreenWork::Open(int category) {
    WF::Show(CostBtn);
    WF::Show(ApplyBtn);
    count = 0;
    // The list comes back to its first decal with the count, so the strip
    // and the decal on the car stay in step.
    if (SimpleLayout) WF::MoveListTo(SimpleLayout, ListHome());
    WF::Slide(VinylScreen, 0, BgTo);
    WF::FlyTo(Cameraa, cameraPos);
    WF::PlacePicker(ColorPicker, ColorPickerPos);
    Flag(category) = true;
    PutOn(category, 0);
    WF::SetNumber(CostText, Price(category));
    WF::Show(ArrowUpp);
    // The preview starts from StartClr, not from the colour saved for this category; Update
    // carries it on to the decal.
    WF::SetPickerColour(ColorPicker, StartClr);
}

void VinylScreenWork::Step(int by) {
    if (by > 0 ? count >= kLastDecal : count <= 0) {
        // At the end of the range the press only hides its own arrow: an up press at count 7 hides
        // ArrowUpp and leaves the decal and strip alone.
        WF::Hide(by > 0 ? ArrowUpp : ArrowDownn);
        return;
    }
    // A step away from one end makes the opposite direction possible, so that arrow comes back.
    // Going up from 0 to 1 shows ArrowDownn.
    WF::Show(by > 0 ? ArrowDownn : ArrowUpp);
    const int category = SelectedCategory();
    if (category >= 0) {
        count += by;
        PutOn(category, count);
    }
    // Called for its effect: it records the strip's place before the step below moves it.
    ListHome();
    WF::StepList(SimpleLayout, by * WF::kListStep);
}

void VinylScreenWork::Update() {
    if (SelectedCategory() < 0) return;
    const Color picked = WF::PickerColour(ColorPicker);
    WF::ForEach(WF::ShownModel(playerSelection, kWho), "_vinyl", [&](Material& m) {
        tempClr2 = picked;
        // The picker gives only the tint. Alpha stays as PutOn set it, and since WriteData saves
        // tempClr2, the saved colour carries that alpha too.
        tempClr2.a = m.color.a;
        m.color = tempClr2;
    });
}

void VinylScreenWork::Install() {
    const int c = SelectedCategory();
    if (c >= 0) WF::OpenConfirmation(ConfirmationScreen, PriceText, BankTxt, Price(c));
}

void VinylScreenWork::Yes() {
    const int c = SelectedCategory();
    std::optional<int32_t> price;
    // Price(-1) would fall through to the camouflage price, so with no category open the price is
    // left empty.
    if (c >= 0) price = Price(c);
    m_purchase.Yes(ConfirmationScreen, price, NotEnough, other, [this] { StartSequence(Active()); },
                   [this, c] {
                       const int current = WF::ShownIndex(playerSelection);
                       WriteData(current);
                       Varn_SaveLoad::SaveProgress();
                       WF::Slide(VinylScreen, 0, BgFrom);
                       WF::FlyHome(Cameraa, InitCameraPos);
                       WF::Hide(ColorPicker);
                       ReadData(current);
                       // WriteData needed this flag to know the category. Lowering it now stops
                       // Update from tinting the restored decal.
                       Flag(c) = false;
                       WF::Hide(ConfirmationScreen);
                       WF::Show(BackBtnObj);
                       if (VinylScreen) WF::Hide(VinylScreen->GetChild(2));
                   });
}

void VinylScreenWork::No() { WF::Hide(ConfirmationScreen); }

void VinylScreenWork::BackBtn() {
    const int c = SelectedCategory();
    if (c < 0) return;
    WF::Slide(VinylScreen, 0, BgFrom);
    WF::FlyHome(Cameraa, InitCameraPos);
    WF::Hide(ColorPicker);
    ReadData(WF::ShownIndex(playerSelection));
    Flag(c) = false;
}

void VinylScreenWork::WriteData(int index) {
    const int c = SelectedCategory();
    CarsData* r = WF::Record(index, kWho);
    if (c < 0 || !r) return;
    // The writes sit inside the loop, so a car with no vinyl material keeps its record unchanged.
    // For category 1 the three flags become false, true, false, while the index and colour stored
    // for the other categories stay.
    WF::ForEach(WF::ShownModel(playerSelection, kWho), "_vinyl", [&](Material&) {
        (c == 0 ? r->SimpleVinylColor : c == 1 ? r->ColorfulVinylColor : r->CamaflogVinylColor) = tempClr2;
        (c == 0 ? r->SimpleIndex : c == 1 ? r->ColorfulIndex : r->CamaflogIndex) = count;
        r->SimpleVinyl = c == 0;
        r->ColorfullVinyl = c == 1;
        r->CamaflogVinyl = c == 2;
    });
}

void VinylScreenWork::ReadData(int index) {
    CarsData* r = WF::Record(index, kWho);
    GameObject* model = WF::ShownModel(playerSelection, kWho);
    if (!r || !model) return;
    Material* first = nullptr;
    for (Material* m : WF::Materials(model))
        if (WF::Has(m, "_vinyl")) {
            first = m;
            break;
        }
    if (!first) return;
    const int kind = r->SimpleVinyl ? 0 : r->ColorfullVinyl ? 1 : r->CamaflogVinyl ? 2 : -1;
    if (kind < 0) {
        // A car with no vinyl on record has its decal made fully transparent and the texture taken
        // off, which also clears an unbought preview.
        first->color.a = 0;
        first->SetTexture("_MainTex", nullptr);
        return;
    }
    first->color = kind == 0 ? r->SimpleVinylColor : kind == 1 ? r->ColorfulVinylColor : r->CamaflogVinylColor;
    first->SetTexture("_MainTex", Decal(model, kind, kind == 0 ? r->SimpleIndex : kind == 1 ? r->ColorfulIndex : r->CamaflogIndex));
}

Sequence VinylScreenWork::Active() { co_await WF::NotEnoughSequence(NotEnough, other); }
