#pragma once
// A game controller for scenario scripts: SDL's virtual joystick, so a
// script's pad presses come through SDL's controller events and the game's
// own controller mapping, as a real pad's would. The script word:
//   pad BUTTON down|up   BUTTON: a b x y back start up down left right lb rb
//   pad AXIS VALUE       AXIS: leftx lefty lefttrigger righttrigger, VALUE -1..1
namespace VirtualPad {
void RegisterScriptCommand();
// Unplugs the virtual pad (InputDevices::Shutdown calls it).
void Detach();
}
