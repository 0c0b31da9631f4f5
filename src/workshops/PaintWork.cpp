/*
 * Tints one of five parts of the shown car from the colour picker and sells the result. Open
 * raises a part's flag, and from then on Update copies the picker on to the matching materials
 * each frame, without touching the record. A purchase runs WriteData, which stores the colour and
 * clears the part's own metal flag; Back skips that step. Both then call ReadData to redraw the
 * part from the record, and lower the flag last, because WriteData and ReadData find their part
 * through it.
 */
#include "workshops/PaintWork.h"

#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "garage/Varn_PlayerSelection.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"
#include "workshops/MetalWork.h"

namespace WF = WorkshopFlow;

namespace {
const char* const kWho = "PaintWork";
// Body paint covers the three panels; each part's own record colour.
constexpr const char* kPanels[3] = {"_Body", "_Hood", "_Roof"};

// An index outside the list gives null instead of reading past its end, so a list may be shorter
// than the number of parts.
GameObject* At(const std::vector<GameObject*>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : nullptr;
}

// Returns a reference, so WriteData can assign through it; it knows only panels 0 to 2.
Color& PanelColour(CarsData& r, int panel) { return panel == 0 ? r.FullBody : panel == 1 ? r.Hood : r.Roof; }

Color PartColour(const CarsData& r, int part) {
    switch (part) {
        case 0: return r.FullBody;
        case 1: return r.Hood;
        case 2: return r.Roof;
        case 3: return r.Rim;
        default: return r.Calliper;
    }
}
}  // namespace

bool& PaintWork::Flag(int part) {
    switch (part) {
        case 0: return ChangeClrFullBofy;
        case 1: return ChangeClrHood;
        case 2: return ChangeClrRoof;
        case 3: return ChangeClrRim;
        default: return ChangeClrCalliper;
    }
}

// The index is not checked, so part must be 0 to 4. Callers that start from SelectedPart have to
// rule out -1 first.
int32_t PaintWork::Price(int part) const {
    const int32_t prices[5] = {PriceFullBody, PriceHood, PriceRoof, PriceRim, PriceCaliper};
    return prices[part];
}

int PaintWork::SelectedPart() const {
    const bool flags[5] = {ChangeClrFullBofy, ChangeClrHood, ChangeClrRoof, ChangeClrRim, ChangeClrCalliper};
    for (int p = 0; p < 5; ++p)
        if (flags[p]) return p;
    return -1;
}

// The tint comes from the MetalWork component found beside this one, so a finish restored here
// looks as it does in the metallic workshop. Without that component the tint is white.
Color PaintWork::MetalTint() const {
    auto* metal = GetComponent<MetalWork>();
    return metal ? metal->startClr : Color::White();
}

void PaintWork::Open(int part) {
    WF::Slide(Paint, 0, BgPos);
    WF::FlyTo(Camera, At(CameraAngles, part));
    WF::PlacePicker(ColorPicker, At(ColorPickerAngles, part));
    // The picker starts from the saved colour because Update will copy it on to the car as soon as
    // the flag is up. Otherwise the part would jump to whatever colour was picked last.
    if (CarsData* r = WF::Record(WF::ShownIndex(playerSelection), kWho)) WF::SetPickerColour(ColorPicker, PartColour(*r, part));
    WF::SetNumber(CostText, Price(part));
    Flag(part) = true;
    if (Paint) WF::Show(Paint->GetChild(1));
}

void PaintWork::Update() {
    const int part = SelectedPart();
    if (part < 0) return;
    CarsData* r = WF::Record(WF::ShownIndex(playerSelection), kWho);
    GameObject* model = WF::ShownModel(playerSelection, kWho);
    if (!r || !model) return;
    const Color picked = WF::PickerColour(ColorPicker);
    for (Material* m : WF::Materials(model)) {
        switch (part) {
            case 0:
                for (const char* f : kPanels)
                    if (WF::Has(m, f)) {
                        m->color = picked;
                        // Only the look goes plain here. The metal flag stays set in the record,
                        // so leaving without buying can bring the finish back.
                        if (r->MetalBoolFullBody) WF::PlainLook(*m, model);
                    }
                break;
            case 1:
            case 2:
                if (WF::Has(m, kPanels[part])) {
                    m->color = picked;
                    const bool own = part == 1 ? r->MetalBoolHood : r->MetalBoolRoof;
                    // A hood or roof may look metallic through its own finish or through the
                    // body's, so either one calls for the plain look. With MetalBoolRoof false and
                    // MetalBoolFullBody true, a roof preview still goes plain.
                    if (own || r->MetalBoolFullBody) WF::PlainLook(*m, model);
                }
                break;
            case 3:
                if (WF::Has(m, "_Wheels")) m->color = picked;
                break;
            default:
                if (WF::Has(m, "_Caliper")) m->color = picked;
        }
    }
}

