#pragma once
// The settings screen, opened from the main menu and the pause menu. Every
// choice is saved in the integer preferences and applied at once: window or
// full screen, the window's size, vsync, graphics quality, music and effects
// volume, speed units ("SpeedUnits": 0 km, 1 miles), steering mode
// ("SteeringMode": 0 buttons, 1 tilt, 2 wheel), the language ("Language"), the
// traffic density ("TrafficDensity": 0 none .. 3 heavy; the traffic is spawned
// with the map, so a change shows at the next map load) and the keys and pad
// controls of every driving action. ApplySaved() puts the saved choices in
// force when the game starts.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/InputBindings.h"

class Text;
class Slider;

class SettingsWork : public Component {
public:
    // Value labels, set by the scene builder.
    Text* FullscreenText = nullptr;
    Text* ResolutionText = nullptr;
    Text* VSyncText = nullptr;
    Text* QualityText = nullptr;
    Text* UnitsText = nullptr;
    Text* SteeringText = nullptr;
    Text* LanguageText = nullptr;
    Text* TrafficText = nullptr;
    Text* SirenText = nullptr;
    Slider* MusicSlider = nullptr;
    Slider* EffectsSlider = nullptr;
    Text* KeyTexts[static_cast<int>(DriveAction::Count)] = {};
    Text* PadTexts[static_cast<int>(DriveAction::Count)] = {};
    Text* HintText = nullptr;  // "Press a key..." while a control is being bound

    // Window sizes offered in a window.
    static const std::vector<std::pair<int, int>>& Resolutions();

    void Fullscreen();
    void Resolution();  // the next size
    void VSync();
    void Quality();     // low, medium, high, low...
    void MusicVolume(float value);    // 0..100
    void EffectsVolume(float value);  // 0..100
    void SpeedUnits();
    void SteeringMode();  // buttons, tilt, wheel, buttons...
    void Language();      // the next language of assets/strings ("Language")
    static std::string LanguageName(const std::string& code);
    void Traffic();       // none, light, normal, heavy, none...
    void Siren();         // the cop levels' siren on or off
    void RemapKey(DriveAction a);  // the next key pressed is bound (Escape: keep)
    void RemapPad(DriveAction a);  // the next pad button or trigger
    void ResetSettings();
    void Refresh();  // labels from the settings in force

    bool remapping() const { return m_action != DriveAction::Count; }

    // The controls as bound now, for the help: one line per driving action
    // ("Throttle: W, Right trigger"), then what always drives and the touch
    // controls, in the chosen language.
    static std::vector<std::string> ControlLines();

    static void ApplySaved();
    static void ApplyUnits(int units);
    static void ApplySteering(int mode);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void BeginRemap(DriveAction a, bool pad);
    void EndRemap();
    void Capture();
    DriveAction m_action = DriveAction::Count;
    bool m_pad = false;
    long long m_since = 0;  // frame the remap began: its own press is not taken
    int m_hook = 0;
    bool m_lastFullscreen = false;
    int m_qualityFontSize = 0;  // the quality label's own size, before a two-line note shrinks it
    bool m_languageChanged = false;
    bool m_trafficChanged = false;
};
