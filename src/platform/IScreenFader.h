#pragma once
// What the game asks of a screen fader: cover the screen over a time, and
// uncover it over a time. Both return at once and run on their own, in real
// time, so a fade also finishes while the game is paused.
class IScreenFader {
public:
    virtual ~IScreenFader() = default;
    virtual void FadeOut(float seconds) = 0;  // to covered
    virtual void FadeIn(float seconds) = 0;   // back to uncovered
    // 0 uncovered .. 1 covered, as drawn now.
    virtual float Coverage() const = 0;
};
