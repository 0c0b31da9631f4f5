#pragma once
// Tells its listeners when its object is shown or hidden. The level content
// uses it to start the first level's tutorial afresh each time that level
// is shown, and to take its messages off the screen when the level goes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class ActivationEvents : public Component {
public:
    Event<> onShown;
    Event<> onHidden;

protected:
    void OnEnable() override { onShown.Invoke(); }
    void OnDisable() override { onHidden.Invoke(); }
};
