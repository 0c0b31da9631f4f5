#pragma once
// What every workshop of the garage does the same way, written once: the
// camera flights and panel slides, the colour picker, the price labels and
// the confirmation dialog, paying with the not-enough notice, and walking
// the car model's material instances by slot name. The seven workshops stay
// components of their own and call these at their own steps.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sequence.h"

class GameObject;
class Material;
class Text;
class Texture;
class CarsData;
class Varn_PlayerSelection;

namespace WorkshopFlow {

constexpr float kMoveSeconds = 0.5f;       // camera flights, panel slides, list steps
constexpr float kNotEnoughSeconds = 1.5f;  // how long the not-enough notice stays
constexpr float kListStep = 99.0f;         // one thumbnail of a scrolling list

// Null-safe show/hide.
void Show(GameObject* o, bool shown = true);
inline void Hide(GameObject* o) { Show(o, false); }
// A price or balance as plain decimal text.
void SetNumber(Text* text, int64_t value);

// The car on show and its record; null (with a logged error naming the
// workshop) when the garage is not wired or the index is out of range.
GameObject* ShownModel(const Varn_PlayerSelection* selection, const char* who);
int ShownIndex(const Varn_PlayerSelection* selection);
CarsData* Record(int index, const char* who);

// Camera: off with the orbit control and to the marker's local pose, or on
// with it and home (the control runs while the home flight plays). A marker
// with a CloseUp holds the scene's turntable still; any other lets it turn.
void FlyTo(GameObject* camera, GameObject* marker);
void FlyHome(GameObject* camera, GameObject* home);
// Slides the panel's child `child` to the marker's local position.
void Slide(GameObject* panel, int child, GameObject* marker);
// Moves a thumbnail strip along its local Y by dy (from where a step still
// in flight is taking it), or to y.
void StepList(GameObject* list, float dy);
void MoveListTo(GameObject* list, float y);
// Colour picker: put at the marker's local pose at once and shown; its colour.
void PlacePicker(GameObject* picker, GameObject* marker);
void SetPickerColour(GameObject* picker, const Color& c);
Color PickerColour(GameObject* picker);

// The material instances of the active renderers under `model`, renderers
// in hierarchy order, slots in order; fetched afresh on every call.
std::vector<Material*> Materials(GameObject* model);
bool Has(const Material* m, const char* fragment);
// Calls fn for each material whose name contains `fragment`.
void ForEach(GameObject* model, const char* fragment, const std::function<void(Material&)>& fn);

// The two looks of a paintable panel.
void MetallicLook(Material& m, GameObject* model, int index, const Color& tint);
void PlainLook(Material& m, GameObject* model);  // texture and "_Metallic" only
std::shared_ptr<Texture> MetalTexture(GameObject* model, int index);

// Apply: shows the dialog with the price and the balance of the moment.
void OpenConfirmation(GameObject* confirmation, Text* priceText, Text* bankTxt, int32_t price);

// The Yes of every workshop. Keep one per workshop: it refuses a Yes that
// arrives while another is being handled or after the dialog was closed, so
// one dialog pays at most once.
class Purchase {
public:
    // With no price (no part selected) nothing happens. With fewer coins
    // than the price: NotEnough up, `other` hidden, startNotEnough() runs
    // (the workshop's Active). Otherwise the price is taken through the
    // saturating helper and paid() writes, saves and closes.
    void Yes(GameObject* confirmation, std::optional<int32_t> price, GameObject* notEnough,
             const std::vector<GameObject*>& other, const std::function<void()>& startNotEnough,
             const std::function<void()>& paid);
    bool busy() const { return m_busy; }

private:
    bool m_busy = false;
};

// The not-enough timed sequence: waits, hides the notice, shows `other`
// back in order. Workshops await it from their Active().
Sequence NotEnoughSequence(GameObject* notEnough, std::vector<GameObject*> other);

}  // namespace WorkshopFlow
