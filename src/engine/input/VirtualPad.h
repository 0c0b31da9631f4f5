#pragma once
// A game controller for scenario scripts: SDL's virtual joystick, so a
// script's pad presses come through SDL's controller events and the game's
// own controller mapping, as a real pad's would. The script word `pad`:
//   pad BUTTON down|up   BUTTON: a b x y back start up down left right lb rb
//   pad AXIS VALUE       AXIS: leftx lefty lefttrigger righttrigger, VALUE -1..1
#include <string>

namespace VirtualPad {
// Presses or releases a button, or moves an axis, plugging the pad in on
// first use. False with error filled (empty for a value that is neither
// down nor up).
bool Act(const std::string& control, const std::string& value, std::string& error);
// Unplugs the virtual pad (InputDevices::Shutdown calls it).
void Detach();
}
