/*
 * Carries out the steps the workshops share, from finding the shown car and its record to
 * previewing materials, moving the camera and taking payment. Two things are remembered between
 * calls: a strip's target, stored on the list object itself, and the busy flag in each Purchase.
 * Missing scene objects are mostly skipped quietly, while a missing car model, record or metallic
 * texture is logged. A purchase goes from OpenConfirmation() to Purchase::Yes(), which calls back
 * into the workshop either to start the notice or to write and save.
 */
#include "workshops/WorkshopFlow.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "garage/Turntable.h"
#include "garage/Varn_PlayerSelection.h"
#include "garage/WheelsWork.h"
#include "platform/ColorPicker.h"
#include "platform/FreeOrbitCamera.h"
#include "progress/SaveData.h"

namespace WorkshopFlow {

void Show(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

void SetNumber(Text* text, int64_t value) {
    if (text) text->text = std::to_string(value);
}

GameObject* ShownModel(const Varn_PlayerSelection* selection, const char* who) {
    if (!selection) {
        Log::Error(std::string(who) + ": playerSelection is not set");
        return nullptr;
    }
    const int i = selection->current;
    if (i < 0 || i >= static_cast<int>(selection->Players.size()) || !selection->Players[static_cast<size_t>(i)].PlayerObject) {
        Log::Error(std::string(who) + ": the garage has no car model at index " + std::to_string(i));
        return nullptr;
    }
    return selection->Players[static_cast<size_t>(i)].PlayerObject;
}

// Falls back to 0 without a selection, so Record() may still find car 0 while ShownModel() returns
// null.
int ShownIndex(const Varn_PlayerSelection* selection) { return selection ? selection->current : 0; }

CarsData* Record(int index, const char* who) {
    SaveData* save = SaveData::Instance.get();
    if (!save || index < 0 || index >= static_cast<int>(save->CarData.size())) {
        Log::Error(std::string(who) + ": no car record at index " + std::to_string(index));
        return nullptr;
    }
    // Points into the CarData vector, so it must not be kept across anything that may resize that
    // vector.
    return &save->CarData[static_cast<size_t>(index)];
}

namespace {
void Fly(GameObject* camera, GameObject* marker) {
    if (!camera || !marker) return;
    Tween::MoveLocal(camera, marker->transform().localPosition(), kMoveSeconds);
    Tween::RotateLocal(camera, marker->transform().localEulerAngles(), kMoveSeconds);
}
void Orbit(GameObject* camera, bool on) {
    if (!camera) return;
    if (auto* orbit = camera->GetComponent<FreeOrbitCamera>()) orbit->SetEnabled(on);
}

// A close-up of one part holds the turntable at the angle its view was laid
// out for, so the part stays in the picture; any other view lets it turn.
void HoldFor(GameObject* camera, GameObject* marker) {
    if (!camera || !camera->scene()) return;
    auto* table = camera->scene()->FindObjectOfType<Turntable>();
    if (!table) return;
    if (auto* closeUp = marker ? marker->GetComponent<CloseUp>() : nullptr) table->HoldAt(closeUp->tableAngle);
    else table->Release();
}
}  // namespace

void FlyTo(GameObject* camera, GameObject* marker) {
    Orbit(camera, false);
    Fly(camera, marker);
    HoldFor(camera, marker);
}

void FlyHome(GameObject* camera, GameObject* home) {
    Orbit(camera, true);
    Fly(camera, home);
    HoldFor(camera, home);
}

void Slide(GameObject* panel, int child, GameObject* marker) {
    if (!panel || !marker) return;
    if (GameObject* c = panel->GetChild(child)) Tween::MoveLocal(c, marker->transform().localPosition(), kMoveSeconds);
}

namespace {
// Where a thumbnail strip is headed: taps quicker than a step's tween move
// on from there, so the strip never lags behind the counter it shows.
class ListStrip : public Component {
public:
    float targetY = 0;
};
}  // namespace

void StepList(GameObject* list, float dy) {
    if (!list) return;
    auto* strip = list->GetComponent<ListStrip>();
    if (!strip) strip = list->AddComponent<ListStrip>();
    Tweener& tweens = Tweener::Of(*list->scene());
    // Must be read before CancelAll(): with a tween running the next step starts from its target,
    // otherwise from the real position. Two taps of 99 from 0 end at 198 even if the strip has
    // only reached 40 at the second; starting from 40 would leave it at 139.
    const float from = tweens.IsTweening(list) ? strip->targetY : list->transform().localPosition().y;
    // An old tween left alive would pull the strip towards its former target.
    tweens.CancelAll(list);
    strip->targetY = from + dy;
    tweens.MoveLocalY(list, strip->targetY, kMoveSeconds);
}

void MoveListTo(GameObject* list, float y) {
    if (!list) return;
    auto* strip = list->GetComponent<ListStrip>();
    if (!strip) strip = list->AddComponent<ListStrip>();
    Tweener& tweens = Tweener::Of(*list->scene());
    tweens.CancelAll(list);
    // Recorded so that a StepList() during this move continues from y.
    strip->targetY = y;
    tweens.MoveLocalY(list, y, kMoveSeconds);
}

void PlacePicker(GameObject* picker, GameObject* marker) {
    if (!picker) return;
    // Without a marker the picker keeps its pose but is still shown.
    if (marker) {
        picker->transform().SetLocalPosition(marker->transform().localPosition());
        picker->transform().SetLocalRotation(marker->transform().localRotation());
    }
    picker->SetActive(true);
}

void SetPickerColour(GameObject* picker, const Color& c) {
    if (auto* p = picker ? picker->GetComponent<ColorPicker>() : nullptr) p->SetColor(c);
}

Color PickerColour(GameObject* picker) {
    auto* p = picker ? picker->GetComponent<ColorPicker>() : nullptr;
    // White stands in when there is no picker, and a workshop that previews each frame would paint
    // it on the car.
    return p ? p->color() : Color::White();
}

std::vector<Material*> Materials(GameObject* model) {
    std::vector<Material*> out;
    if (!model) return out;
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(false))
        for (Material* m : r->materials())
            if (m) out.push_back(m);
    return out;
}

bool Has(const Material* m, const char* fragment) { return m && m->name.find(fragment) != std::string::npos; }

void ForEach(GameObject* model, const char* fragment, const std::function<void(Material&)>& fn) {
    for (Material* m : Materials(model))
        if (Has(m, fragment)) fn(*m);
}

namespace {
WheelsWork* WheelsOf(GameObject* model) {
    if (!model) return nullptr;
    // The model's own component wins over one in its children; the search below includes inactive
    // children.
    if (auto* w = model->GetComponent<WheelsWork>()) return w;
    return model->GetComponentInChildren<WheelsWork>(true);
}
}  // namespace

std::shared_ptr<Texture> MetalTexture(GameObject* model, int index) {
    WheelsWork* w = WheelsOf(model);
    if (!w || index < 0 || index >= static_cast<int>(w->MetalTextures.size())) {
        Log::Error("workshops: the car model has no metallic texture " + std::to_string(index));
        return nullptr;
    }
    return w->MetalTextures[static_cast<size_t>(index)];
}

void MetallicLook(Material& m, GameObject* model, int index, const Color& tint) {
    // A bad index gives a null texture, which is set all the same, along with full metalness and
    // the tint.
    m.SetTexture("_MainTex", MetalTexture(model, index));
    m.SetFloat("_Metallic", 1.0f);
    m.color = tint;
}

void PlainLook(Material& m, GameObject* model) {
    m.SetFloat("_Metallic", 0.0f);
    // Without a WheelsWork the current texture stays, though the metalness is already off.
    if (WheelsWork* w = WheelsOf(model)) m.SetTexture("_MainTex", w->MainTexture);
}

void OpenConfirmation(GameObject* confirmation, Text* priceText, Text* bankTxt, int32_t price) {
    Show(confirmation);
    SetNumber(priceText, price);
    SetNumber(bankTxt, SaveData::Instance ? SaveData::Instance->Coins : 0);
}

void Purchase::Yes(GameObject* confirmation, std::optional<int32_t> price, GameObject* notEnough,
                   const std::vector<GameObject*>& other, const std::function<void()>& startNotEnough,
                   const std::function<void()>& paid) {
    if (!price || m_busy || !SaveData::Instance) return;
    // The first Yes closes the dialog; one that comes after it (a second
    // click queued in the same frame) finds it closed and pays nothing.
    if (confirmation && !confirmation->activeInHierarchy()) return;
    // Stops a callback below from entering a second purchase on the same object.
    m_busy = true;
    SaveData& save = *SaveData::Instance;
    // Having exactly the price is enough: 500 coins pay a price of 500 and leave 0.
    if (save.Coins < *price) {
        Show(notEnough);
        for (GameObject* o : other) Hide(o);
        if (startNotEnough) startNotEnough();
    } else {
        // Widened before the minus, as negating the lowest int32_t would overflow. The coins go
        // first so that a save made in paid() contains the new balance.
        save.AddCoins(-static_cast<int64_t>(*price));
        if (paid) paid();
    }
    m_busy = false;
}

// The list is taken by value: the coroutine's frame then owns a copy that lasts through the wait,
// where a reference could dangle.
Sequence NotEnoughSequence(GameObject* notEnough, std::vector<GameObject*> other) {
    co_await Wait(kNotEnoughSeconds);
    Hide(notEnough);
    for (GameObject* o : other) Show(o);
}

}  // namespace WorkshopFlow
