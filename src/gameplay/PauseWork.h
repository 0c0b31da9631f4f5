#pragma once
// The pause menu's settings page: steering by on-screen buttons, tilt or
// wheel; automatic or manual gears (manual shows the on-screen shift
// buttons); kilometres or miles for the drive's statistics; and the coin and
// gem balances. Choices take effect at once and hold for the run. The
// steering and unit choices are also the preferences "SteeringMode" (0
// buttons, 1 tilt, 2 wheel) and "SpeedUnits" (0 km, 1 miles) that the
// desktop settings screen shows, so a choice made in either place shows in
// the other.
#include <string>

#include "engine/core/Component.h"

class Text;

class PauseWork : public Component {
public:
    std::string Enabled, Disabled;  // sprites of a selected / unselected option
    GameObject* btn = nullptr;
    GameObject* steer = nullptr;
    GameObject* accel = nullptr;
    Text* coins = nullptr;
    Text* Gems = nullptr;
    Text* TotalDist = nullptr;
    Text* DriftDist = nullptr;
    Text* JumpDist = nullptr;
    GameObject* KMbtn = nullptr;
    GameObject* MIbtn = nullptr;
    std::string KMSPrite, MISprite;
    GameObject* GearUp = nullptr;
    GameObject* GearDown = nullptr;
    std::string enableGear, disableGear;
    GameObject* AutoBtn = nullptr;
    GameObject* ManualBtn = nullptr;

    static constexpr const char* kSteeringPref = "SteeringMode";
    static constexpr const char* kUnitsPref = "SpeedUnits";
    static constexpr const char* kMapPref = "MapHeadingUp";
    // The minimap's two ways: north up, or turned with the car.
    GameObject* NorthUpBtn = nullptr;
    GameObject* HeadingUpBtn = nullptr;
    static bool MapHeadingUp();
    // The ghost of a level's best run, shown or not (the pref "Ghosts").
    GameObject* GhostOnBtn = nullptr;
    GameObject* GhostOffBtn = nullptr;

    // Buttons.
    void BtnCntrol();
    void TiltCntrl();
    void SteeringCntrl();
    void AutoGear();
    void ManualGear();
    void KM();
    void MI();
    void NorthUp();
    void HeadingUp();
    void GhostsOn();
    void GhostsOff();
    void UpdateCurrency();

    // The stored steering and unit preferences, where they exist, become the
    // run's settings (the scene calls this when it is built).
    static void AdoptPrefs();
    // The page shows the run's current choices (its first showing).
    void ShowCurrentChoices();

    // Figures as the page writes them.
    static std::string Kilometres(float metres);
    static std::string Miles(float metres);

protected:
    void OnEnable() override;

private:
    void SteeringImages(bool buttons, bool tilt, bool wheel);
    void GearImages(bool automatic);
    void UnitImages(bool km);
    void MapImages(bool headingUp);
    void GhostImages(bool on);
    bool m_started = false;
};
