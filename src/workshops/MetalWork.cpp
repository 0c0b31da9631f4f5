/*
 * Previews and sells metallic finishes for three parts, numbered 0 for the body, 1 for the hood
 * and 2 for the roof. Opening a part raises its flag, and stepping, pricing, saving and restoring
 * all ask SelectedPart which flag is up. Steps change only the materials of the shown car; the
 * record changes in WriteData, as part of a purchase. ReadData draws the panels from the record
 * again, which settles a purchase and equally drops a preview.
 */
#include "workshops/MetalWork.h"

#include "engine/render/Render.h"
#include "garage/Varn_PlayerSelection.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace WF = WorkshopFlow;

namespace {
const char* const kWho = "MetalWork";
constexpr const char* kPanels[3] = {"_Body", "_Hood", "_Roof"};

// The part's panels: the whole body covers all three.
bool Covers(int part, const Material* m) {
    if (part == 0) return WF::Has(m, kPanels[0]) || WF::Has(m, kPanels[1]) || WF::Has(m, kPanels[2]);
    return WF::Has(m, kPanels[part]);
}
}  // namespace

bool& MetalWork::Flag(int part) { return part == 0 ? FullBody : part == 1 ? Hood : Roof; }

int32_t MetalWork::Price(int part) const {
    return part == 0 ? MetalFullBodyPrice : part == 1 ? MetalHoodPrice : MetalRoofPrice;
}

// With more than one flag up the body wins, then the hood.
int MetalWork::SelectedPart() const { return FullBody ? 0 : Hood ? 1 : Roof ? 2 : -1; }

void MetalWork::Open(int part) {
    WF::Show(CostBtn);
    WF::Show(ApplyBtn);
    WF::Slide(MetalPlatnig, 0, BgPos);
    Flag(part) = true;
    if (MetalPlatnig) WF::Show(MetalPlatnig->GetChild(1));
    WF::SetNumber(CostText, Price(part));
}

void MetalWork::Step(int by) {
    // Each end stops only the press that would pass it: at Count 7 an up press returns here, while
    // a down press goes on to 6.
    if (by > 0 ? Count >= kLastTexture : Count <= 0) return;
    const int part = SelectedPart();
    if (part >= 0) {
        Count += by;
        GameObject* model = WF::ShownModel(playerSelection, kWho);
        for (Material* m : WF::Materials(model))
            if (Covers(part, m)) WF::MetallicLook(*m, model, Count, startClr);
    }
    WF::StepList(LayOut, by * WF::kListStep);
}

void MetalWork::Install() {
    const int part = SelectedPart();
    if (part >= 0) WF::OpenConfirmation(ConfirmationScreen, PriceText, BankTxt, Price(part));
}

void MetalWork::Yes() {
    const int part = SelectedPart();
    std::optional<int32_t> price;
    // The price stays empty with no part open, because Price(-1) would fall through to the roof's
    // price.
    if (part >= 0) price = Price(part);
    m_purchase.Yes(ConfirmationScreen, price, NotEnough, other, [this] { StartSequence(Active()); },
                   [this, part] {
                       const int current = WF::ShownIndex(playerSelection);
                       // The order matters: the record must be filled before it is saved, and the
                       // flag may fall only after WriteData and ReadData, which both look the part
                       // up through it.
                       WriteData(current);
                       Varn_SaveLoad::SaveProgress();
                       if (MetalPlatnig) WF::Hide(MetalPlatnig->GetChild(1));
                       WF::Slide(MetalPlatnig, 0, BgBackPos);
                       ReadData(current);
                       Flag(part) = false;
                       WF::Hide(ConfirmationScreen);
                       WF::Show(BackBtnObj);
                   });
}

void MetalWork::No() { WF::Hide(ConfirmationScreen); }

void MetalWork::BackBtn() {
    const int part = SelectedPart();
    if (part < 0) return;
    if (MetalPlatnig) WF::Hide(MetalPlatnig->GetChild(1));
    WF::Slide(MetalPlatnig, 0, BgBackPos);
    ReadData(WF::ShownIndex(playerSelection));
    Flag(part) = false;
}

void MetalWork::WriteData(int index) {
    const int part = SelectedPart();
    CarsData* r = WF::Record(index, kWho);
    if (part < 0 || !r) return;
    // Number and flag go in together, since ReadData uses the number only where the flag is set.
    // Count 3 on the hood gives MetalHood 3 and MetalBoolHood true; the saved paint colours stay
    // as they were.
    if (part == 0) r->MetalFullBody = Count, r->MetalBoolFullBody = true;
    if (part == 1) r->MetalHood = Count, r->MetalBoolHood = true;
    if (part == 2) r->MetalRoof = Count, r->MetalBoolRoof = true;
}

void MetalWork::ReadData(int index) {
    CarsData* r = WF::Record(index, kWho);
    GameObject* model = WF::ShownModel(playerSelection, kWho);
    if (!r || !model) return;
    const bool anyMetal = r->MetalBoolFullBody || r->MetalBoolHood || r->MetalBoolRoof;
    const int part = SelectedPart();
    // With a finish on record and no part open, the car is left as it stands.
    if (anyMetal && part < 0) return;
    // Each panel the part covers (all three with no part and no finish)
    // shows what the record bought for it: the body finish first, then the
    // panel's own, else its saved colour. Restoring every panel by the
    // selected part's index would put an unbought finish on it.
    for (Material* m : WF::Materials(model))
        for (int panel = 0; panel < 3; ++panel) {
            if (!WF::Has(m, kPanels[panel]) || (part > 0 && panel != part)) continue;
            if (r->MetalBoolFullBody) WF::MetallicLook(*m, model, r->MetalFullBody, startClr);
            else if (panel == 1 && r->MetalBoolHood) WF::MetallicLook(*m, model, r->MetalHood, startClr);
            else if (panel == 2 && r->MetalBoolRoof) WF::MetallicLook(*m, model, r->MetalRoof, startClr);
            else {
                WF::PlainLook(*m, model);
                m->color = panel == 0 ? r->FullBody : panel == 1 ? r->Hood : r->Roof;
            }
        }
}

Sequence MetalWork::Active() { co_await WF::NotEnoughSequence(NotEnough, other); }
