/*
 * Turns presses on the settings screen into changed settings and keeps the labels in step with
 * them. A button's handler works out the next value from the setting now in force, stores and
 * applies it, and ends in Refresh, which reads the settings back rather than keeping copies.
 * Binding a control takes several frames: BeginRemap suspends menu navigation and installs an
 * input hook, Capture waits there for a usable press, and EndRemap undoes both. ApplySaved is
 * static and uses no labels, so it works without the screen.
 */
#include "shell/SettingsWork.h"

#include <algorithm>
#include <cmath>

#include "content/Strings.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UINavigation.h"
#include "platform/audio/CarSounds.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleSettings.h"
#include "progress/GameManager.h"

namespace {
// These three tables are indexed by the setting's number, so their order must follow those
// numbers: steering 1 is tilt, traffic 3 is heavy.
const char* const kQualityKeys[] = {"settings.quality.low", "settings.quality.medium", "settings.quality.high"};
const char* const kSteeringKeys[] = {"settings.steering.buttons", "settings.steering.tilt", "settings.steering.wheel"};
const char* const kTrafficKeys[] = {"settings.traffic.none", "settings.traffic.light", "settings.traffic.normal",
                                    "settings.traffic.heavy"};

void SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

// An out-of-range value is logged and replaced by the fallback, but the preference itself is not
// rewritten: a stored SteeringMode of 7 gives 0 and stays 7 until a new mode is saved.
int ReadPref(const char* key, int fallback, int lo, int hi) {
    int v = Prefs::GetInt(key, fallback);
    if (v >= lo && v <= hi) return v;
    Log::Warning(std::string("Settings: ") + key + " = " + std::to_string(v) + " is outside " + std::to_string(lo) +
                 " to " + std::to_string(hi) + "; using " + std::to_string(fallback));
    return fallback;
}
// Key and button names in the player's language ("Space" is "Leertaste").
std::string KeyLabel(int scancode) {
    const std::string name = InputBindings::KeyName(scancode);
    return Strings::Or("input." + name, name);
}
std::string PadLabel(int control) {
    const std::string name = InputBindings::PadName(control);
    return Strings::Or("input." + name, name);
}
}  // namespace

const std::vector<std::pair<int, int>>& SettingsWork::Resolutions() {
    static const std::vector<std::pair<int, int>> sizes{{1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}};
    return sizes;
}

// Exactly one of the two flags ends up true, and a number other than 1 means kilometres.
void SettingsWork::ApplyUnits(int units) {
    GameManager& gm = GameManager::Instance();
    gm.KM = units != 1;
    gm.MI = units == 1;
}

void SettingsWork::ApplySteering(int mode) {
    VehicleSettings& v = VehicleSettings::Instance();
    v.SteerByTilt = mode == 1;
    v.SteerByWheel = mode == 2;
}

void SettingsWork::ApplySaved() {
    Application::LoadDisplayPrefs();
    AudioListener::LoadVolumePrefs();
    InputBindings::Load();
    ApplyUnits(ReadPref("SpeedUnits", 0, 0, 1));
    ApplySteering(ReadPref("SteeringMode", 0, 0, 2));
    Strings::ApplyPref();
}

void SettingsWork::Fullscreen() { Application::ToggleFullscreen(); Refresh(); }

void SettingsWork::Resolution() {
    DisplaySettings d = Application::display;
    const auto& sizes = Resolutions();
    // The first size larger than the present one, by width and then height, which relies on the
    // list being in ascending order. A size outside the list still finds its place: 1440 x 900
    // goes to 1600 x 900, while 1920 x 1080 finds none and wraps to 1024 x 576.
    auto next = std::find_if(sizes.begin(), sizes.end(), [&](const auto& r) {
        return r.first > d.width || (r.first == d.width && r.second > d.height);
    });
    if (next == sizes.end()) next = sizes.begin();
    d.width = next->first;
    d.height = next->second;
    Application::SetDisplay(d);
    Refresh();
}

void SettingsWork::VSync() {
    DisplaySettings d = Application::display;
    d.vsync = !d.vsync;
    Application::SetDisplay(d);
    Refresh();
}

void SettingsWork::Quality() {
    DisplaySettings d = Application::display;
    d.quality = (d.quality + 1) % 3;
    d.qualityChosen = false;  // the player's own from now on
    Application::SetDisplay(d);
    Refresh();
}

void SettingsWork::MusicVolume(float value) {
    // Rounded to a whole percent first, so the saved number and the volume in use agree: 54.6 is
    // saved as 55 and plays at 0.55, and 130 becomes 100.
    int v = std::clamp(static_cast<int>(std::lround(value)), 0, 100);
    Prefs::SetInt("MusicVolume", v);
    AudioListener::musicVolume = static_cast<float>(v) / 100.0f;
}

