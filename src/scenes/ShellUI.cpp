/*
 * Builds the pieces the screens share: root canvases, modal dialogs and edge shades on top of the
 * widget kit, and a small set of makers for placing things by hand. Those makers stack up: a
 * button is a panel with a label on it, and both of these start from a bare rectangle. The shade's
 * gradient pictures are made on first use and then found again by name among the Sprites, so all
 * shades running the same way share one.
 */
#include "scenes/ShellUI.h"

#include <cmath>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UI.h"
#include "shell/UIAdjuster.h"

namespace ShellUI {

GameObject* MakeCanvas(Scene& s, const std::string& name, Color background, Canvas** canvasOut) {
    Canvas* canvas = nullptr;
    GameObject* o = ui::Screen(s, name, background, &canvas);
    o->AddComponent<UIAdjuster>()->canvases = {canvas};
    if (canvasOut) *canvasOut = canvas;
    return o;
}

MessageDialog MakeMessageDialog(GameObject* parent, const std::string& name, Vector2 size, const std::string& textName,
                                const std::string& text, const ui::LabelStyle& words) {
    MessageDialog d;
    d.panel = ui::Panel(parent, name, ui::Theme::Get().panel.Tint(kPanel).Sized(size));
    d.panel->GetComponent<Image>()->dimBehind = kModalShade;
    // An invisible sheet over the whole screen under the dialog's own
    // widgets: the menu behind takes no click while it is up.
    ui::Panel(d.panel, "Blocker", ui::PanelStyle{Color(0, 0, 0, 0), "", {10000, 10000}});
    // The words above the buttons' row (72 high, 28 from the edge).
    constexpr float kMargin = 30, kButtons = 72 + 28 + 20;
    d.text = ui::Label(d.panel, textName, text, words);
    // The last margin is 72 + 28 + 20 = 120, which ends the words 20 above the buttons. A 600 x
    // 400 dialog leaves them 540 x 250. Buttons taller than 72 would need a larger kButtons.
    ui::Fill(d.text->gameObject(), {kMargin, kMargin, kMargin, kButtons});
    d.buttons = ui::Row(d.panel, ui::StackStyle{}.Spaced(60).Aligned(ui::Align::Center, ui::Align::End));
    d.buttons->Place(ui::Pin::Bottom, {0, 28});
    return d;
}

namespace {
// White fading from opaque at one end to clear at the other, eased so the
// fade has no visible edge; one picture for each way it runs.
const std::string& ShadeSprite(bool alongX, bool darkFirst) {
    // Static, because the function returns a reference to one of these names.
    static const std::string names[4] = {"BackdropShade_Left", "BackdropShade_Right", "BackdropShade_Top", "BackdropShade_Bottom"};
    // Left 0, Right 1, Top 2, Bottom 3: a shade that runs along x with its dark end last gives 0 +
    // 1, the Right picture. The order of the names must match this sum.
    const std::string& name = names[(alongX ? 0 : 2) + (darkFirst ? 0 : 1)];
    if (Sprites::Has(name)) return name;
    constexpr int kSteps = 128;
    auto tex = std::make_shared<Texture>();
    // One pixel thick is enough, as the picture does not change across the fade and is stretched
    // over the band. Clamping keeps filtering at the ends from mixing the opaque end with the
    // clear one.
    tex->name = name;
    tex->width = alongX ? kSteps : 1;
    tex->height = alongX ? 1 : kSteps;
    tex->wrap = Texture::Wrap::Clamp;
    tex->pixels.resize(kSteps * 4);
    for (int i = 0; i < kSteps; ++i) {
        // The first pixel is the picture's left or top one.
        const float t = (static_cast<float>(i) + 0.5f) / kSteps, k = darkFirst ? 1 - t : t;
        tex->pixels[static_cast<size_t>(i) * 4 + 0] = tex->pixels[static_cast<size_t>(i) * 4 + 1] =
            tex->pixels[static_cast<size_t>(i) * 4 + 2] = 255;
        // k * k * (3 - 2 * k) is flat at both ends. With the dark end first, pixel 32 has k of
        // about 0.746 and gets alpha 214, where a straight fade would give 190.
        tex->pixels[static_cast<size_t>(i) * 4 + 3] = static_cast<unsigned char>(std::lround(255 * k * k * (3 - 2 * k)));
    }
    Sprites::Register(name, std::move(tex));
    return name;
}
}  // namespace

GameObject* BackdropShade(GameObject* parent, ui::Pin side, float thickness, float darkest, float even) {
    GameObject* shade = ui::Fill(ui::Box(parent, "Shade"));
    if (even > 0) {
        auto* all = ui::Fill(ui::Panel(shade, "Even", ui::PanelStyle{Color(0, 0, 0, even), "", {0, 0}}))->GetComponent<Image>();
        all->raycastTarget = false;
    }
    // The fade and the band run on crossed axes: a shade on the left fades along x, while its band
    // stretches along the vertical axis. Hence the swapped axis in the Span call.
    const bool alongX = side == ui::Pin::Left || side == ui::Pin::Right;
    const bool darkFirst = side == ui::Pin::Left || side == ui::Pin::Top;
    GameObject* band = ui::Span(ui::Panel(shade, "Edge", ui::PanelStyle{Color(0, 0, 0, darkest), ShadeSprite(alongX, darkFirst), {0, 0}}),
                                alongX ? ui::Axis::Vertical : ui::Axis::Horizontal, side, thickness);
    band->GetComponent<Image>()->raycastTarget = false;
    return shade;
}

GameObject* MakeRect(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* o = s.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

GameObject* MakePanel(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color color) {
    GameObject* o = MakeRect(s, name, parent, pos, size);
    o->AddComponent<Image>()->color = color;
    return o;
}

Text* MakeLabel(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                const std::string& text, int fontSize, bool bold) {
    GameObject* o = MakeRect(s, name, parent, pos, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = bold;
    // A label lies over its button's face, so it must not catch the click meant for the button.
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                   const std::string& label, Color color, std::function<void()> onClick) {
    GameObject* o = MakePanel(s, name, parent, pos, size, color);
    auto* b = o->AddComponent<Button>();
    // An empty function is left out, since calling one throws std::bad_function_call.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    MakeLabel(s, "Label", o, {0, 0}, size, label, 28, true);
    return b;
}

ui::ButtonStyle ButtonLook(Vector2 size, Color face) { return ui::Theme::Get().button.Face(face).Sized(size); }

}  // namespace ShellUI
