#pragma once
// What the game's screens share on top of the widget kit: a full-screen
// canvas that follows large screens, and a message dialog with its words
// above a row of buttons.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UIKit.h"

class Scene;
class GameObject;
class Canvas;
class Text;
class Button;

namespace ShellUI {

// A root canvas with a full-screen background and a UIAdjuster for itself.
GameObject* MakeCanvas(Scene& s, const std::string& name, Color background, Canvas** canvasOut = nullptr);

// A dialog centred on its parent that shuts off the screen behind it: its
// words fill it above a row of buttons along its bottom edge (add the
// buttons to `buttons`).
struct MessageDialog {
    GameObject* panel;
    Text* text;
    ui::Stack* buttons;
};
MessageDialog MakeMessageDialog(GameObject* parent, const std::string& name, Vector2 size, const std::string& textName,
                                const std::string& text, const ui::LabelStyle& words);

// A shade over the island backdrop that keeps the menu's words readable:
// darkest along one edge of its parent (`side`: Left, Right, Top or
// Bottom), fading out `thickness` canvas units in; the whole parent at
// `even` besides (0: none). Takes no clicks.
GameObject* BackdropShade(GameObject* parent, ui::Pin side, float thickness, float darkest, float even = 0);

// Hand placement at a position from the parent's centre, for a test's own
// small screens; the game's screens are built with the kit.
GameObject* MakeRect(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size);
GameObject* MakePanel(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color color);
Text* MakeLabel(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                const std::string& text, int fontSize, bool bold = false);
Button* MakeButton(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                   const std::string& label, Color color, std::function<void()> onClick);

// The shell screens' buttons: the theme's, in a given size and face.
ui::ButtonStyle ButtonLook(Vector2 size, Color face);

inline constexpr Color kBackground{0.07f, 0.08f, 0.10f, 1};
inline constexpr Color kPanel{0.14f, 0.15f, 0.19f, 1};
// The shade a modal dialog lays over the screen behind it.
inline constexpr Color kModalShade{0, 0, 0, 0.6f};
inline constexpr Color kAccent{0.95f, 0.55f, 0.12f, 1};
inline constexpr Color kQuiet{0.26f, 0.28f, 0.34f, 1};

}  // namespace ShellUI
