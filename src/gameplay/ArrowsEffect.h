#pragma once
// The parent of arrow strips: each time it is shown it asks its strips to
// freeze (each does so only once).
#include "engine/core/Component.h"

class ArrowsEffect : public Component {
protected:
    void OnEnable() override;
};
