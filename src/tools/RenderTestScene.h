#pragma once
// Two scenes for checking the look of the game by eye and by screenshot
// tests: "RenderTest" (a car made of the game's named materials on a road,
// with the metallic finishes and decals on show) and "UITest" (text, a bar
// filled to 0.5, a button, a slider and the colour picker).
#include "engine/core/Math.h"

void RegisterTestScenes();

// Where the scenes put the things the screenshot tests look at.
namespace TestSceneLayout {
// RenderTest
constexpr Color kBodyColor{0.78f, 0.06f, 0.06f, 1.0f};
constexpr Color kGlowColor{0.1f, 0.9f, 1.0f, 1.0f};
inline const Vector3 kBodySidePoint{0.905f, 0.72f, -0.62f};  // painted body, clear of the decal
inline const Vector3 kHoodPoint{0.0f, 0.875f, 1.45f};         // metallic hood
inline const Vector3 kGlowPoint{1.0f, 0.02f, 0.6f};           // underglow pool on the road
// UITest: canvas 1280x720, origin bottom-left.
constexpr float kBarX = 140, kBarY = 420, kBarW = 400, kBarH = 36;
constexpr Color kBarFill{0.2f, 0.8f, 0.3f, 1.0f};
constexpr Color kBarBack{0.15f, 0.15f, 0.18f, 1.0f};
constexpr Color kUIBackground{0.09f, 0.1f, 0.13f, 1.0f};
}  // namespace TestSceneLayout
