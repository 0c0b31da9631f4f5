#pragma once
// On large screens (1080 pixels high or more) the canvases lay out against
// the display's own resolution instead of their configured reference.
#include <vector>

#include "engine/core/Component.h"

class Canvas;

class UIAdjuster : public Component {
public:
    std::vector<Canvas*> canvases;

    static constexpr int kLargeScreenHeight = 1080;

protected:
    void Start() override;
};
