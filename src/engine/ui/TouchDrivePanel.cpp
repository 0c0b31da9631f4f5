/*
 * Builds the on-screen driving controls as ordinary UI objects, then keeps them in step with the
 * steering mode. Build creates the tree and stores the controls in the panel's public fields. From
 * then on Apply, run on enable and on every Update, switches objects on or off and tints their
 * images. It reads no touches itself: the pressed and grabbed states come from the controls, which
 * refresh them when they are polled.
 */
#include "engine/ui/TouchDrivePanel.h"

#include "engine/core/Scene.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/TouchDriveButton.h"
#include "engine/ui/TouchSteeringWheel.h"
#include "engine/ui/UI.h"

namespace {
GameObject* Control(Scene& s, const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    const std::string& label) {
    GameObject* o = s.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // Both anchors sit on one point, so the parent's size drops out and sizeDelta is the control's
    // whole size. With the default centre pivot, "Gas" at x -110 and 150 wide covers 185 to 35
    // units left of the parent's right edge.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    o->AddComponent<Image>();
    GameObject* l = s.CreateObject("Label", o);
    l->AddComponent<RectTransform>()->Stretch();
    auto* t = l->AddComponent<Text>();
    t->text = label;
    t->bold = true;
    // The label covers the whole control and is drawn over it, so as a raycast target it would be
    // hit in place of the control's own object.
    t->raycastTarget = false;
    return o;
}

TouchDriveButton* Pedal(Scene& s, const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                        const std::string& label, DriveAxis axis, float value) {
    auto* b = Control(s, name, parent, anchor, pos, size, label)->AddComponent<TouchDriveButton>();
    b->axis = axis;
    b->value = value;
    return b;
}
}  // namespace

TouchDrivePanel* TouchDrivePanel::Build(Scene& s, GameObject* parent, const TouchPedalLabels& labels) {
    GameObject* root = s.CreateObject("TouchControls", parent);
    root->AddComponent<RectTransform>()->Stretch();
    auto* panel = root->AddComponent<TouchDrivePanel>();
    const Vector2 right(1, 0), left(0, 0);
    panel->pedals = {Pedal(s, "Gas", root, right, {-110, 150}, {150, 220}, labels.gas, DriveAxis::Throttle, 1),
                     Pedal(s, "Brake", root, right, {-280, 120}, {150, 160}, labels.brake, DriveAxis::Brake, 1),
                     Pedal(s, "Handbrake", root, right, {-280, 270}, {150, 100}, labels.handbrake, DriveAxis::Handbrake, 1)};
    panel->steerButtons = {Pedal(s, "SteerLeft", root, left, {110, 130}, {170, 170}, "<", DriveAxis::Steer, -1),
                           Pedal(s, "SteerRight", root, left, {300, 130}, {170, 170}, ">", DriveAxis::Steer, 1)};
    panel->wheel = Control(s, "SteeringWheel", root, left, {210, 180}, {300, 300}, "")->AddComponent<TouchSteeringWheel>();
    return panel;
}

void TouchDrivePanel::OnEnable() { Apply(); }

void TouchDrivePanel::Update() { Apply(); }

void TouchDrivePanel::Apply() {
    const SteerMode mode = InputDevices::CurrentSteerMode();
    // Compares before calling SetActive, so the per-frame call touches an object only when the
    // mode has really changed.
    for (auto* b : steerButtons)
        if (b && b->gameObject()->activeSelf() != (mode == SteerMode::Buttons)) b->gameObject()->SetActive(mode == SteerMode::Buttons);
    if (wheel && wheel->gameObject()->activeSelf() != (mode == SteerMode::Wheel))
        wheel->gameObject()->SetActive(mode == SteerMode::Wheel);
    auto look = [&](Component* c, bool pressed) {
        if (auto* img = c->GetComponent<Image>()) img->color = pressed ? held : idle;
    };
    for (auto* b : pedals)
        if (b) look(b, b->isPressed());
    for (auto* b : steerButtons)
        if (b) look(b, b->isPressed());
    if (wheel) look(wheel, wheel->grabbed());
}
