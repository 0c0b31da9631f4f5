#pragma once
// Pointer input for the UI (mouse or first touch, and every further finger
// on its own): a press picks the topmost
// raycast target and the selectable above it; sliders and pointer handlers
// follow the drag; a button clicks when released over itself. The windowed
// run calls Process once per frame after reading the devices; headless runs
// press buttons by path instead.
#include <map>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

class Selectable;

class UIInputModule : public SceneService {
public:
    explicit UIInputModule(Scene& scene) : m_scene(scene) {}
    static UIInputModule& Of(Scene& scene);  // created on first use
    static UIInputModule* Find(const Scene& scene) { return scene.GetService<UIInputModule>(); }

    // Reads Input's pointer state for a screen of w x h pixels.
    void Process(float screenW, float screenH);

    // The widget a press is held on (drawn pressed), if any.
    GameObject* pressedObject() const { return m_pressed; }
    // True from a press that landed on the UI until its release: camera
    // controls ignore such drags.
    bool pointerCaptured() const { return m_captured; }
    // The pointer is over a raycast target now.
    bool pointerOverUI() const { return m_over; }

    void OnObjectDestroyed(GameObject* object) override;

private:
    GameObject* Press(Vector2 p, float w, float h, GameObject* hit);
    void Drag(GameObject* o, Vector2 p, float w, float h);
    void Release(GameObject* o, Vector2 p, float w, float h, GameObject* hit);
    Scene& m_scene;
    std::map<int, GameObject*> m_touchPressed;  // fingers after the first
    GameObject* m_pressed = nullptr;  // object of the pressed selectable
    bool m_captured = false;
    bool m_over = false;
};
