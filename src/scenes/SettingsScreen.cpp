/*
 * Builds the settings panel out of ShellUI pieces and wires it to one SettingsWork component on
 * that panel. The value labels start empty, and their Text pointers are stored in the component
 * next to the two sliders. Clicks and slider moves travel the other way, as calls to the
 * component's methods. The left column has fixed rows for display, sound and driving, while the
 * right column grows one row per DriveAction and shrinks them when they would not fit.
 */
#include "scenes/SettingsScreen.h"

#include <algorithm>
#include <string>

#include "content/Strings.h"
#include "engine/core/Scene.h"
#include "engine/ui/UI.h"
#include "scenes/ShellUI.h"
#include "shell/SettingsWork.h"

using namespace ShellUI;

namespace {
// Counts on MakeButton adding its "Label" as the button's first child; another child placed before
// it would make this return the wrong object's Text, or null. A button without children gives
// null.
Text* ValueLabel(Button* b) {
    GameObject* label = b->gameObject()->children().empty() ? nullptr : b->gameObject()->children()[0];
    return label ? label->GetComponent<Text>() : nullptr;
}

// A row: its name on the left, the button that changes it on the right.
Text* Row(Scene& s, GameObject* parent, const std::string& name, const std::string& caption, float y,
          std::function<void()> onClick) {
    Text* t = MakeLabel(s, name + "Caption", parent, {-470, y}, {260, 46}, caption, 24);
    t->alignment = Text::Anchor::MiddleLeft;
    // The button's text is left empty and its Text returned, so the caller decides which
    // SettingsWork field gets to fill it.
    Button* b = MakeButton(s, name, parent, {-190, y}, {250, 46}, "", kQuiet, std::move(onClick));
    return ValueLabel(b);
}

// Returns the slider itself, since there is no value text here. The range is whole numbers from 0
// to 100, so listeners get 35 and not 0.35.
Slider* VolumeRow(Scene& s, GameObject* parent, const std::string& name, const std::string& caption, float y) {
    Text* t = MakeLabel(s, name + "Caption", parent, {-470, y}, {260, 46}, caption, 24);
    t->alignment = Text::Anchor::MiddleLeft;
    GameObject* o = MakeRect(s, name, parent, {-190, y}, {250, 36});
    auto* slider = o->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    return slider;
}
}  // namespace

