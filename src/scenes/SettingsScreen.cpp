/*
 * Builds the settings panel around a SettingsWork component placed on the panel itself. Each
 * control calls a method of that component, and the component is given the text or slider that
 * shows the matching value, so this code sets up the layout and wiring but holds no setting. The
 * left column has the display, sound and driving choices, the right one a key and a controller
 * button for each drive action. The panel is returned hidden, and its owner shows it by activating
 * it.
 */
#include "scenes/SettingsScreen.h"

#include <algorithm>
#include <string>

#include "content/Strings.h"
#include "engine/core/Scene.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"
#include "shell/SettingsWork.h"

namespace {
// Relies on the caption being the button's first child; anything inserted ahead of it would make
// this pick the wrong object.
Text* ValueLabel(Button* b) { return b->gameObject()->GetChild(0)->GetComponent<Text>(); }

// A row: its name on the left, the button that changes it on the right.
Text* Row(ui::Stack* column, const std::string& name, const std::string& caption, std::function<void()> onClick) {
    const ui::Theme& t = ui::Theme::Get();
    ui::Stack* row = column->Row(ui::StackStyle{}.Spaced(10));
    ui::Label(row, name + "Caption", caption, t.label.Sized({240, 46}).Aligned(Text::Anchor::MiddleLeft));
    return ValueLabel(ui::Button(row, name, "", t.button.Sized({230, 46}), std::move(onClick)));
}

// Returns the slider itself, since the caller both stores it and attaches the listener. Values are
// whole numbers from 0 to 100, though they still arrive as floats.
Slider* VolumeRow(ui::Stack* column, const std::string& name, const std::string& caption) {
    const ui::Theme& t = ui::Theme::Get();
    ui::Stack* row = column->Row(ui::StackStyle{}.Spaced(10));
    ui::Label(row, name + "Caption", caption, t.label.Sized({240, 46}).Aligned(Text::Anchor::MiddleLeft));
    Slider* slider = ui::Slider(row, name, t.slider.Sized({230, 36}), 0, 100);
    slider->wholeNumbers = true;
    return slider;
}
}  // namespace

