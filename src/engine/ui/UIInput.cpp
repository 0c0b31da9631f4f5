/*
 * Turns the pointer and extra touches into presses, drags, releases and clicks on scene widgets.
 * Process runs the frame: it raycasts under the pointer, then hands the hit to Press, Drag or
 * Release, and does the same for each further finger. The widget chosen at press time is
 * remembered, so later drags go to it even when the finger has left its rect. Normalized converts
 * screen points into the widget's own 0..1 space for all three steps.
 */
#include "engine/ui/UIInput.h"

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDraw.h"

UIInputModule& UIInputModule::Of(Scene& scene) {
    if (auto* m = scene.GetService<UIInputModule>()) return *m;
    return *scene.AddService<UIInputModule>(scene);
}

namespace {
// The nearest object with an enabled selectable decides. If that one is not interactable the
// result is null instead of a search further up, so a greyed-out button does not pass its press to
// a selectable parent.
Selectable* SelectableAbove(GameObject* o) {
    for (; o; o = o->parent()) {
        for (auto* s : o->GetComponents<Selectable>())
            if (s->enabled()) return s->IsInteractable() ? s : nullptr;
    }
    return nullptr;
}

// Keeps overwriting the result while climbing, so with nested canvases the outermost one wins.
Canvas* RootCanvas(GameObject* o) {
    Canvas* root = nullptr;
    for (; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

// Pointer position within the object's rect, 0..1 from the bottom-left.
Vector2 Normalized(GameObject* o, Vector2 pointer, float w, float h, RectTransform::Rect* rect = nullptr) {
    Canvas* canvas = RootCanvas(o);
    auto* rt = o->GetComponent<RectTransform>();
    if (!canvas || !rt) return {0, 0};
    RectTransform::Rect r = rt->CanvasRect(canvas->CanvasSize(w, h));
    if (rect) *rect = r;
    Vector2 p = canvas->ScreenToCanvas(pointer, w, h);
    return {r.w > 0 ? (p.x - r.x) / r.w : 0, r.h > 0 ? (p.y - r.y) / r.h : 0};
}

void DragSlider(Slider& s, Vector2 n, const RectTransform::Rect& r) {
    // The handle's travel is inset by half its size (the drawn look's knob).
    float inset = s.drawDefaultLook && r.w > r.h ? r.h / 2 / r.w : 0;
    // For a 200 x 20 slider the inset is 10 / 200 = 0.05, so n.x = 0.275 gives (0.275 - 0.05) /
    // 0.9 = 0.25, a quarter of the value range. Positions past either end are clamped.
    float t = inset < 0.5f ? (n.x - inset) / (1 - 2 * inset) : 0.5f;
    s.SetValue(s.minValue + (s.maxValue - s.minValue) * Mathf::Clamp01(t));
}
}  // namespace

GameObject* UIInputModule::Press(Vector2 p, float w, float h, GameObject* hit) {
    Selectable* sel = hit ? SelectableAbove(hit) : nullptr;
    if (!sel) return nullptr;
    GameObject* o = sel->gameObject();
    RectTransform::Rect r;
    Vector2 n = Normalized(o, p, w, h, &r);
    // Pressing a button leaves the current selection as it was; other selectables take it.
    if (!dynamic_cast<Button*>(sel)) EventSystem::SetSelectedGameObject(o);
    if (auto* s = dynamic_cast<Slider*>(sel)) DragSlider(*s, n, r);
    if (auto* ph = dynamic_cast<PointerHandler*>(sel)) ph->OnPointerDown(n);
    return o;
}

void UIInputModule::Drag(GameObject* o, Vector2 p, float w, float h) {
    RectTransform::Rect r;
    Vector2 n = Normalized(o, p, w, h, &r);
    if (auto* s = o->GetComponent<Slider>(); s && s->IsInteractable()) DragSlider(*s, n, r);
    if (auto* ph = o->GetComponent<PointerHandler>(); ph && ph->IsInteractable()) ph->OnDrag(n);
}

void UIInputModule::Release(GameObject* o, Vector2 p, float w, float h, GameObject* hit) {
    Vector2 n = Normalized(o, p, w, h);
    bool inside = n.x >= 0 && n.x <= 1 && n.y >= 0 && n.y <= 1;
    if (auto* ph = o->GetComponent<PointerHandler>(); ph && ph->IsInteractable()) ph->OnPointerUp(n);
    // A click needs the release over the same widget, and nothing above it.
    Selectable* above = hit ? SelectableAbove(hit) : nullptr;
    if (!inside || !above || above->gameObject() != o) return;
    if (auto* b = o->GetComponent<Button>()) b->Press();
    else if (auto* t = o->GetComponent<Toggle>(); t && t->IsInteractable()) t->SetIsOn(!t->isOn());
}

void UIInputModule::Process(float w, float h) {
    Vector2 p = Input::pointerPosition;
    GameObject* hit = UIRaycast(m_scene, p, w, h);
    m_over = hit != nullptr;

    if (Input::pointerPressedThisFrame) {
        m_captured = hit != nullptr;
        m_pressed = Press(p, w, h, hit);
    } else if (Input::pointerDown && m_pressed) {
        Drag(m_pressed, p, w, h);
    }
    // Not chained to the press above with else, so a press and release within one frame still
    // click. The second condition ends a press whose release flag was not seen.
    if (Input::pointerReleasedThisFrame || (!Input::pointerDown && m_pressed)) {
        if (GameObject* o = m_pressed) {
            // Cleared first, so pressedObject() is already null while click handlers run.
            m_pressed = nullptr;
            Release(o, p, w, h, hit);
        }
        m_captured = false;
    }

    // The finger SDL turns into the mouse is the pointer; the others press
    // widgets of their own, so a button can be tapped while another finger
    // holds a pedal, also after the first finger has lifted.
    std::map<int, GameObject*> still;
    for (const Touch& t : Input::touches) {
        if (t.pointer) continue;
        auto it = m_touchPressed.find(t.id);
        GameObject* held = it != m_touchPressed.end() ? it->second : nullptr;
        // A finger that began on nothing is stored with null, so sliding onto a widget later does
        // not press it.
        if (t.phase == Touch::Phase::Began && it == m_touchPressed.end()) {
            still[t.id] = Press(t.position, w, h, UIRaycast(m_scene, t.position, w, h));
        } else if (t.phase == Touch::Phase::Ended) {
            if (held) Release(held, t.position, w, h, UIRaycast(m_scene, t.position, w, h));
        } else if (it != m_touchPressed.end()) {
            if (held) Drag(held, t.position, w, h);
            still[t.id] = held;
        }
    }
    // Fingers no longer listed in Input::touches are dropped here without a Release, hence without
    // a click.
    m_touchPressed = std::move(still);
}

void UIInputModule::OnObjectDestroyed(GameObject* object) {
    if (m_pressed == object) m_pressed = nullptr;
    // The entry stays with a null object, so the finger remains known.
    for (auto& [id, o] : m_touchPressed)
        if (o == object) o = nullptr;
}
