#pragma once
// On a cop level's object: while the level runs, the player's car is the
// police car and wears its light bar and siren (PoliceLights); when the
// level closes they go off again, so free play never shows them.
#include "engine/core/Component.h"

class GamePlayWork;
class PoliceLights;

class PoliceCarSwitch : public Component {
public:
    GamePlayWork* GP = nullptr;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    PoliceLights* m_lights = nullptr;
};
