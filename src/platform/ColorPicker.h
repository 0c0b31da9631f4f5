#pragma once
// The colour picker control of the workshops: a hue-saturation area (hue
// across, saturation up), a value slider under it and a swatch of the
// result. The game reads and sets its colour as four floats 0..1; the alpha
// it was given is kept, since the picker has no alpha control of its own.
// Put it on an object with a RectTransform; it builds its widgets inside.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class Image;
class Slider;
class Texture;

class ColorPicker : public Component {
public:
    Color color() const { return m_color; }
    void SetColor(const Color& c);  // does not raise onColorChanged
    Event<Color> onColorChanged;    // the player moved a control

    float hue() const { return m_h; }
    float saturation() const { return m_s; }
    float value() const { return m_v; }
    // What the area and slider call; raises onColorChanged.
    void SetHsv(float h, float s, float v);

    Image* area() const { return m_area; }
    Slider* valueSlider() const { return m_slider; }
    Image* preview() const { return m_preview; }

    void Awake() override;

private:
    void Build();
    void Refresh();
    Color m_color{1, 1, 1, 1};
    float m_h = 0, m_s = 0, m_v = 1;
    Image* m_area = nullptr;
    Image* m_marker = nullptr;
    Image* m_valueBack = nullptr;
    Slider* m_slider = nullptr;
    Image* m_preview = nullptr;
};

// HSV (all 0..1) and RGB conversions of the picker.
