#include "scenes/ShellUI.h"

#include "engine/core/Scene.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"
#include "shell/UIAdjuster.h"

namespace ShellUI {

GameObject* MakeCanvas(Scene& s, const std::string& name, Color background, Canvas** canvasOut) {
    Canvas* canvas = nullptr;
    GameObject* o = ui::Screen(s, name, background, &canvas);
    o->AddComponent<UIAdjuster>()->canvases = {canvas};
    if (canvasOut) *canvasOut = canvas;
    return o;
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
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                   const std::string& label, Color color, std::function<void()> onClick) {
    GameObject* o = MakePanel(s, name, parent, pos, size, color);
    auto* b = o->AddComponent<Button>();
    if (onClick) b->onClick.AddListener(std::move(onClick));
    MakeLabel(s, "Label", o, {0, 0}, size, label, 28, true);
    return b;
}

}  // namespace ShellUI
