#pragma once
// One arrow strip: its material's picture scrolls for ever, and a while after
// its ArrowsEffect first shows it, the strip's bent meshes are frozen into
// static geometry (the benders, the generator and its spline are removed).
#include <memory>

#include "engine/core/Component.h"

class Material;

class MoveMat : public Component {
public:
    std::shared_ptr<Material> Mat;
    float Speed = 2;     // texture offset units per second
    float delay = 3;     // game seconds before the freeze
    bool firstTime = false;  // the freeze has been scheduled

    // Schedules the freeze, once per lifetime.
    void StartFreeze();
    bool frozen() const { return m_frozen; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    Sequence Freeze();
    void FreezeNow();
    bool m_frozen = false;
};