void PaintWork::InstallPaint(int) {
    WF::Show(ConfirmationScreen);
    const int part = SelectedPart();
    if (part >= 0) WF::OpenConfirmation(ConfirmationScreen, PriceText, BankTxt, Price(part));
}

void PaintWork::Yes() {
    const int part = SelectedPart();
    std::optional<int32_t> price;
    // Price would read outside its array for part -1, so with nothing open the price is left
    // empty.
    if (part >= 0) price = Price(part);
    m_purchase.Yes(ConfirmationScreen, price, NotEnough, other, [this] { StartSequence(Active()); },
                   [this, part] {
                       // The part was captured when Yes was pressed and its flag is still up here.
                       // If the flag fell before WriteData, SelectedPart would give -1 and the new
                       // colour would not reach the record or the save.
                       const int current = WF::ShownIndex(playerSelection);
                       WriteData(current);
                       Varn_SaveLoad::SaveProgress();
                       if (Paint) WF::Hide(Paint->GetChild(1));
                       WF::Slide(Paint, 0, BgBackPos);
                       WF::FlyHome(Camera, CameraInitPos);
                       WF::Hide(ColorPicker);
                       ReadData(current);
                       Flag(part) = false;
                       WF::Hide(ConfirmationScreen);
                       WF::Show(BackBtn);
                   });
}

void PaintWork::No() { WF::Hide(ConfirmationScreen); }

// With no part open this does nothing, so a second press does not move the camera or the panel
// again.
void PaintWork::Back() {
    const int part = SelectedPart();
    if (part < 0) return;
    if (Paint) WF::Hide(Paint->GetChild(1));
    WF::Slide(Paint, 0, BgBackPos);
    WF::FlyHome(Camera, CameraInitPos);
    WF::Hide(ColorPicker);
    ReadData(WF::ShownIndex(playerSelection));
    Flag(part) = false;
}

void PaintWork::WriteData(int index) {
    const int part = SelectedPart();
    CarsData* r = WF::Record(index, kWho);
    GameObject* model = WF::ShownModel(playerSelection, kWho);
    if (part < 0 || !r || !model) return;
    const Color picked = WF::PickerColour(ColorPicker);
    for (Material* m : WF::Materials(model)) {
        if (part <= 2) {
            for (int panel = 0; panel < 3; ++panel) {
                // Body paint takes all three panels, while hood or roof paint skips the other two:
                // with part 1 only panel 1 gets past this test.
                if ((part == 0 ? false : panel != part) || !WF::Has(m, kPanels[panel])) continue;
                // The metallic finish comes off the painted part: plain again,
                // in the colour the record had, until the new one is copied in.
                bool* metal = part == 0 ? &r->MetalBoolFullBody : part == 1 ? &r->MetalBoolHood : &r->MetalBoolRoof;
                if (*metal) {
                    WF::PlainLook(*m, model);
                    m->color = PanelColour(*r, panel);
                    *metal = false;
                }
                // Each panel has its own colour field, so body paint fills FullBody, Hood and Roof
                // alike, and a later hood paint changes Hood alone. A panel that no material on
                // the model carries keeps its old colour.
                PanelColour(*r, panel) = picked;
            }
        } else if (WF::Has(m, part == 3 ? "_Wheels" : "_Caliper")) {
            (part == 3 ? r->Rim : r->Calliper) = picked;
        }
    }
}

void PaintWork::ReadData(int index) {
    const int part = SelectedPart();
    CarsData* r = WF::Record(index, kWho);
    GameObject* model = WF::ShownModel(playerSelection, kWho);
    if (part < 0 || !r || !model) return;
    const Color tint = MetalTint();
    for (Material* m : WF::Materials(model)) {
        if (part == 0) {
            for (int panel = 0; panel < 3; ++panel)
                if (WF::Has(m, kPanels[panel])) {
                    // The body finish is one number shared by all three panels; without it each
                    // panel goes back to its own saved colour.
                    if (r->MetalBoolFullBody) WF::MetallicLook(*m, model, r->MetalFullBody, tint);
                    else m->color = PanelColour(*r, panel);
                }
        } else if (part <= 2) {
            if (!WF::Has(m, kPanels[part])) continue;
            const bool metal = part == 1 ? r->MetalBoolHood : r->MetalBoolRoof;
            // A hood with MetalBoolHood set and MetalHood 3 gets texture 3 back; with the flag
            // clear it gets the saved hood colour.
            if (metal) WF::MetallicLook(*m, model, part == 1 ? r->MetalHood : r->MetalRoof, tint);
            else m->color = PanelColour(*r, part);
        } else if (WF::Has(m, part == 3 ? "_Wheels" : "_Caliper")) {
            m->color = part == 3 ? r->Rim : r->Calliper;
        }
    }
}

Sequence PaintWork::Active() { co_await WF::NotEnoughSequence(NotEnough, other); }
