#pragma once
// Hands the platform's ScreenFader to the game as an IScreenFader. Sits on
// the fader's own object.
#include "engine/core/Component.h"
#include "platform/IScreenFader.h"
#include "platform/ScreenFader.h"

class ScreenFaderLink : public Component, public IScreenFader {
public:
    ScreenFader* fader = nullptr;

    void FadeOut(float seconds) override {
        if (fader) fader->FadeOut(seconds);
    }
    void FadeIn(float seconds) override {
        if (fader) fader->FadeIn(seconds);
    }
    float Coverage() const override { return fader ? fader->alpha() : 0.0f; }
};
