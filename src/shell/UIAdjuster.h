#pragma once
// On large screens (1080 pixels high or more) the canvases lay out against
// the display's own resolution instead of their configured reference; a
// window moved to or from such a size follows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Canvas;

class UIAdjuster : public Component {
public:
    std::vector<Canvas*> canvases;

    static constexpr int kLargeScreenHeight = 1080;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Adjust();
    std::vector<Vector2> m_configured;
    int m_w = 0, m_h = 0;
};
