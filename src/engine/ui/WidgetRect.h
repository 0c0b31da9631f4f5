#pragma once
// Where a widget is for input: its rectangle and a screen point (pixels,
// origin top-left) in its root canvas's units for the current screen size,
// the way the UI lays out and hit-tests. Used by the on-screen controls and
// the scripts' taps.
#include "engine/core/Math.h"
#include "engine/input/InputDevices.h"

class Canvas;
class GameObject;

namespace ui {
// False without a canvas above the widget or a RectTransform on it.
bool WidgetRect(const GameObject& widget, Rect2& rect, const Canvas*& canvas);
Vector2 ScreenToCanvas(Vector2 screenPixels, const Canvas& canvas);
}  // namespace ui
