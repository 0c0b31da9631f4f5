#pragma once
// Menus without a pointer: the arrow keys or a pad's D-pad move a visible
// focus between the buttons, sliders and toggles a click could reach on the
// top-most screen or dialog; Enter or the pad's A presses the focused one
// (flips a toggle); left and right move a focused slider; Escape or the
// pad's B presses the screen's back or close button. Every scene gets it
// once Install() ran: nothing to add per screen.
//
// Which widgets: active, interactable, and on top at their own centre (a
// widget under a dialog is out of reach, as for the mouse). When a panel
// covers other widgets it is a dialog, and the focus stays inside it.
// The back button is the one named `BackBtn`, `Back`, `No`, `Cancel`,
// `Resume`, or starting with `Close` (also `DialogColse`).
// The first move only shows the focus: nothing is pressed by it. From then
// on each screen or dialog that comes up has its first widget focused, and
// when it goes the focus returns to the widget that had it before.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

class Selectable;

// Widgets under an object with this component are left to their own keys
// (the driving HUD, whose arrow keys steer).
class FocusIgnore : public Component {};

class UINavigation : public SceneService {
public:
    explicit UINavigation(Scene& scene) : m_scene(scene) {}
    static UINavigation& Of(Scene& scene);  // created on first use
    static UINavigation* Find(const Scene& scene) { return scene.GetService<UINavigation>(); }

    // Runs every frame on the active scene, before its components update.
    static void Install();
    static void Uninstall();

    // One frame of navigation with this frame's input.
    void Tick();

    // The focused widget's object, and whether the focus is drawn.
    GameObject* focused() const { return m_focused; }
    bool focusVisible() const { return s_keyboardMode && m_focused; }
    // Keys or a pad are in use (until the next mouse press or touch): the
    // focus is drawn, and each new screen gets it at once.
    static bool keyboardMode() { return s_keyboardMode; }
    static void SetKeyboardMode(bool on) { s_keyboardMode = on; }
    // While a control is being rebound the keys are not for the menus.
    static inline bool suspended = false;
    // The widgets the focus can go to now, and the back button among them.
    std::vector<Selectable*> Reachable() const;
    Selectable* BackButton(const std::vector<Selectable*>& reachable) const;
    Selectable* DefaultFocus(const std::vector<Selectable*>& reachable) const;
    void SetFocus(GameObject* o);
    // The widget to focus when the focused one is out of reach: the latest
    // remembered one back in reach, else the screen's first.
    Selectable* Refocus(const std::vector<Selectable*>& reachable);

    void OnObjectDestroyed(GameObject* object) override;

private:
    Scene& m_scene;
    GameObject* m_focused = nullptr;
    // Widgets that lost the focus to a dialog or screen that came up, the
    // latest last: the focus goes back to them as that closes.
    std::vector<GameObject*> m_behind;
    static constexpr size_t kRemembered = 8;
    static bool s_keyboardMode;
};
