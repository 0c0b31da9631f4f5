#pragma once
// Small builders for the start-up screens' UI: a full-screen canvas, panels,
// labels and buttons with a text label as child "Label".
#include <functional>
#include <string>

#include "engine/core/Math.h"

class Scene;
class GameObject;
class Canvas;
class Text;
class Button;

namespace ShellUI {

// A root canvas with a full-screen background and a UIAdjuster for itself.
GameObject* MakeCanvas(Scene& s, const std::string& name, Color background, Canvas** canvasOut = nullptr);
GameObject* MakeRect(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size);
GameObject* MakePanel(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color color);
Text* MakeLabel(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                const std::string& text, int fontSize, bool bold = false);
Button* MakeButton(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                   const std::string& label, Color color, std::function<void()> onClick);

inline constexpr Color kBackground{0.07f, 0.08f, 0.10f, 1};
inline constexpr Color kPanel{0.14f, 0.15f, 0.19f, 1};
inline constexpr Color kAccent{0.95f, 0.55f, 0.12f, 1};
inline constexpr Color kQuiet{0.26f, 0.28f, 0.34f, 1};

}  // namespace ShellUI
