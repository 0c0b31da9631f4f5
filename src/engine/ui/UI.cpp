/*
 * Holds the layout arithmetic and the state changes behind the widgets. A RectTransform finds its
 * rectangle by walking up to its canvas, in canvas units with y upwards; the Canvas converts
 * between those units and screen pixels through one scale factor. The interactive widgets store
 * their new state first and then fire their event, so listeners read the current value.
 */
#include "engine/ui/UI.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UIDraw.h"

RectTransform::Rect RectTransform::CanvasRect() const {
    Canvas* canvas = GetComponentInParent<Canvas>();
    return CanvasRect(canvas ? canvas->referenceResolution : Vector2(1280, 720));
}

RectTransform::Rect RectTransform::CanvasRect(Vector2 canvasSize) const {
    Rect parentRect;
    GameObject* p = gameObject()->parent();
    RectTransform* prt = p ? p->GetComponent<RectTransform>() : nullptr;
    // A canvas fills the given size whatever its own anchors or parent say, which also ends the
    // recursion for everything below it.
    if (GetComponent<Canvas>()) return {0, 0, canvasSize.x, canvasSize.y};
    if (Canvas* parentCanvas = p ? p->GetComponent<Canvas>() : nullptr) {
        // Only direct children of the canvas subtract the safe area; deeper objects get it through
        // their parent's rect, so it is not applied twice.
        const UIInsets& safe = parentCanvas->safeArea;
        parentRect = {safe.left, safe.bottom, canvasSize.x - safe.left - safe.right, canvasSize.y - safe.bottom - safe.top};
    } else if (prt) {
        parentRect = prt->CanvasRect(canvasSize);
    } else {
        parentRect = {0, 0, canvasSize.x, canvasSize.y};
    }
    float minX = parentRect.x + parentRect.w * anchorMin.x;
    float maxX = parentRect.x + parentRect.w * anchorMax.x;
    float minY = parentRect.y + parentRect.h * anchorMin.y;
    float maxY = parentRect.y + parentRect.h * anchorMax.y;
    // sizeDelta is added to the span between the anchors: stretched over a parent 1280 wide, a
    // sizeDelta of -40 gives 1240.
    float w = (maxX - minX) + sizeDelta.x;
    float h = (maxY - minY) + sizeDelta.y;
    const Vector3& local = gameObject()->transform().localPosition();
    float cx = minX + (maxX - minX) * pivot.x + anchoredPosition.x + local.x;
    float cy = minY + (maxY - minY) * pivot.y + anchoredPosition.y + local.y;
    return {cx - w * pivot.x, cy - h * pivot.y, w, h};
}

void Canvas::OnEnable() { DrawCanvasesOf(*scene()); }

float Canvas::ScaleFactor(float screenW, float screenH) const {
    // Blends the two ratios as logarithms, so doubling and halving cancel out at a match of 0.5. A
    // 2560x720 screen against 1280x720 has lw = 1 and lh = 0, giving 2^0.5, about 1.41.
    float lw = std::log2(screenW / referenceResolution.x);
    float lh = std::log2(screenH / referenceResolution.y);
    return std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
}

Vector2 Canvas::CanvasSize(float screenW, float screenH) const {
    float s = ScaleFactor(screenW, screenH);
    return {screenW / s, screenH / s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 px, float screenW, float screenH) const {
    float s = ScaleFactor(screenW, screenH);
    return {px.x / s, (screenH - px.y) / s};
}

GameObject* EventSystem::currentSelectedGameObject() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->selectedObject : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* o) {
    if (Scene* s = SceneManager::GetActiveScene()) s->selectedObject = o;
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    // Selected before onClick runs, so a handler that selects something else has the last word.
    EventSystem::SetSelectedGameObject(gameObject());
    AudioFx::Play("ui_click");
    onClick.Invoke();
    return true;
}

float Slider::Clamp(float v) const {
    v = Mathf::Clamp(v, minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    // An unchanged value fires nothing, so a listener that writes the same value back does not
    // loop.
    if (v == m_value) return;
    m_value = v;
    onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) { m_value = Clamp(v); }

void Toggle::SetIsOn(bool on) {
    if (on == m_on) return;
    m_on = on;
    onValueChanged.Invoke(on);
}