GameObject* BuildSettingsScreen(Scene& s, GameObject* canvas) {
    GameObject* panel = MakePanel(s, "Settings", canvas, {0, 0}, {1280, 720}, Color(0.09f, 0.10f, 0.13f, 1));
    // Created before the rows because their callbacks capture this raw pointer. It sits on the
    // same panel as the widgets that call it, so the two belong together; moving it to an object
    // with a shorter life would leave the callbacks dangling.
    auto* work = panel->AddComponent<SettingsWork>();
    MakeLabel(s, "Title", panel, {0, 320}, {600, 60}, Strings::Get("settings.settings"), 40, true);

    MakeLabel(s, "DisplayHeader", panel, {-330, 265}, {560, 40}, Strings::Get("settings.display_and_sound"), 26, true);
    // Rows 49 px apart: ten of them and two headers fill the left column.
    work->FullscreenText = Row(s, panel, "Fullscreen", Strings::Get("settings.window_mode"), 220, [work] { work->Fullscreen(); });
    work->ResolutionText = Row(s, panel, "Resolution", Strings::Get("settings.window_size"), 171, [work] { work->Resolution(); });
    work->VSyncText = Row(s, panel, "VSync", Strings::Get("settings.vertical_sync"), 122, [work] { work->VSync(); });
    work->QualityText = Row(s, panel, "Quality", Strings::Get("settings.graphics_quality"), 73, [work] { work->Quality(); });
    work->MusicSlider = VolumeRow(s, panel, "MusicVolume", Strings::Get("settings.music_volume"), 24);
    work->EffectsSlider = VolumeRow(s, panel, "EffectsVolume", Strings::Get("settings.effects_volume"), -25);
    // The listeners are added after VolumeRow has set the range, so setting up a slider cannot
    // call into SettingsWork.
    work->MusicSlider->onValueChanged.AddListener([work](float v) { work->MusicVolume(v); });
    work->EffectsSlider->onValueChanged.AddListener([work](float v) { work->EffectsVolume(v); });
    MakeLabel(s, "DrivingHeader", panel, {-330, -77}, {560, 40}, Strings::Get("settings.driving"), 26, true);
    work->UnitsText = Row(s, panel, "SpeedUnits", Strings::Get("settings.speed_units"), -125, [work] { work->SpeedUnits(); });
    work->SteeringText = Row(s, panel, "SteeringMode", Strings::Get("settings.touch_steering"), -174, [work] { work->SteeringMode(); });
    work->TrafficText = Row(s, panel, "Traffic", Strings::Get("settings.traffic"), -223, [work] { work->Traffic(); });
    work->LanguageText = Row(s, panel, "Language", Strings::Get("settings.language"), -272, [work] { work->Language(); });

    MakeLabel(s, "ControlsHeader", panel, {330, 265}, {560, 40}, Strings::Get("settings.controls"), 26, true);
    MakeLabel(s, "KeyHeader", panel, {320, 228}, {160, 32}, Strings::Get("settings.key"), 22, true);
    MakeLabel(s, "PadHeader", panel, {500, 228}, {180, 32}, Strings::Get("settings.controller"), 22, true);
    // Every action on a row of its own, squeezed to fit the column.
    const int count = static_cast<int>(DriveAction::Count);
    // The gaps between the rows share 440 units, but none is larger than 52. Nine actions still
    // get 52 (440 / 8 = 55); twelve get 440 / 11 = 40, which makes rows 37 high and puts the last
    // one at 195 - 440 = -245, above the hint at -280.
    const float step = std::min(52.0f, 440.0f / static_cast<float>(count - 1));
    const float rowHeight = step - 3;
    for (int i = 0; i < count; ++i) {
        auto a = static_cast<DriveAction>(i);
        // The name becomes part of the object names and of the text key "settings.action.<name>",
        // so renaming an action also needs its strings renamed.
        const std::string name = InputBindings::ActionName(a);
        float y = 195.0f - step * static_cast<float>(i);
        Text* t = MakeLabel(s, name + "Caption", panel, {140, y}, {190, rowHeight}, Strings::Get("settings.action." + name),
                            rowHeight < 40 ? 18 : 22);
        t->alignment = Text::Anchor::MiddleLeft;
        // KeyTexts and PadTexts are indexed by the action's enum value. The action is captured by
        // value, so each button keeps its own after the loop moves on.
        work->KeyTexts[i] = ValueLabel(MakeButton(s, "Key_" + name, panel, {320, y}, {160, rowHeight}, "", kQuiet,
                                                  [work, a] { work->RemapKey(a); }));
        work->PadTexts[i] = ValueLabel(MakeButton(s, "Pad_" + name, panel, {500, y}, {180, rowHeight}, "", kQuiet,
                                                  [work, a] { work->RemapPad(a); }));
        // MakeButton sets its labels at size 28, too large for these rows. The pointers are used
        // unchecked because MakeButton adds a label even when the text is empty.
        work->KeyTexts[i]->fontSize = work->PadTexts[i]->fontSize = rowHeight < 40 ? 17 : 20;
    }
    work->HintText = MakeLabel(s, "RemapHint", panel, {330, -280}, {560, 24}, "", 17);

    MakeButton(s, "ResetSettings", panel, {160, -322}, {260, 56}, Strings::Get("settings.reset_to_defaults"), kQuiet,
               [work] { work->ResetSettings(); });
    // Only hides the panel: nothing is stored or undone here, so a change has to take effect when
    // its own control is used.
    MakeButton(s, "BackBtn", panel, {450, -322}, {260, 56}, Strings::Get("settings.back"), kAccent, [panel] { panel->SetActive(false); });
    panel->SetActive(false);
    return panel;
}
