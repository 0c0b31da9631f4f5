#pragma once
// UI widgets as components. Layout is a RectTransform on the same object,
// laid out against its Canvas's reference resolution. The renderer draws
// them; headless runs and scripts use the same objects.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class Texture;

// Rectangle layout relative to the parent rect (the canvas at the root).
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Rectangle in canvas units (origin bottom-left of the canvas).
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
        bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    };
    Rect CanvasRect() const;
    // The same laid out in a canvas of the given size (the canvas's size on
    // the actual screen, see Canvas::CanvasSize). The object's local position
    // moves the rect too, so tweens that move UI objects slide them.
    Rect CanvasRect(Vector2 canvasSize) const;
    // Stretch to fill the parent.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

// Space kept clear inside a rect's edges, in canvas units.
struct UIInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
    static UIInsets All(float v) { return {v, v, v, v}; }
    static UIInsets Sides(float x, float y) { return {x, x, y, y}; }
};

// Root of a UI tree. The scaler matches the reference resolution to the
// screen (match 0 = width, 1 = height).
class Canvas final : public Component {
public:
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    // The part of the screen a notch or rounded corners cover: the canvas's
    // children lay out inside the rest; the canvas's own background fills all.
    UIInsets safeArea;
    // Screen pixels per canvas unit for a screen of the given size.
    float ScaleFactor(float screenW, float screenH) const;
    Vector2 CanvasSize(float screenW, float screenH) const;
    // Screen pixels (origin top-left) to canvas units (origin bottom-left).
    Vector2 ScreenToCanvas(Vector2 screenPixels, float screenW, float screenH) const;

protected:
    void OnEnable() override;  // the scene's interface gets drawn from now on
};

// The component with the extra image/selection logic of all drawn widgets.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

class Text : public Graphic {
public:
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    std::string text;
    int fontSize = 28;
    Anchor alignment = Anchor::MiddleCenter;
    bool bold = false;
    // A rim of this colour round every letter (none while transparent):
    // words over the moving view stay readable over white lines and walls.
    Color outline{0, 0, 0, 0};
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;  // sprite name, resolved by the renderer
    Texture* texture = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // A simple image keeps its picture's proportions, centred in its rect.
    bool preserveAspect = false;
    // A simple image turned anticlockwise about its rect's centre (degrees).
    float rotation = 0;
    // The picture under a simple image's rect turned anticlockwise by this
    // (degrees) about `uvPivot`, which lands on the rect's centre: a map
    // turned with the car and centred on it.
    float uvRotation = 0;
    Vector2 uvPivot{0.5f, 0.5f};
    // A modal dialog's shade over everything drawn before it (none while
    // transparent): what is behind reads as out of reach.
    Color dimBehind{0, 0, 0, 0};

    float fillAmount() const { return m_fill; }
    void SetFillAmount(float v) { m_fill = Mathf::Clamp01(v); }

private:
    float m_fill = 1.0f;
};

// The selected object of the UI (what was last clicked or chosen).
class EventSystem {
public:
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* o);
};

class Selectable : public Component {
public:
    bool interactable = true;
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

class Button : public Selectable {
public:
    Event<> onClick;
    // A click: only when interactable and active. Returns whether it ran.
    bool Press();
};

class Slider : public Selectable {
public:
    float minValue = 0, maxValue = 1;
    // The drawn look: a track, the filled part and a round handle.
    bool drawDefaultLook = true;
    Color trackColor{0.18f, 0.2f, 0.24f, 1.0f};
    Color fillColor{0.25f, 0.65f, 1.0f, 1.0f};
    Color handleColor{0.95f, 0.95f, 0.97f, 1.0f};
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return m_value; }
    float normalizedValue() const { return maxValue > minValue ? (m_value - minValue) / (maxValue - minValue) : 0; }
    // Clamped to [min, max]; fires onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

private:
    float Clamp(float v) const;
    float m_value = 0;
};

// A widget that follows the pointer itself (the colour picker's area, the
// on-screen wheel): positions are 0..1 within its rect, origin bottom-left.
class PointerHandler : public Selectable {
public:
    virtual void OnPointerDown(Vector2 normalized) {}
    virtual void OnDrag(Vector2 normalized) {}
    virtual void OnPointerUp(Vector2 normalized) {}
};

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    bool isOn() const { return m_on; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { m_on = on; }

private:
    bool m_on = false;
};
