#pragma once
// A speed camera over the road. Passed fast enough, it stops the game on its
// result screen with the reward to collect (GamePlayWork::GiveReward pays
// it); passed too slowly, a panel slides in telling the required and the
// captured speed, then slides out again.
#include "engine/core/Component.h"

class GamePlayWork;
class Text;
class VehicleController;

class SpeedTrap : public Component {
public:
    int speed = 0;   // km/h required
    int Reward = 0;  // coins for passing fast enough
    GameObject* screen = nullptr;
    GamePlayWork* GP = nullptr;
    Text* RewardTxt = nullptr;
    GameObject* TooSlow = nullptr;
    Text* Title = nullptr;
    GameObject* ToPos = nullptr;
    GameObject* FromPos = nullptr;

    // A car drove through the trap.
    void Passed(VehicleController& car);

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnDisable() override;

private:
    Sequence ChangeText();
    float PlayerSpeed() const;
    int m_running = 0;  // too-slow sequences under way
};
