#pragma once
// An on-screen driving control (a pedal, a steer button, the wheel). The
// controls are widgets, a layer above input; this is all input knows of them:
// while enabled, each is asked once a frame what it adds to the driving axes.
#include "engine/core/Component.h"
#include "engine/input/Input.h"

enum class SteerMode;

class OnScreenControl : public Component {
public:
    using Axes = float[static_cast<int>(DriveAxis::Count)];
    // Called by InputDevices::BeginFrame with the unscaled frame time.
    virtual void AddTo(Axes& axes, SteerMode mode, float dt) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
