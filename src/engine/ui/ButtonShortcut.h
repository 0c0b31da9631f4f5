#pragma once
// A driving action that presses a button of the driving screen: the bound
// key or pad control does what a tap on the button does, and only while the
// button is there to tap (active, interactable) and the game is not paused.
#include "engine/core/Component.h"
#include "engine/input/Input.h"

class ButtonShortcut : public Component {
public:
    DriveButton action = DriveButton::Count;

protected:
    void Update() override;
};
