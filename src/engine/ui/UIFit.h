#pragma once
// Whether a scene's screens fit a screen of a given shape: every control on
// the screen whole and apart from the others, every text inside its box as
// the font draws it. The screens-fit check runs it for every screen and
// dialog at the phone, monitor and old-screen shapes the game ships for.
#include <string>
#include <vector>

class Scene;

struct UIFitProblem {
    enum class Kind { OffScreen, Overlap, TextOverflow };
    Kind kind;
    std::string what;  // the objects' paths and their rects, for the log
};

// Problems of the UI as laid out on a screen of w x h pixels. Only controls
// a click can reach count (a modal sheet over the driving screen hides the
// buttons under it, a list slid wholly off screen is away); text is
// measured at the size it is drawn.
std::vector<UIFitProblem> CheckUIFit(const Scene& scene, float screenW, float screenH);
