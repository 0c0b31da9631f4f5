/*
 * Each choice handler writes the shared settings first, then updates the option sprites so that
 * the selected one is lit. Steering, unit and map handlers also store a preference, which
 * AdoptPrefs turns back into settings. The settings live in VehicleSettings, GameManager,
 * GhostRace and a file-level map flag, not in the page, so ShowCurrentChoices can rebuild the
 * sprites from them. UpdateCurrency refreshes the balances and distances, which follow the unit
 * flags.
 */
#include "gameplay/PauseWork.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/UI.h"
#include "gameplay/GhostRace.h"
#include "platform/vehicle/VehicleSettings.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"

namespace {

void SetSprite(GameObject* o, const std::string& sprite) {
    if (Image* img = o ? o->GetComponent<Image>() : nullptr) img->sprite = sprite;
}

// A figure's unit picture is the first child of its text object.
void SetUnitImage(Text* t, const std::string& sprite) {
    if (t) SetSprite(t->gameObject()->GetChild(0), sprite);
}

// General decimal form with up to `digits` significant digits, exponents as
// "1E-05".
std::string General(double v, int digits) {
    // Ample room: at the 15 digits used at most, sign, point and exponent add only a few
    // characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    std::string s(buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// These numbers are what the steering preference stores, so changing one would change the meaning
// of choices already saved.
enum SteerPref { kButtons = 0, kTilt = 1, kWheel = 2 };

// Static state, because AdoptPrefs sets it without a page and MapHeadingUp reads it without one.
// It means north up until a preference or a button says otherwise.
bool g_headingUp = false;

}  // namespace

// Divided in float and written with 7 digits, about what a float holds: 12345 m gives "12.345".
std::string PauseWork::Kilometres(float metres) { return General(static_cast<double>(metres / 1000.0f), 7); }

// Widened to double before the division, so the quotient carries the 15 digits asked for.
std::string PauseWork::Miles(float metres) { return General(static_cast<double>(metres) / 1609.344, 15); }

// A missing steering or unit key leaves the current setting alone, while a missing map key means
// north up. A steering value other than 1 or 2 clears both flags, which means buttons.
void PauseWork::AdoptPrefs() {
    VehicleSettings& vs = VehicleSettings::Instance();
    if (Prefs::HasKey(kSteeringPref)) {
        const int mode = Prefs::GetInt(kSteeringPref);
        vs.SteerByTilt = mode == kTilt;
        vs.SteerByWheel = mode == kWheel;
    }
    if (Prefs::HasKey(kUnitsPref)) {
        GameManager& gm = GameManager::Instance();
        gm.MI = Prefs::GetInt(kUnitsPref) == 1;
        gm.KM = !gm.MI;
    }
    g_headingUp = Prefs::HasKey(kMapPref) && Prefs::GetInt(kMapPref) == 1;
}

bool PauseWork::MapHeadingUp() { return g_headingUp; }

void PauseWork::MapImages(bool headingUp) {
    SetSprite(NorthUpBtn, headingUp ? Disabled : Enabled);
    SetSprite(HeadingUpBtn, headingUp ? Enabled : Disabled);
}

void PauseWork::NorthUp() {
    g_headingUp = false;
    MapImages(false);
    Prefs::SetInt(kMapPref, 0);
}

void PauseWork::HeadingUp() {
    g_headingUp = true;
    MapImages(true);
    Prefs::SetInt(kMapPref, 1);
}

void PauseWork::GhostImages(bool on) {
    SetSprite(GhostOnBtn, on ? Enabled : Disabled);
    SetSprite(GhostOffBtn, on ? Disabled : Enabled);
}

void PauseWork::GhostsOn() {
    GhostRace::SetEnabled(true);
    GhostImages(true);
}

void PauseWork::GhostsOff() {
    GhostRace::SetEnabled(false);
    GhostImages(false);
}

void PauseWork::OnEnable() {
    // First shown: the run's choices; later: the balances and figures may
    // have changed since the page was last up.
    if (!m_started)
        ShowCurrentChoices();
    else
        UpdateCurrency();
}

void PauseWork::ShowCurrentChoices() {
    // Set here and not in OnEnable, so a call made before the page is first shown counts as that
    // showing, and OnEnable then refreshes only the figures.
    m_started = true;
    const VehicleSettings& vs = VehicleSettings::Instance();
    const GameManager& gm = GameManager::Instance();
    // Tilt wins if both flags are set, so exactly one of the three options is lit.
    SteeringImages(!vs.SteerByTilt && !vs.SteerByWheel, vs.SteerByTilt, vs.SteerByWheel && !vs.SteerByTilt);
    GearImages(vs.AutomaticGear);
    // With neither unit chosen yet, the unit sprites stay as they are, just as UpdateCurrency then
    // leaves the distances.
    if (gm.KM || gm.MI) UnitImages(gm.KM);
    MapImages(g_headingUp);
    GhostImages(GhostRace::Enabled());
    UpdateCurrency();
}

// The field names mislead: `steer` is the wheel option and `accel` the tilt option.
void PauseWork::SteeringImages(bool buttons, bool tilt, bool wheel) {
    SetSprite(btn, buttons ? Enabled : Disabled);
    SetSprite(steer, wheel ? Enabled : Disabled);
    SetSprite(accel, tilt ? Enabled : Disabled);
}

void PauseWork::GearImages(bool automatic) {
    SetSprite(AutoBtn, automatic ? enableGear : disableGear);
    SetSprite(ManualBtn, automatic ? disableGear : enableGear);
    if (GearUp) GearUp->SetActive(!automatic);
    if (GearDown) GearDown->SetActive(!automatic);
}

void PauseWork::UnitImages(bool km) {
    SetSprite(KMbtn, km ? Enabled : Disabled);
    SetSprite(MIbtn, km ? Disabled : Enabled);
    for (Text* t : {TotalDist, DriftDist, JumpDist}) SetUnitImage(t, km ? KMSPrite : MISprite);
}

// All three steering handlers write both flags, because a leftover tilt flag would outrank the
// wheel when the page is rebuilt.
void PauseWork::BtnCntrol() {
    VehicleSettings& vs = VehicleSettings::Instance();
    vs.SteerByTilt = false;
    vs.SteerByWheel = false;
    SteeringImages(true, false, false);
    Prefs::SetInt(kSteeringPref, kButtons);
}

void PauseWork::TiltCntrl() {
    VehicleSettings& vs = VehicleSettings::Instance();
    vs.SteerByTilt = true;
    vs.SteerByWheel = false;
    SteeringImages(false, true, false);
    Prefs::SetInt(kSteeringPref, kTilt);
}

void PauseWork::SteeringCntrl() {
    VehicleSettings& vs = VehicleSettings::Instance();
    vs.SteerByWheel = true;
    vs.SteerByTilt = false;
    SteeringImages(false, false, true);
    Prefs::SetInt(kSteeringPref, kWheel);
}

// The gear choice is kept in both GameManager and VehicleSettings, and the two must agree. Unlike
// steering and units, it is not stored as a preference here.
void PauseWork::AutoGear() {
    GameManager& gm = GameManager::Instance();
    gm.Auto = true;
    gm.Manual = false;
    GearImages(true);
    VehicleSettings::Instance().AutomaticGear = true;
}

void PauseWork::ManualGear() {
    GameManager& gm = GameManager::Instance();
    gm.Auto = false;
    gm.Manual = true;
    GearImages(false);
    VehicleSettings::Instance().AutomaticGear = false;
}

void PauseWork::KM() {
    GameManager& gm = GameManager::Instance();
    gm.KM = true;
    gm.MI = false;
    UnitImages(true);
    Prefs::SetInt(kUnitsPref, 0);
    // Comes after the flags are set, since UpdateCurrency reads them to pick the unit; the
    // distances would otherwise stay in the old one under the new unit picture.
    UpdateCurrency();
}

void PauseWork::MI() {
    GameManager& gm = GameManager::Instance();
    gm.KM = false;
    gm.MI = true;
    UnitImages(false);
    Prefs::SetInt(kUnitsPref, 1);
    UpdateCurrency();
}

// Without save data the balances keep their old text, but the distances, which come from
// GameManager, are still refreshed.
void PauseWork::UpdateCurrency() {
    if (SaveData::Instance) {
        if (coins) coins->text = std::to_string(SaveData::Instance->Coins);
        if (Gems) Gems->text = std::to_string(SaveData::Instance->Gems);
    }
    const GameManager& gm = GameManager::Instance();
    auto set = [](Text* t, const std::string& s) {
        if (t) t->text = s;
    };
    if (gm.KM) {
        set(DriftDist, Kilometres(gm.TotalDrift));
        set(JumpDist, Kilometres(gm.TotalJump));
        set(TotalDist, Kilometres(gm.TotalDistance));
    } else if (gm.MI) {
        set(DriftDist, Miles(gm.TotalDrift));
        set(JumpDist, Miles(gm.TotalJump));
        set(TotalDist, Miles(gm.TotalDistance));
    }
}
