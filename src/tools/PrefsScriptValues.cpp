/*
 * Makes stored preferences and the settings in force available to scenario scripts under the
 * prefixes `Prefs.` and `Settings.`. Preferences get a reader and a writer, settings only a reader
 * that looks at the live display, audio, vehicle, input and focus state. A hook run when a script
 * sets a preference applies the saved settings, which is how a stored choice shows up under
 * `Settings.`. Readers and writer report failure by returning false with `error` filled in.
 */
#include "tools/PrefsScriptValues.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/UINavigation.h"
#include "platform/vehicle/VehicleSettings.h"
#include "progress/GameManager.h"
#include "shell/SettingsWork.h"
#include "engine/script/ScriptRunner.h"

void RegisterPrefsScriptValues() {
    // sizeof counts the closing zero, so 1 is taken off: 6, which turns "Prefs.Language" into
    // "Language". Being constexpr, it can be used in the lambdas without a capture.
    constexpr size_t kPrefix = sizeof("Prefs.") - 1;
    ScriptRunner::RegisterValues(
        "Prefs.",
        [](const std::string& name, ScriptValue& out, std::string& error) {
            std::string key = name.substr(kPrefix);
            if (key.empty()) {
                error = "Prefs. needs a key";
                return false;
            }
            out = ScriptValue::Int(Prefs::GetInt(key, 0));
            return true;
        },
        [](const std::string& name, const std::string& text, std::string& error) {
            std::string key = name.substr(kPrefix);
            char* end = nullptr;
            // strtol sets errno on overflow but never clears it, so an older error would otherwise
            // be taken for this one.
            errno = 0;
            long v = std::strtol(text.c_str(), &end, 10);
            // Empty text needs its own test, as strtol returns 0 for it with nothing left over.
            // "12x" is caught by `*end`. 3000000000 fits a 64-bit long and is caught by INT_MAX;
            // where long has 32 bits, ERANGE catches it.
            if (key.empty() || text.empty() || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
                error = "set " + name + ": \"" + text + "\" is not a 32-bit integer";
                return false;
            }
            Prefs::SetInt(key, static_cast<int>(v));
            return true;
        });
    // `pref Language ...` before `scene MainMenu` shows the menu in that language.
    ScriptRunner::OnPrefSet([] { SettingsWork::ApplySaved(); });
}

void RegisterSettingsScriptValues() {
    ScriptRunner::RegisterValues("Settings.", [](const std::string& full, ScriptValue& out, std::string& error) {
        const std::string name = full.substr(sizeof("Settings.") - 1);
        const DisplaySettings& d = Application::display;
        const VehicleSettings& v = VehicleSettings::Instance();
        // Rounds instead of cutting: a volume of 0.456 reads 46.
        auto percent = [](float f) { return ScriptValue::Int(std::lround(f * 100)); };
        // Filled in by ActionFromName inside the conditions below and read only after that has
        // succeeded.
        DriveAction a;
        if (name == "Fullscreen") out = ScriptValue::Bool(d.fullscreen);
        else if (name == "Width") out = ScriptValue::Int(d.width);
        else if (name == "Height") out = ScriptValue::Int(d.height);
        else if (name == "VSync") out = ScriptValue::Bool(d.vsync);
        else if (name == "Quality") out = ScriptValue::Int(d.quality);
        else if (name == "QualityChosen") out = ScriptValue::Bool(d.qualityChosen);
        else if (name == "MusicVolume") out = percent(AudioListener::musicVolume);
        else if (name == "EffectsVolume") out = percent(AudioListener::effectsVolume);
        else if (name == "SpeedUnits") out = ScriptValue::Int(GameManager::Instance().MI ? 1 : 0);
        else if (name == "SteeringMode") out = ScriptValue::Int(v.SteerByTilt ? 1 : v.SteerByWheel ? 2 : 0);
        else if (name == "Focus") {
            Scene* scene = SceneManager::GetActiveScene();
            UINavigation* nav = scene ? UINavigation::Find(*scene) : nullptr;
            // No scene, no navigation or no visible focus all give empty text, not an error. The
            // order of the tests keeps focused() from being used without a visible focus.
            out = ScriptValue::Text(nav && nav->focusVisible() ? nav->focused()->name : "");
        } else if (name.rfind("Key.", 0) == 0 && InputBindings::ActionFromName(name.substr(4), a))
            out = ScriptValue::Text(InputBindings::KeyName(InputBindings::Key(a)));
        else if (name.rfind("Pad.", 0) == 0 && InputBindings::ActionFromName(name.substr(4), a))
            out = ScriptValue::Text(InputBindings::PadName(InputBindings::Pad(a)));
        else {
            // Also reached by "Key." or "Pad." with an action name that is not known.
            error = "unknown value " + full;
            return false;
        }
        return true;
    });
}
