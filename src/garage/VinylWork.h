#pragma once
// Part of a car model's look configuration: its vinyl decals and the
// underglow light object that a bought underglow switches on.
#include "engine/core/Component.h"
#include "garage/Vinyls.h"

class VinylWork : public Component {
public:
    Vinyls CarVinyls;
    GameObject* LED = nullptr;
};
