#pragma once
// A volume without gravity: a car inside keeps its momentum and floats on;
// leaving, it falls again.
#include "engine/core/Component.h"

class GravityZone : public Component {
protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SetGravity(Collider& other, bool on);
};
