#pragma once
// The menus' camera over the island: circles the car on show slowly, always
// looking at it. At the low quality it stands still at its first angle and
// its camera keeps one picture (drawn once, shown every frame after), so a
// slow machine pays nothing for the backdrop while the menu is up.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Camera;

class BackdropOrbit : public Component {
public:
    Camera* camera = nullptr;   // on this object
    Vector3 pivot{0, 0, 0};     // what the camera looks at
    float distance = 7;         // from the pivot, on the flat, at the least
    // Metres about the pivot that must fit across the frame (0: none); the
    // camera stands back further where a narrow screen needs it.
    float fit = 0;
    float height = 1;           // above the pivot
    float degreesPerSecond = 6;
    float angle = 0;            // degrees about the pivot, from +z towards +x
    // Where across the screen the pivot shows (0 left edge, 1 right edge):
    // a menu down one side leaves the car the other side. With `frame` (a
    // widget over the part of the screen the menu leaves free) it shows in
    // the middle of that, however wide the screen is.
    float screenX = 0.5f;
    const GameObject* frame = nullptr;
    float frameWidth = 1;  // the frame's share of the screen's width
    // The view is whole (what it shows is built): no picture is kept before.
    bool ready = true;

    // The quality at which the backdrop is a still picture, and below.
    static constexpr int kStillQuality = 0;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Place();
    void FollowFrame();
    int m_drawnFrames = 0;
};
