#pragma once
// The HUD's touch driving controls as one group: pedals and handbrake on the
// right, steer buttons or the steering wheel on the left. It shows the steer
// buttons only in the on-screen-buttons steering mode and the wheel only in
// the wheel mode (tilt needs neither), following the mode as it changes, and
// lights up whatever is held.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Scene;
class TouchDriveButton;
class TouchSteeringWheel;

struct TouchPedalLabels {
    std::string gas = "GAS", brake = "BRAKE", handbrake = "HB";
};

class TouchDrivePanel : public Component {
public:
    std::vector<TouchDriveButton*> pedals;       // throttle, brake, handbrake
    std::vector<TouchDriveButton*> steerButtons;  // left, right
    TouchSteeringWheel* wheel = nullptr;
    Color idle{1, 1, 1, 0.28f}, held{1, 1, 1, 0.6f};

    // The default layout under `parent` (a canvas, or a stretched panel in
    // one): objects "Gas", "Brake", "Handbrake", "SteerLeft", "SteerRight",
    // "SteeringWheel" under a "TouchControls" object, which carries the panel.
    // The pedals read `labels` (the game's words for them).
    static TouchDrivePanel* Build(Scene& scene, GameObject* parent, const TouchPedalLabels& labels = {});

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
};