void SettingsWork::EffectsVolume(float value) {
    int v = std::clamp(static_cast<int>(std::lround(value)), 0, 100);
    Prefs::SetInt("EffectsVolume", v);
    AudioListener::effectsVolume = static_cast<float>(v) / 100.0f;
}

void SettingsWork::SpeedUnits() {
    int units = GameManager::Instance().MI ? 0 : 1;
    Prefs::SetInt("SpeedUnits", units);
    ApplyUnits(units);
    Refresh();
}

void SettingsWork::SteeringMode() {
    const VehicleSettings& v = VehicleSettings::Instance();
    int mode = ((v.SteerByTilt ? 1 : v.SteerByWheel ? 2 : 0) + 1) % 3;
    Prefs::SetInt("SteeringMode", mode);
    ApplySteering(mode);
    Refresh();
}

std::string SettingsWork::LanguageName(const std::string& code) {
    for (const Strings::Language& l : Strings::Languages())
        if (l.code == code) return l.name;
    return code;
}

void SettingsWork::Language() {
    const auto& all = Strings::Languages();
    const std::string& now = Strings::CurrentLanguage();
    size_t at = 0;
    while (at < all.size() && all[at].code != now) ++at;
    const std::string next = all.empty() ? "en" : all[(at + 1) % all.size()].code;
    Prefs::SetInt("Language", Strings::CodeToPref(next));
    // Copied before SetLanguage: Retranslated needs the old texts to recognise what a label shows
    // and the new ones to replace it.
    const auto before = Strings::AllTexts();
    Strings::SetLanguage(next);
    m_languageChanged = true;
    // The screen it was picked on, and the one under it, speak the new
    // language at once: every label that shows a text of the old one.
    if (Scene* here = scene()) {
        const auto after = Strings::AllTexts();
        for (Text* t : here->FindObjectsOfType<Text>(true)) t->text = Strings::Retranslated(t->text, before, after);
    }
    Refresh();
}

void SettingsWork::Traffic() {
    Prefs::SetInt(TrafficSystem::kDensityPref, (TrafficSystem::DensitySetting() + 1) % 4);
    m_trafficChanged = true;
    Refresh();
}

void SettingsWork::Siren() {
    Prefs::SetInt(SirenSound::kPref, SirenSound::Wanted() ? 0 : 1);
    Refresh();
}

std::vector<std::string> SettingsWork::ControlLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < static_cast<int>(DriveAction::Count); ++i) {
        const auto a = static_cast<DriveAction>(i);
        lines.push_back(Strings::Format(
            "help.control", {{"action", Strings::Get(std::string("settings.action.") + InputBindings::ActionName(a))},
                             {"key", KeyLabel(InputBindings::Key(a))},
                             {"pad", PadLabel(InputBindings::Pad(a))}}));
    }
    lines.push_back(Strings::Get("help.always"));
    lines.push_back(Strings::Get("help.touch"));
    return lines;
}

void SettingsWork::RemapKey(DriveAction a) { BeginRemap(a, false); }
void SettingsWork::RemapPad(DriveAction a) { BeginRemap(a, true); }

void SettingsWork::BeginRemap(DriveAction a, bool pad) {
    if (a == DriveAction::Count) return;
    // Drops a remap still waiting; otherwise m_hook would be overwritten and the earlier hook
    // could no longer be removed.
    EndRemap();
    m_action = a;
    m_pad = pad;
    m_since = Time::frameCount;
    // The press goes to the binding, not to the menus or the game: the hook
    // runs after the menus' own (which stand aside) and before any Update.
    UINavigation::suspended = true;
    m_hook = Engine::AddInputHook([this] { Capture(); });
    Refresh();
}

// May be called with no remap running: a zero m_hook means there is nothing to remove, and Count
// marks that no action is waiting.
void SettingsWork::EndRemap() {
    if (m_hook) Engine::RemoveInputHook(m_hook);
    m_hook = 0;
    m_action = DriveAction::Count;
    UINavigation::suspended = false;
}

void SettingsWork::Capture() {
    // A remap begun in frame 100 takes presses from frame 101 on, so the press that started it is
    // not bound.
    if (!remapping() || Time::frameCount <= m_since) return;
    DriveAction a = m_action;
    // Tested first and for both keys and pad, so Escape cancels and cannot become a binding here.
    if (Input::GetKeyDown(KeyCode::Escape)) {  // also the pad's B
        Input::ConsumeKey(KeyCode::Escape);
        EndRemap();
    } else if (!m_pad && Input::scancodePressedThisFrame && InputBindings::ValidKey(Input::scancodePressedThisFrame)) {
        InputBindings::SetKey(a, Input::scancodePressedThisFrame);
        // Enter may be the key just bound; consumed, it does not also press something now that the
        // menus are about to listen again.
        Input::ConsumeKey(KeyCode::Return);
        EndRemap();
    } else if (m_pad && Input::padControlPressedThisFrame >= 0 && InputBindings::ValidPad(Input::padControlPressedThisFrame)) {
        InputBindings::SetPad(a, Input::padControlPressedThisFrame);
        EndRemap();
    } else {
        return;
    }
    Refresh();
}

