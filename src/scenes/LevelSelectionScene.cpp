/*
 * Builds the career level selection screen: a darkened island backdrop, a title and back button, a
 * grid with one card per career level, and a loading panel with a bar. The scene's controller
 * takes the configuration first, then the level panel, bar and loading panel as they are built.
 * Each card carries two small components, so it needs no knowledge of progress while it is built.
 * One fills in the saved medal and time when it starts; the other watches the button every frame
 * and shows the lock to match.
 */
#include "scenes/LevelSelectionScene.h"

#include <optional>
#include <string>

#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "content/Strings.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"
#include "progress/Records.h"
#include "progress/SaveData.h"
#include "scenes/MenuBackdrop.h"
#include "scenes/ShellUI.h"
#include "shell/Varn_LevelSelection.h"

using namespace ShellUI;

namespace {

constexpr Color kDim{0.66f, 0.7f, 0.78f, 1};

// The object must already have an Image, since the lookup is used without a null check. Slicing
// stretches the middle of the sprite and keeps its corners in shape at any card size. The image is
// returned so a caller can go on recolouring it.
Image* Rounded(GameObject* o, Color c) {
    auto* img = o->GetComponent<Image>();
    img->color = c;
    img->sprite = "Rounded";
    img->type = Image::Type::Sliced;
    return img;
}

// Any kind without its own case gets the checkpoints word, so a new career kind needs a case here
// to be named correctly.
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
    // All three are set by the scene builder right after the component is added, and Update uses
    // them unchecked.
    Button* button = nullptr;
    GameObject* mark = nullptr;
    Image* face = nullptr;

protected:
    // Polls the button, so a later change to its interactable flag shows without any call to this
    // component. The mark is switched only when it disagrees: open with the mark still active
    // hides it, closed with the mark inactive shows it.
    void Update() override {
        const bool open = button->interactable;
        if (mark->activeSelf() == open) mark->SetActive(!open);
        face->color = open ? kAccent : Color(0.2f, 0.21f, 0.25f, 0.88f);
    }
};

// The medal a level's best time earned and that time, across the top of
// its card; read from the records each time the screen opens.
class LevelRecordMark : public Component {
public:
    int level = 0;
    // Empty for a level without medal times; its card can still show a best time.
    std::optional<MedalsDef> medals;
    Text* medal = nullptr;
    Text* best = nullptr;

protected:
    // The records are loaded before the lookup, and the pointer found may be null for a level with
    // no record.
    void Start() override {
        Records::Instance().Load();
        const LevelRecord* r = Records::Instance().Find(level);
        // Doubles as the index into the four inks below, so it must stay within 0 to 3. No record
        // or no medal times gives 0, which leaves the medal text empty.
        const int m = r && medals ? medals->For(r->bestTime) : 0;
        const Color inks[] = {Color(1, 1, 1, 0.85f), Color(0.86f, 0.55f, 0.3f, 1), Color(0.86f, 0.88f, 0.92f, 1),
                              ui::Theme::Get().gold};
        medal->color = inks[m];
        // The number becomes part of the string key: medal 2 reads "records.medal.2".
        medal->text = m > 0 ? Strings::Get("records.medal." + std::to_string(m)) : std::string();
        // A stored time of zero counts as no time and leaves the corner blank.
        best->text = r && r->bestTime > 0 ? Records::Clock(r->bestTime, true) : std::string();
    }
};

}  // namespace

