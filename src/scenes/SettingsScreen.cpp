#include "scenes/SettingsScreen.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/UI.h"
#include "scenes/ShellUI.h"
#include "shell/SettingsWork.h"

using namespace ShellUI;

namespace {
Text* ValueLabel(Button* b) {
    GameObject* label = b->gameObject()->children().empty() ? nullptr : b->gameObject()->children()[0];
    return label ? label->GetComponent<Text>() : nullptr;
}

// A row: its name on the left, the button that changes it on the right.
Text* Row(Scene& s, GameObject* parent, const std::string& name, const std::string& caption, float y,
          std::function<void()> onClick) {
    Text* t = MakeLabel(s, name + "Caption", parent, {-470, y}, {260, 52}, caption, 24);
    t->alignment = Text::Anchor::MiddleLeft;
    Button* b = MakeButton(s, name, parent, {-190, y}, {250, 52}, "", kQuiet, std::move(onClick));
    return ValueLabel(b);
}

Slider* VolumeRow(Scene& s, GameObject* parent, const std::string& name, const std::string& caption, float y) {
    Text* t = MakeLabel(s, name + "Caption", parent, {-470, y}, {260, 52}, caption, 24);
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
    auto* work = panel->AddComponent<SettingsWork>();
    MakeLabel(s, "Title", panel, {0, 320}, {600, 60}, "Settings", 40, true);

    MakeLabel(s, "DisplayHeader", panel, {-330, 265}, {560, 40}, "Display and sound", 26, true);
    work->FullscreenText = Row(s, panel, "Fullscreen", "Window mode", 215, [work] { work->Fullscreen(); });
    work->ResolutionText = Row(s, panel, "Resolution", "Window size", 155, [work] { work->Resolution(); });
    work->VSyncText = Row(s, panel, "VSync", "Vertical sync", 95, [work] { work->VSync(); });
    work->QualityText = Row(s, panel, "Quality", "Graphics quality", 35, [work] { work->Quality(); });
    work->MusicSlider = VolumeRow(s, panel, "MusicVolume", "Music volume", -25);
    work->EffectsSlider = VolumeRow(s, panel, "EffectsVolume", "Effects volume", -85);
    work->MusicSlider->onValueChanged.AddListener([work](float v) { work->MusicVolume(v); });
    work->EffectsSlider->onValueChanged.AddListener([work](float v) { work->EffectsVolume(v); });
    MakeLabel(s, "DrivingHeader", panel, {-330, -145}, {560, 40}, "Driving", 26, true);
    work->UnitsText = Row(s, panel, "SpeedUnits", "Speed units", -195, [work] { work->SpeedUnits(); });
    work->SteeringText = Row(s, panel, "SteeringMode", "Touch steering", -255, [work] { work->SteeringMode(); });

    MakeLabel(s, "ControlsHeader", panel, {330, 265}, {560, 40}, "Controls", 26, true);
    MakeLabel(s, "KeyHeader", panel, {320, 225}, {160, 36}, "Key", 22, true);
    MakeLabel(s, "PadHeader", panel, {500, 225}, {180, 36}, "Controller", 22, true);
    const char* captions[] = {"Throttle", "Brake", "Steer left", "Steer right", "Handbrake", "Shift up", "Shift down", "Camera"};
    for (int i = 0; i < static_cast<int>(DriveAction::Count); ++i) {
        auto a = static_cast<DriveAction>(i);
        const std::string name = InputBindings::ActionName(a);
        float y = 180.0f - 52.0f * static_cast<float>(i);
        Text* t = MakeLabel(s, name + "Caption", panel, {140, y}, {190, 46}, captions[i], 22);
        t->alignment = Text::Anchor::MiddleLeft;
        work->KeyTexts[i] = ValueLabel(MakeButton(s, "Key_" + name, panel, {320, y}, {160, 46}, "", kQuiet,
                                                  [work, a] { work->RemapKey(a); }));
        work->PadTexts[i] = ValueLabel(MakeButton(s, "Pad_" + name, panel, {500, y}, {180, 46}, "", kQuiet,
                                                  [work, a] { work->RemapPad(a); }));
        work->KeyTexts[i]->fontSize = work->PadTexts[i]->fontSize = 20;
    }
    work->HintText = MakeLabel(s, "RemapHint", panel, {330, -255}, {560, 60}, "", 20);

    MakeButton(s, "ResetSettings", panel, {-150, -320}, {260, 60}, "Reset to defaults", kQuiet,
               [work] { work->ResetSettings(); });
    MakeButton(s, "BackBtn", panel, {150, -320}, {260, 60}, "Back", kAccent, [panel] { panel->SetActive(false); });
    panel->SetActive(false);
    return panel;
}