void SettingsWork::ResetSettings() {
    // Comes first so that a waiting control cannot take the next press and override the defaults.
    EndRemap();
    Application::SetDisplay(DisplaySettings{});
    MusicVolume(100);
    EffectsVolume(100);
    Prefs::SetInt("SpeedUnits", 0);
    ApplyUnits(0);
    Prefs::SetInt("SteeringMode", 0);
    ApplySteering(0);
    // Compared before the next line stores 2, since afterwards the old density is gone.
    if (TrafficSystem::DensitySetting() != 2) m_trafficChanged = true;
    Prefs::SetInt(TrafficSystem::kDensityPref, 2);
    Prefs::SetInt(SirenSound::kPref, 1);
    InputBindings::ResetToDefaults();
    Refresh();
}

void SettingsWork::Refresh() {
    const DisplaySettings& d = Application::display;
    // What the label now shows; LateUpdate compares against it to notice a switch made elsewhere.
    m_lastFullscreen = d.fullscreen;
    SetText(FullscreenText, Strings::Get(d.fullscreen ? "settings.full_screen" : "settings.window"));
    SetText(ResolutionText, std::to_string(d.width) + " x " + std::to_string(d.height));
    SetText(VSyncText, Strings::Get(d.vsync ? "settings.on" : "settings.off"));
    // A quality the player has not set says it was chosen for this machine,
    // on a second, smaller line.
    const std::string quality = Strings::Get(kQualityKeys[std::clamp(d.quality, 0, 2)]);
    SetText(QualityText, d.qualityChosen ? quality + "\n" + Strings::Get("settings.quality.chosen") : quality);
    if (QualityText) {
        // Zero means not yet measured. The size is taken once, before the first shrinking, so a
        // label of 24 drops to 17 for the note and returns to 24, while one of 14 stays at 14.
        if (m_qualityFontSize == 0) m_qualityFontSize = QualityText->fontSize;
        QualityText->fontSize = d.qualityChosen ? std::min(m_qualityFontSize, 17) : m_qualityFontSize;
    }
    SetText(UnitsText, Strings::Get(GameManager::Instance().MI ? "settings.miles" : "settings.kilometres"));
    const VehicleSettings& v = VehicleSettings::Instance();
    SetText(SteeringText, Strings::Get(kSteeringKeys[v.SteerByTilt ? 1 : v.SteerByWheel ? 2 : 0]));
    SetText(LanguageText, LanguageName(Strings::CurrentLanguage()));
    SetText(TrafficText, Strings::Get(kTrafficKeys[TrafficSystem::DensitySetting()]));
    SetText(SirenText, Strings::Get(SirenSound::Wanted() ? "settings.on" : "settings.off"));
    // Set without notifying, so that filling in the slider does not call the volume handler and
    // save again.
    if (MusicSlider) MusicSlider->SetValueWithoutNotify(std::round(AudioListener::musicVolume * 100));
    if (EffectsSlider) EffectsSlider->SetValueWithoutNotify(std::round(AudioListener::effectsVolume * 100));
    for (int i = 0; i < static_cast<int>(DriveAction::Count); ++i) {
        auto a = static_cast<DriveAction>(i);
        // With no remap running m_action is Count, which the loop never reaches, so no row shows
        // the dots.
        bool waiting = a == m_action;
        SetText(KeyTexts[i], waiting && !m_pad ? "..." : KeyLabel(InputBindings::Key(a)));
        SetText(PadTexts[i], waiting && m_pad ? "..." : PadLabel(InputBindings::Pad(a)));
    }
    // One line serves several messages: the remap prompt wins over the traffic note, and that over
    // the language note.
    SetText(HintText, remapping() ? Strings::Get(m_pad ? "settings.hint.pad" : "settings.hint.key")
                      : m_trafficChanged  ? Strings::Get("settings.hint.traffic")
                      : m_languageChanged ? Strings::Get("settings.hint.language")
                                          : "");
}

void SettingsWork::OnEnable() { Refresh(); }

// Closing the screen in the middle of a remap would otherwise leave navigation suspended and the
// hook still installed.
void SettingsWork::OnDisable() { EndRemap(); }

// F11 and Alt+Enter switch the window while the screen is open.
void SettingsWork::LateUpdate() {
    if (Application::display.fullscreen != m_lastFullscreen) Refresh();
}