GameObject* BuildSettingsScreen(Scene& s, GameObject* canvas, bool seeThrough) {
    const ui::Theme& t = ui::Theme::Get();
    // See-through keeps 72% opacity so that what lies behind still shows; otherwise the panel
    // covers it fully.
    GameObject* panel = ui::Fill(ui::Panel(canvas, "Settings", t.panel.Tint(Color(0.09f, 0.10f, 0.13f, seeThrough ? 0.72f : 1))));
    // The component sits on the panel that also holds the buttons, so the raw pointer captured by
    // their handlers belongs to the same object tree.
    auto* work = panel->AddComponent<SettingsWork>();
    ui::Place(ui::Label(panel, "Title", Strings::Get("settings.settings"), t.title)->gameObject(), ui::Pin::Top, {0, 10});

    // Two columns under the title: the display, sound and driving choices,
    // and the controls.
    ui::Stack* columns = ui::Row(panel, ui::StackStyle{}.Spaced(40).Aligned(ui::Align::Center, ui::Align::Start));
    columns->Place(ui::Pin::Top, {0, 75});
    ui::Stack* left = columns->Column(ui::StackStyle{}.Spaced(3));
    const ui::LabelStyle header = t.heading.Sized({480, 40});
    ui::Label(left, "DisplayHeader", Strings::Get("settings.display_and_sound"), header);
    // The button is created with an empty caption, and the returned text is where the component
    // writes the current value.
    work->FullscreenText = Row(left, "Fullscreen", Strings::Get("settings.window_mode"), [work] { work->Fullscreen(); });
    work->ResolutionText = Row(left, "Resolution", Strings::Get("settings.window_size"), [work] { work->Resolution(); });
    work->VSyncText = Row(left, "VSync", Strings::Get("settings.vertical_sync"), [work] { work->VSync(); });
    work->QualityText = Row(left, "Quality", Strings::Get("settings.graphics_quality"), [work] { work->Quality(); });
    work->MusicSlider = VolumeRow(left, "MusicVolume", Strings::Get("settings.music_volume"));
    work->EffectsSlider = VolumeRow(left, "EffectsVolume", Strings::Get("settings.effects_volume"));
    // Attached after VolumeRow has set the range and whole steps, so that setup cannot reach the
    // component as a volume change.
    work->MusicSlider->onValueChanged.AddListener([work](float v) { work->MusicVolume(v); });
    work->EffectsSlider->onValueChanged.AddListener([work](float v) { work->EffectsVolume(v); });
    left->Gap(3);
    ui::Label(left, "DrivingHeader", Strings::Get("settings.driving"), header);
    work->UnitsText = Row(left, "SpeedUnits", Strings::Get("settings.speed_units"), [work] { work->SpeedUnits(); });
    work->SteeringText = Row(left, "SteeringMode", Strings::Get("settings.touch_steering"), [work] { work->SteeringMode(); });
    work->TrafficText = Row(left, "Traffic", Strings::Get("settings.traffic"), [work] { work->Traffic(); });
    work->LanguageText = Row(left, "Language", Strings::Get("settings.language"), [work] { work->Language(); });
    // Last, so the rows above keep their places in the keyboard's order.
    work->SirenText = Row(left, "Siren", Strings::Get("settings.siren"), [work] { work->Siren(); });

    ui::Stack* right = columns->Column(ui::StackStyle{}.Spaced(3));
    ui::Label(right, "ControlsHeader", Strings::Get("settings.controls"), t.heading.Sized({530, 40}));
    ui::Stack* heads = right->Row(ui::StackStyle{}.Spaced(8));
    // An empty cell as wide as the action captions, which keeps the two headings above their
    // buttons. The widths add up to the column: 190 + 8 + 150 + 8 + 174 = 530.
    ui::Box(heads, "ActionHeader", {190, 32});
    const ui::LabelStyle small = t.heading.Font(22, true);
    ui::Label(heads, "KeyHeader", Strings::Get("settings.key"), small.Sized({150, 32}));
    ui::Label(heads, "PadHeader", Strings::Get("settings.controller"), small.Sized({174, 32}));
    // Every action on a row of its own, squeezed to fit the column.
    const int count = static_cast<int>(DriveAction::Count);
    // The 3 taken off is the column's spacing, so the min gives the distance from row to row. With
    // 9 actions 440 / 8 = 55 is capped at 52, for rows 49 high; with 12, 440 / 11 = 40 gives 37,
    // which is under 40 and selects the smaller fonts.
    const float rowHeight = std::min(52.0f, 440.0f / static_cast<float>(count - 1)) - 3;
    const int captionSize = rowHeight < 40 ? 18 : 22, valueSize = rowHeight < 40 ? 17 : 20;
    for (int i = 0; i < count; ++i) {
        auto a = static_cast<DriveAction>(i);
        // The name serves both the object names and the string key, so a new or renamed action
        // also needs its "settings.action." entry.
        const std::string name = InputBindings::ActionName(a);
        ui::Stack* row = right->Row(ui::StackStyle{}.Spaced(8));
        ui::Label(row, name + "Caption", Strings::Get("settings.action." + name),
                  t.label.Sized({190, rowHeight}).Font(captionSize, false).Aligned(Text::Anchor::MiddleLeft));
        const ui::ButtonStyle value = t.button.Font(valueSize);
        // The action is captured by value, so each button keeps its own after the loop moves on.
        work->KeyTexts[i] = ValueLabel(ui::Button(row, "Key_" + name, "", value.Sized({150, rowHeight}), [work, a] { work->RemapKey(a); }));
        work->PadTexts[i] = ValueLabel(ui::Button(row, "Pad_" + name, "", value.Sized({174, rowHeight}), [work, a] { work->RemapPad(a); }));
    }
    work->HintText = ui::Label(right, "RemapHint", "", t.label.Sized({530, 24}).Font(17, false));

    ui::Stack* buttons = ui::Row(panel, ui::StackStyle{}.Spaced(30).Aligned(ui::Align::End, ui::Align::End));
    buttons->Place(ui::Pin::BottomRight, {40, 10});
    ui::Button(buttons, "ResetSettings", Strings::Get("settings.reset_to_defaults"), t.button.Sized({260, 56}),
               [work] { work->ResetSettings(); });
    // Back only hides the panel; it is not destroyed, so the same one can be shown again.
    ui::Button(buttons, "BackBtn", Strings::Get("settings.back"), t.button.Face(t.accent).Sized({260, 56}),
               [panel] { panel->SetActive(false); });
    // Comes after the last control is added, as anything added later would miss this layout pass,
    // and runs while the panel is still active.
    ui::LayOut(panel);
    panel->SetActive(false);
    return panel;
}
