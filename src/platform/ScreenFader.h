#pragma once
// The screen fader: covers the screen with a colour (fade out) and uncovers
// it again (fade in), each over a given time. Both calls return at once; the
// fade runs on real time, so it also finishes while the game is paused. The
// cover sits on its own canvas above every other and swallows clicks while it
// shows.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Image;

class ScreenFader : public Component {
public:
    Color fadeColor{0, 0, 0, 1};
    int sortingOrder = 30000;

    // The scene's fader: the last one that woke up and is still there.
    static ScreenFader* Instance();

    void FadeOut(float seconds);  // to fully covered
    void FadeIn(float seconds);   // to fully clear
    void SetAlpha(float alpha);   // at once
    float alpha() const { return m_alpha; }
    bool fading() const { return m_alpha != m_target; }
    Image* cover() const { return m_cover; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartFade(float target, float seconds);
    void Apply();
    Image* m_cover = nullptr;
    float m_alpha = 0;
    float m_target = 0;
    float m_rate = 0;  // alpha per second; 0 jumps
};