// The level definitions are needed only during this call, because the cards copy what they show.
// The returned component belongs to the scene's controller object.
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

    // The island behind the cards, darkened under the title and a little
    // all over so the cards read.
    BuildMenuBackdrop(s, MapDef::Instance(), levels, CarCatalog::Instance());
    const ui::Theme& t = ui::Theme::Get();
    GameObject* canvas = MakeCanvas(s, "Canvas", Color(0, 0, 0, 0));
    BackdropShade(canvas, ui::Pin::Top, 260, 0.75f, 0.3f);
    GameObject* main = ui::Layer(canvas, "MainPanel");
    ui::Place(ui::Label(main, "Title", Strings::Get("career.career"), t.title.Sized({800, 70}).Font(52, true))->gameObject(), ui::Pin::Top, {0, 25});
    Text* hint = ui::Label(main, "Hint", Strings::Get("career.win_a_level_to_open_the_next_one"), t.label.Sized({900, 30}).Font(20, false).Ink(kDim));
    ui::Place(hint->gameObject(), ui::Pin::Top, {0, 93});
    Button* back = ui::Button(main, "BackBtn", Strings::Get("career.back"), ButtonLook({130, 56}, kQuiet).Font(26), [sel] { sel->BackBtn(); });
    ui::Place(back->gameObject(), ui::Pin::TopLeft, {15, 14});
    Rounded(back->gameObject(), kQuiet);

    // The career levels in a grid of five a row under the hint, each button
    // named with its number; the selection orders and unlocks them.
    GameObject* panel = ui::Fill(ui::Box(main, "LevelsPanel"), {20, 20, 125, 20});
    sel->LevelsPanel = panel;
    ui::Stack* grid = ui::Grid(panel, ui::StackStyle{}.Spaced(20).Columns(5).Aligned(ui::Align::Center, ui::Align::Start));
    for (const LevelDef& l : levels.levels) {
        // Other kinds get no card, so the numbers on the cards may skip values.
        if (!IsCareerKind(l.Kind)) continue;
        Button* b = ui::Button(grid, std::to_string(l.Level), std::to_string(l.Level), ButtonLook({200, 130}, kAccent).Font(48));
        GameObject* o = b->gameObject();
        Image* face = Rounded(o, kAccent);
        // The medal and best time along the top, the number under them, its
        // name and kind at the bottom.
        ui::Fill(o->GetChild(0), {8, 8, 22, 56});
        auto* record = o->AddComponent<LevelRecordMark>();
        record->level = l.Level;
        record->medals = l.medals;
        record->medal = ui::Label(o, "Medal", "", t.label.Sized({90, 20}).Font(15, true).Aligned(Text::Anchor::MiddleLeft));
        ui::Place(record->medal->gameObject(), ui::Pin::TopLeft, {10, 4});
        record->best = ui::Label(o, "BestTime", "", t.label.Sized({96, 20}).Font(15, false).Aligned(Text::Anchor::MiddleRight));
        ui::Place(record->best->gameObject(), ui::Pin::TopRight, {10, 4});
        // The name is looked up by level number, so level 3 uses "level.3.name", with the name
        // from the definition as the alternative.
        ui::Place(ui::Label(o, "Name", Strings::Or("level." + std::to_string(l.Level) + ".name", l.Name), t.label.Sized({190, 28}).Font(18, true))->gameObject(),
                  ui::Pin::Bottom, {0, 33});
        Text* kind = ui::Label(o, "Kind", KindWord(l.Kind), t.label.Sized({190, 22}).Font(14, false).Ink(Color(1, 1, 1, 0.7f)));
        ui::Place(kind->gameObject(), ui::Pin::Bottom, {0, 4});
        GameObject* mark = ui::Fill(ui::Panel(o, "Locked", t.panel.Tint(Color(0, 0, 0, 0.45f))));
        // The shade covers the whole card, so it must not catch the pointer in place of the button
        // under it.
        mark->GetComponent<Image>()->raycastTarget = false;
        // A child of the shade, so the word appears and disappears with it.
        Text* locked = ui::Label(mark, "LockedText", Strings::Get("career.locked"), t.label.Sized({190, 24}).Font(16, true).Ink(Color(1, 0.78f, 0.2f, 1)));
        ui::Place(locked->gameObject(), ui::Pin::Top, {0, 3});
        auto* lm = o->AddComponent<LevelLockMark>();
        lm->button = b;
        lm->mark = mark;
        lm->face = face;
    }

    // Sits on the canvas beside the main panel, not inside it, so either can be shown without the
    // other.
    GameObject* loading = ui::Fill(ui::Panel(canvas, "LoadingScreen", t.panel.Tint(Color(0.04f, 0.045f, 0.06f, 1))));
    ui::Stack* loadingColumn = ui::Column(loading, ui::StackStyle{}.Spaced(50));
    ui::Label(loadingColumn, "Title", Strings::Get("career.loading_the_island"), t.title.Sized({800, 70}).Font(44, true));
    GameObject* bar = ui::Bar(loadingColumn, "FillBar", t.panel.Tint(Color(1, 1, 1, 0.12f)).Sized({700, 18}), kAccent);
    // Relies on the bar's first child being its filling part; that image, not the bar object, is
    // what the controller receives.
    auto* img = bar->GetChild(0)->GetComponent<Image>();
    img->SetFillAmount(1);
    // Runs once all stacks and labels exist, so that the layout takes in every one of them.
    ui::LayOut(canvas);
    sel->FillBar = img;
    sel->LoadingScreen = loading;
    return sel;
}

// Only registers the builder. The shell configuration is read inside the callback, so each build
// of the scene loads it again.
void RegisterLevelSelectionScene() {
    SceneManager::Register(SceneName(Scenes::LevelSelection), [](Scene& s) {
        BuildLevelSelectionScene(s, LoadShellConfig().levelSelection, LevelDefs::Instance());
    });
}
