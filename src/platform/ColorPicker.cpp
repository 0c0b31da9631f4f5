/*
 * Builds a colour picker from a hue-saturation square, a value slider and a preview swatch, and
 * keeps them in step with one stored colour. Pointer and slider input both go through SetHsv,
 * which stores the colour, refreshes the widgets and raises onColorChanged. SetColor takes a
 * colour from code and refreshes without raising the event. The two pictures are made once and
 * shared by all pickers.
 */
#include "platform/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace {
// The hue-saturation square: follows the pointer while pressed.
class ColorPickerArea : public PointerHandler {
public:
    ColorPicker* picker = nullptr;
    void OnPointerDown(Vector2 n) override { Pick(n); }
    void OnDrag(Vector2 n) override { Pick(n); }

private:
    // The pointer position is used as fractions of the square, x for hue and y for saturation.
    // Clamping keeps a drag beyond the edge at the nearest valid colour, and the value stays as
    // the slider left it.
    void Pick(Vector2 n) { picker->SetHsv(Mathf::Clamp01(n.x), Mathf::Clamp01(n.y), picker->value()); }
};

// A clamped picture of w x h opaque white pixels, to be filled in.
std::shared_ptr<Texture> PickerPicture(const char* name, int w, int h) {
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->wrap = Texture::Wrap::Clamp;
    tex->width = w;
    tex->height = h;
    tex->pixels.assign(static_cast<size_t>(w) * h * 4, 255);
    return tex;
}

std::shared_ptr<Texture> HueSatTexture() {
    // The static pointer keeps the picture alive, because the images are handed just the raw
    // pointer from get().
    static std::shared_ptr<Texture> tex;
    if (tex) return tex;
    const int w = 128, h = 64;
    tex = PickerPicture("ColorPickerHueSat", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampled at pixel centres. Row 0 gets the highest saturation, 1 - 0.5/64 = 0.992, and
            // row 63 the lowest, 0.008, to match a saturation that grows upwards in Pick and in
            // the marker's anchor.
            Color c = HsvToRgb((x + 0.5f) / w, 1 - (y + 0.5f) / h, 1);
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            tex->pixels[i] = static_cast<unsigned char>(c.r * 255 + 0.5f);
            tex->pixels[i + 1] = static_cast<unsigned char>(c.g * 255 + 0.5f);
            tex->pixels[i + 2] = static_cast<unsigned char>(c.b * 255 + 0.5f);
        }
    return tex;
}

// Black to white across, for the value row.
std::shared_ptr<Texture> ValueRamp() {
    static std::shared_ptr<Texture> tex;
    if (tex) return tex;
    tex = PickerPicture("ColorPickerValue", 64, 1);
    // Adding 31 before dividing by 63 rounds to the nearest integer: x = 0 gives 0, x = 32 gives
    // 130 and x = 63 gives 255. Alpha keeps its 255.
    for (int x = 0; x < 64; ++x)
        for (int k = 0; k < 3; ++k) tex->pixels[static_cast<size_t>(x) * 4 + k] = static_cast<unsigned char>((x * 255 + 31) / 63);
    return tex;
}

RectTransform* Rect(GameObject* o, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 size, Vector2 pos = {0, 0}) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return rt;
}
}  // namespace

void ColorPicker::Awake() { Build(); }

void ColorPicker::Build() {
    // The area image doubles as the built flag, so a second call adds no duplicate children.
    if (m_area) return;
    Scene* s = scene();
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>()->sizeDelta = {360, 400};

    GameObject* areaObj = s->CreateObject("HueSaturation", gameObject());
    // Stretched over the parent but 64 shorter and held at the top: at the default 360 x 400 the
    // square is 336 high, leaving room for the 48 high bottom row.
    Rect(areaObj, {0, 0}, {1, 1}, {0.5f, 1}, {0, -64});
    m_area = areaObj->AddComponent<Image>();
    m_area->texture = HueSatTexture().get();
    areaObj->AddComponent<ColorPickerArea>()->picker = this;

    GameObject* markerObj = s->CreateObject("Marker", areaObj);
    Rect(markerObj, {0, 0}, {0, 0}, {0.5f, 0.5f}, {30, 30});
    m_marker = markerObj->AddComponent<Image>();
    m_marker->sprite = "Ring";
    // The marker sits where the user last picked, so it must not catch presses meant for the
    // square.
    m_marker->raycastTarget = false;

    GameObject* sliderObj = s->CreateObject("Value", gameObject());
    Rect(sliderObj, {0, 0}, {1, 0}, {0, 0}, {-76, 48});
    m_valueBack = sliderObj->AddComponent<Image>();
    m_valueBack->texture = ValueRamp().get();
    m_slider = sliderObj->AddComponent<Slider>();
    // Track and fill are clear so that the ramp picture on the same object shows through.
    m_slider->trackColor = Color::Clear();
    m_slider->fillColor = Color::Clear();
    m_slider->onValueChanged.AddListener([this](float v) { SetHsv(m_h, m_s, v); });

    GameObject* swatch = s->CreateObject("Preview", gameObject());
    Rect(swatch, {1, 0}, {1, 0}, {1, 0}, {64, 48});
    m_preview = swatch->AddComponent<Image>();
    m_preview->sprite = "Rounded";
    m_preview->type = Image::Type::Sliced;
    m_preview->raycastTarget = false;
    // Shows a colour set before the widgets existed, which Refresh had skipped then.
    Refresh();
}

void ColorPicker::SetColor(const Color& c) {
    float h = m_h, sat = m_s, v = 0;
    RgbToHsv(c, h, sat, v);
    // Grey has no hue and black no saturation: keep the picker's old ones.
    float d = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    // A grey of 0.5 keeps the old hue but takes saturation 0, while black keeps both, so raising
    // the slider from black brings the former tint back.
    if (d > 0) m_h = h;
    if (v > 0) m_s = sat;
    m_v = v;
    m_color = c;  // exactly what was given, alpha included
    Refresh();
}

void ColorPicker::SetHsv(float h, float s, float v) {
    m_h = Mathf::Clamp01(h);
    m_s = Mathf::Clamp01(s);
    m_v = Mathf::Clamp01(v);
    // The square and slider do not edit alpha, so the current one is carried over.
    m_color = HsvToRgb(m_h, m_s, m_v, m_color.a);
    Refresh();
    onColorChanged.Invoke(m_color);
}

void ColorPicker::Refresh() {
    if (!m_area) return;
    if (auto* rt = m_marker->GetComponent<RectTransform>()) rt->anchorMin = rt->anchorMax = Vector2(m_h, m_s);
    // Setting it without notice matters: the slider's listener calls SetHsv, which would refresh
    // again and raise onColorChanged even for SetColor.
    m_slider->SetValueWithoutNotify(m_v);
    // The value row runs from black to the full colour: a colour's RGB
    // scales with its value, so a fixed black-to-white ramp tinted with the
    // full colour draws it, and a drag never uploads a picture.
    const Color full = HsvToRgb(m_h, m_s, 1);
    m_valueBack->color = Color(full.r, full.g, full.b, 1);
    m_preview->color = Color(Mathf::Clamp01(m_color.r), Mathf::Clamp01(m_color.g), Mathf::Clamp01(m_color.b), 1);
}
