/*
 * Builds the career level menu in code and connects it to its controller component. The builder
 * copies the configuration onto the controller, lays out a grid of buttons and a loading panel on
 * one canvas, and hands the controller pointers to the parts it works with. Each grid button also
 * carries a small component that reads the button's interactable flag every update and shows or
 * hides the lock to match. Registration gives the scene manager a callback that performs the build
 * from the shell configuration and the level definitions.
 */
#include "scenes/LevelSelectionScene.h"

#include <string>

#include "content/LevelDefs.h"
#include "content/Strings.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UI.h"
#include "progress/SaveData.h"
#include "scenes/ShellUI.h"
#include "shell/Varn_LevelSelection.h"

using namespace ShellUI;

namespace {

constexpr Color kDim{0.66f, 0.7f, 0.78f, 1};

// The object must already carry an Image, which is restyled and returned. Sliced drawing keeps the
// sprite's corners in shape at different button sizes.
Image* Rounded(GameObject* o, Color c) {
    auto* img = o->GetComponent<Image>();
    img->color = c;
    img->sprite = "Rounded";
    img->type = Image::Type::Sliced;
    return img;
}

std::string KindWord(LevelKind k) {
    switch (k) {
        case LevelKind::Drift: return Strings::Get("career.kind.drift");
        case LevelKind::Stunt: return Strings::Get("career.kind.stunt");
        case LevelKind::TimeTrial: return Strings::Get("career.kind.time_trial");
        default: return Strings::Get("career.kind.checkpoints");
    }
}

// Shows a level button's lock once the selection has decided what is playable.
class LevelLockMark : public Component {
public:
    // Update uses all three pointers unchecked, so the builder sets them right after adding the
    // component.
    Button* button = nullptr;
    GameObject* mark = nullptr;
    Image* face = nullptr;

protected:
    void Update() override {
        const bool open = button->interactable;
        // Equal flags mean the mark is wrong: an interactable button with an active mark needs it
        // hidden, and a blocked button with an inactive one needs it shown. SetActive is therefore
        // called only on a change.
        if (mark->activeSelf() == open) mark->SetActive(!open);
        face->color = open ? kAccent : Color(0.2f, 0.21f, 0.25f, 1);
    }
};

}  // namespace

Varn_LevelSelection* BuildLevelSelectionScene(Scene& s, const LevelSelectionConfig& c, const LevelDefs& levels) {
    GameObject* controller = s.CreateObject("LevelSelection");
    auto* sel = controller->AddComponent<Varn_LevelSelection>();
    sel->PreviousScene = c.PreviousScene;
    sel->NextScene = c.NextScene;
    sel->Locked = c.Locked;
    sel->PlayableLevels = c.PlayableLevels;
    sel->LoadingSequence = c.LoadingSequence;
    auto* click = controller->AddComponent<AudioSource>();
    click->clip = std::make_shared<AudioClip>();
    click->clip->name = "button_click";
    sel->ButtonClick = click;

    GameObject* canvas = MakeCanvas(s, "Canvas", kBackground);
    GameObject* main = MakeRect(s, "MainPanel", canvas, {0, 0}, {1280, 720});
    MakeLabel(s, "Title", main, {0, 300}, {800, 70}, Strings::Get("career.career"), 52, true);
    Text* hint = MakeLabel(s, "Hint", main, {0, 252}, {900, 30}, Strings::Get("career.win_a_level_to_open_the_next_one"), 20);
    hint->color = kDim;
    // The handler keeps a plain pointer to the controller, so the controller has to live as long
    // as this button.
    Button* back = MakeButton(s, "BackBtn", main, {-560, 318}, {130, 56}, Strings::Get("career.back"), kQuiet, [sel] { sel->BackBtn(); });
    Rounded(back->gameObject(), kQuiet);

    // The career levels in a grid of five a row, each button named with its
    // number; the selection orders and unlocks them.
    GameObject* panel = MakeRect(s, "LevelsPanel", main, {0, -20}, {1100, 480});
    sel->LevelsPanel = panel;
    int n = 0;
    for (const LevelDef& l : levels.levels) {
        if (!IsCareerKind(l.Kind)) continue;
        // n counts only the career levels, so skipped definitions leave no gap. The sixth button
        // (n = 5) starts the second row at x = -440, y = 20.
        const float x = -440.0f + (n % 5) * 220.0f, y = 170.0f - (n / 5) * 150.0f;
        Button* b = MakeButton(s, std::to_string(l.Level), panel, {x, y}, {200, 130}, std::to_string(l.Level), kAccent, nullptr);
        GameObject* o = b->gameObject();
        Image* face = Rounded(o, kAccent);
        // Child 0 is the caption made by MakeButton. It moves up 18 to leave room for the name and
        // kind labels below it.
        auto* number = o->GetChild(0)->GetComponent<RectTransform>();
        number->anchoredPosition = {0, 18};
        o->GetChild(0)->GetComponent<Text>()->fontSize = 48;
        MakeLabel(s, "Name", o, {0, -28}, {190, 28}, Strings::Or("level." + std::to_string(l.Level) + ".name", l.Name), 18, true);
        Text* kind = MakeLabel(s, "Kind", o, {0, -50}, {190, 22}, KindWord(l.Kind), 14);
        kind->color = Color(1, 1, 1, 0.7f);
        GameObject* mark = MakePanel(s, "Locked", o, {0, 0}, {200, 130}, Color(0, 0, 0, 0.45f));
        // The mark covers the whole button, so it is taken out of pointer hit tests.
        mark->GetComponent<Image>()->raycastTarget = false;
        MakeLabel(s, "LockedText", mark, {0, 50}, {190, 24}, Strings::Get("career.locked"), 16, true)->color = Color(1, 0.78f, 0.2f, 1);
        auto* lm = o->AddComponent<LevelLockMark>();
        lm->button = b;
        lm->mark = mark;
        lm->face = face;
        ++n;
    }

    GameObject* loading = MakePanel(s, "LoadingScreen", canvas, {0, 0}, {1280, 720}, Color(0.04f, 0.045f, 0.06f, 1));
    loading->GetComponent<RectTransform>()->Stretch();
    MakeLabel(s, "Title", loading, {0, 40}, {800, 70}, Strings::Get("career.loading_the_island"), 44, true);
    GameObject* bar = MakePanel(s, "FillBar", loading, {0, -40}, {700, 18}, Color(1, 1, 1, 0.12f));
    GameObject* fill = MakeRect(s, "Fill", bar, {0, 0}, {700, 18});
    auto* img = fill->AddComponent<Image>();
    img->color = kAccent;
    // A horizontal fill lets progress be shown without resizing the rectangle.
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    sel->FillBar = img;
    sel->LoadingScreen = loading;
    return sel;
}

void RegisterLevelSelectionScene() {
    // The configuration is loaded inside the callback, so it is read when the scene is built and
    // not at registration.
    SceneManager::Register(SceneName(Scenes::LevelSelection), [](Scene& s) {
        BuildLevelSelectionScene(s, LoadShellConfig().levelSelection, LevelDefs::Instance());
    });
}
