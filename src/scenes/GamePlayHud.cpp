#include "scenes/GamePlayHud.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "content/LevelDefs.h"
#include "content/Strings.h"
#include "engine/ui/Font.h"
#include "engine/ui/UINavigation.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/TouchDrivePanel.h"
#include "engine/ui/ButtonShortcut.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"
#include "gameplay/CarScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/GhostGap.h"
#include "gameplay/OutcomeSummary.h"
#include "engine/render/Render.h"
#include "engine/ui/Sprites.h"
#include "gameplay/CashCollector.h"
#include "gameplay/PauseControl.h"
#include "gameplay/PauseWork.h"
#include "gameplay/RwWork.h"
#include "scenes/ShellConfig.h"
#include "level/Varn_GameController.h"
#include "platform/vehicle/DamageGauge.h"
#include "platform/vehicle/Speedometer.h"
#include "progress/GameManager.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GamePlayScene.h"
#include "scenes/ReplayScreen.h"
#include "gameplay/RunReplay.h"
#include "scenes/ScreenFaderLink.h"
#include "scenes/SettingsScreen.h"
#include "scenes/ShellUI.h"
#include "scenes/TextPicture.h"

namespace {

// A dark strip behind a line of text over the moving view, as wide as the
// text: white words stay readable over sky and pale walls. Gone while the
// text is empty.
class TextBacking : public Component {
public:
    Text* text = nullptr;
    GameObject* back = nullptr;
    float padding = 40;

protected:
    void LateUpdate() override {
        if (!text || !back) return;
        const bool show = text->gameObject()->activeInHierarchy() && !text->text.empty();
        if (back->activeSelf() != show) back->SetActive(show);
        if (!show || text->text == m_measured) return;
        m_measured = text->text;
        auto* rt = back->GetComponent<RectTransform>();
        const float full = text->GetComponent<RectTransform>()->sizeDelta.x;
        float width = full;
        if (Font* f = Font::Get(text->bold)) width = std::min(full, f->Atlas(text->fontSize).Measure(m_measured) + padding);
        rt->sizeDelta.x = width;
    }

private:
    std::string m_measured;
};

// ------------------------------------------------------------ the interface

const ui::Theme& Look() { return ui::Theme::Get(); }

ui::LabelStyle Words(Vector2 size, int fontSize, bool bold = false) { return Look().label.Sized(size).Font(fontSize, bold); }

ui::ButtonStyle Face(Vector2 size, Color c) { return Look().button.Face(c).Sized(size); }

Button* Btn(ui::Into parent, const std::string& name, Vector2 size, const std::string& label, Color c, std::function<void()> fn,
           int fontSize = 28) {
    return ui::Button(parent, name, label, Face(size, c).Font(fontSize), std::move(fn));
}

// A bar whose fill image is child 0, as the game's bars keep it.
GameObject* Bar(GameObject* parent, const std::string& name, Vector2 size, Color fillColor) {
    return ui::Bar(parent, name, Look().panel.Tint(Color(0, 0, 0, 0.5f)).Sized(size), fillColor);
}

// A toggle button whose label is its child labelChild (children before it
// are icons, in a row at its left).
Button* ToggleBtn(GameObject* parent, const std::string& name, int labelChild, const std::string& label,
                  std::function<void()> fn) {
    // A dark face: the labels' pure red and green read on it.
    GameObject* o = ui::Panel(parent, name, Look().panel.Tint(Color(0.07f, 0.07f, 0.09f, 0.92f)).Sized({120, 56}));
    if (labelChild > 0) {
        ui::Stack* icons = ui::Row(o, ui::StackStyle{}.Spaced(2).Aligned(ui::Align::Start, ui::Align::Center));
        icons->Place(ui::Pin::Left, {11, 0});
        for (int i = 0; i < labelChild; ++i) ui::Box(icons, "Icon" + std::to_string(i), {18, 18});
    }
    ui::Fill(ui::Label(o, "Label", label, Words({0, 0}, 22, true).Ink(Color(0, 1, 0, 1)))->gameObject());
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener(std::move(fn));
    return b;
}

// A dialog centred on the screen. A modal one holds an invisible sheet over
// the whole screen under its own widgets: the driving screen's buttons
// (Leave among them) take no click while it is up. A message alone fills
// the dialog with its title.
enum class Body { Below, None };
GameObject* Dialog(GameObject* parent, const std::string& name, const std::string& title, Vector2 size, bool modal = false,
                   Body body = Body::Below) {
    GameObject* d = ui::Panel(parent, name, Look().panel.Sized(size));
    if (modal) {
        ui::Panel(d, "Blocker", Look().panel.Tint(Color(0, 0, 0, 0)).Sized({10000, 10000}));
        d->GetComponent<Image>()->dimBehind = ShellUI::kModalShade;
    }
    Text* t = ui::Label(d, "Title", title, Words({size.x - 40, 60}, 38, true));
    if (body == Body::None)
        ui::Fill(t->gameObject(), ui::Insets::Sides(20, 10));
    else
        ui::Place(t->gameObject(), ui::Pin::Top, {0, 20});
    d->SetActive(false);
    return d;
}

// Intro messages sit high on the screen, clear of the pause button, so the
// car below stays in sight.
GameObject* AtBannerPlace(GameObject* o) { return ui::Place(o, ui::Pin::Top, {0, 120}); }

// A message with nothing under it: the text fills the box.
GameObject* Banner(GameObject* parent, const std::string& name, const std::string& title, Vector2 size) {
    GameObject* d = AtBannerPlace(ui::Panel(parent, name, Look().panel.Sized(size)));
    ui::Fill(ui::Label(d, "Title", title, Words({0, 0}, 38, true))->gameObject(), ui::Insets::Sides(20, 10));
    d->SetActive(false);
    return d;
}

// A flat picture of one colour: the option buttons' selected and
// unselected looks.
void SolidSprite(const std::string& name, Color c) {
    if (Sprites::Has(name)) return;
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = t->height = 4;
    t->wrap = Texture::Wrap::Clamp;
    for (int i = 0; i < 16; ++i)
        for (float v : {c.r, c.g, c.b, c.a}) t->pixels.push_back(static_cast<unsigned char>(v * 255.0f + 0.5f));
    Sprites::Register(name, t);
}

// An option button: its image takes the selected / unselected sprite, its
// label sits on child 0. A smaller face than other buttons: "Automatic" and
// its translations fit the width.
Button* OptionBtn(ui::Stack* row, const std::string& name, const std::string& label, std::function<void()> fn) {
    return ui::Button(row, name, label, Face({140, 48}, Color(1, 1, 1, 1)).Font(22), std::move(fn));
}

// A caption, and beside it a figure whose child 0 is a unit picture.
Text* Figure(ui::Stack* row, const std::string& name, const std::string& caption, bool withUnit) {
    ui::Label(row, name + "Caption", caption, Words({200, 40}, 24).Aligned(Text::Anchor::MiddleLeft));
    Text* t = ui::Label(row, name, "0", Words({190, 40}, 26, true).Aligned(Text::Anchor::MiddleRight));
    if (withUnit) {
        // Just past the figure's right end.
        GameObject* unit = ui::Place(ui::Box(t->gameObject(), "Unit", {60, 30}), ui::Pin::Right, {-65, 0});
        unit->AddComponent<Image>()->preserveAspect = true;
    }
    return t;
}

// The settings page of the pause menu, with the videos for coins and a gem
// beside the balances.
PauseWork* BuildPausePage(Scene& s, GameObject* pauseMenu, GameObject* gearUp, GameObject* gearDown, RwWork* rw) {
    SolidSprite("Option_On", Color(0.95f, 0.55f, 0.12f, 1));
    SolidSprite("Option_Off", Color(0.30f, 0.32f, 0.38f, 1));
    SolidSprite("Gear_On", Color(0.20f, 0.70f, 0.30f, 1));
    SolidSprite("Gear_Off", Color(0.30f, 0.32f, 0.38f, 1));
    TextPictureStyle unitLook{30, 0, 0, Color(0, 0, 0, 0)};
    const Color unitInk(0.85f, 0.9f, 1, 1);
    RegisterTextSprite("Unit_km", Strings::Get("hud.unit_km"), unitInk, unitLook);
    RegisterTextSprite("Unit_mi", Strings::Get("hud.unit_mi"), unitInk, unitLook);

    GameObject* page = ui::Panel(pauseMenu, "PauseWork", Look().panel.Tint(Color(0, 0, 0, 0.25f)).Sized({700, 575}));
    ui::Place(page, ui::Pin::TopRight, {30, 85});
    auto* pw = page->AddComponent<PauseWork>();
    pw->Enabled = "Option_On";
    pw->Disabled = "Option_Off";
    pw->enableGear = "Gear_On";
    pw->disableGear = "Gear_Off";
    pw->KMSPrite = "Unit_km";
    pw->MISprite = "Unit_mi";
    ui::Stack* rows = ui::Column(page, ui::StackStyle{}.Spaced(10).Aligned(ui::Align::Start, ui::Align::Start).Padded({20, 20, 26, 20}));
    auto row = [&](const std::string& caption) {
        ui::Stack* r = rows->Row(ui::StackStyle{}.Spaced(10).Aligned(ui::Align::Start, ui::Align::Center));
        ui::Label(r, caption, caption, Words({170, 48}, 24).Aligned(Text::Anchor::MiddleLeft));
        return r;
    };
    ui::Stack* steering = row(Strings::Get("hud.steering"));
    pw->btn = OptionBtn(steering, "BtnCntrol", Strings::Get("hud.buttons"), [pw] { pw->BtnCntrol(); })->gameObject();
    pw->accel = OptionBtn(steering, "TiltCntrl", Strings::Get("hud.tilt"), [pw] { pw->TiltCntrl(); })->gameObject();
    pw->steer = OptionBtn(steering, "SteeringCntrl", Strings::Get("hud.wheel"), [pw] { pw->SteeringCntrl(); })->gameObject();
    ui::Stack* gears = row(Strings::Get("hud.gears"));
    pw->AutoBtn = OptionBtn(gears, "AutoGear", Strings::Get("hud.automatic"), [pw] { pw->AutoGear(); })->gameObject();
    pw->ManualBtn = OptionBtn(gears, "ManualGear", Strings::Get("hud.manual"), [pw] { pw->ManualGear(); })->gameObject();
    ui::Stack* units = row(Strings::Get("hud.units"));
    pw->KMbtn = OptionBtn(units, "KM", Strings::Get("hud.km"), [pw] { pw->KM(); })->gameObject();
    pw->MIbtn = OptionBtn(units, "MI", Strings::Get("hud.miles"), [pw] { pw->MI(); })->gameObject();
    ui::Stack* map = row(Strings::Get("hud.map"));
    pw->NorthUpBtn = OptionBtn(map, "NorthUp", Strings::Get("hud.north_up"), [pw] { pw->NorthUp(); })->gameObject();
    pw->HeadingUpBtn = OptionBtn(map, "HeadingUp", Strings::Get("hud.heading_up"), [pw] { pw->HeadingUp(); })->gameObject();
    ui::Stack* ghost = row(Strings::Get("hud.ghost"));
    pw->GhostOnBtn = OptionBtn(ghost, "GhostsOn", Strings::Get("hud.ghost_on"), [pw] { pw->GhostsOn(); })->gameObject();
    pw->GhostOffBtn = OptionBtn(ghost, "GhostsOff", Strings::Get("hud.ghost_off"), [pw] { pw->GhostsOff(); })->gameObject();
    // The figures, the first two with their videos beside them.
    rows->Gap(0);
    ui::Stack* figures = rows->Column(ui::StackStyle{}.Spaced(4).Aligned(ui::Align::Start, ui::Align::Start));
    auto figure = [&]() { return figures->Row(ui::StackStyle{}.Spaced(0).Aligned(ui::Align::Start, ui::Align::Center)); };
    ui::Stack* coinsRow = figure();
    pw->coins = Figure(coinsRow, "coins", Strings::Get("hud.coins"), false);
    ui::Stack* gemsRow = figure();
    pw->Gems = Figure(gemsRow, "Gems", Strings::Get("hud.gems"), false);
    pw->TotalDist = Figure(figure(), "TotalDist", Strings::Get("hud.distance"), true);
    pw->DriftDist = Figure(figure(), "DriftDist", Strings::Get("hud.drift"), true);
    pw->JumpDist = Figure(figure(), "JumpDist", Strings::Get("hud.jump"), true);
    coinsRow->Gap(30);
    gemsRow->Gap(30);
    const ui::ButtonStyle video = Face({240, 44}, Look().accent).Font(20);
    ui::Button(coinsRow, "RWBtnCoins", Strings::Get("hud.video_1000"), video, [rw] { rw->RWBtnCoins(); });
    ui::Button(gemsRow, "RWBtnGem", Strings::Get("hud.video_1_gem"), video, [rw] { rw->RWBtnGem(); });

    pw->GearUp = gearUp;
    pw->GearDown = gearDown;
    const bool manual = !VehicleSettings::Instance().AutomaticGear;
    pw->GearUp->SetActive(manual);
    pw->GearDown->SetActive(manual);
    return pw;
}

// A dialog's column of what happened, under its title.
ui::Stack* DialogBody(GameObject* dialog) {
    ui::Stack* c = ui::Column(dialog, ui::StackStyle{}.Spaced(4).Aligned(ui::Align::Center, ui::Align::Start));
    c->Place(ui::Pin::Top, {0, 95});
    return c;
}

// A dialog's buttons, along its bottom edge.
ui::Stack* DialogButtons(GameObject* dialog) {
    ui::Stack* c = ui::Column(dialog, ui::StackStyle{}.Spaced(16).Aligned(ui::Align::Center, ui::Align::End));
    c->Place(ui::Pin::Bottom, {0, 24});
    return c;
}

struct OutcomeDialogs {
    GameObject *complete, *failed, *finalComplete, *reason;
    Image* logo;
    Text* reasonText;
    // The top rows of the won and lost dialogs' buttons: what to do with the
    // run just driven (watch it, race it).
    ui::Stack *ghostRow, *failedRunRow;
};

// The won, lost and last-level dialogs.
OutcomeDialogs BuildOutcomeDialogs(GameObject* canvas, Varn_GameController* gc, GamePlayWork* gp, RwWork* rw, const LevelDefs& levels) {
    const ui::Theme& look = Look();
    const Color kGo = look.go, kQuiet = look.quiet, kAccent = look.accent;
    auto body = DialogBody;
    auto buttons = DialogButtons;
    // What else happened: the time, the run's bests, the balances (the
    // won dialog counts its reward and coins up itself, below).
    auto summary = [&](GameObject* dialog, ui::Stack* column, bool balances) {
        auto* sum = dialog->AddComponent<OutcomeSummary>();
        sum->GP = gp;
        // A level text of the same name (translated as level texts are) reads instead.
        auto caption = [&](const char* key, const char* text, std::string& field) {
            field = levels.Text(key).empty() ? Strings::Get(text) : levels.Text(key);
        };
        caption("OutcomeEarned", "hud.outcome.earned", sum->EarnedLabel);
        caption("OutcomeTimeLeft", "hud.outcome.time_left", sum->TimeLeftLabel);
        caption("OutcomeTime", "hud.outcome.time", sum->TimeTakenLabel);
        caption("OutcomeBestDrift", "hud.outcome.best_drift", sum->BestDriftLabel);
        caption("OutcomeBestJump", "hud.outcome.best_jump", sum->BestJumpLabel);
        caption("OutcomeCoins", "hud.coins", sum->CoinsLabel);
        caption("OutcomeGems", "hud.gems", sum->GemsLabel);
        sum->TimeText = ui::Label(column, "RunTime", "", Words({560, 34}, 26));
        sum->Bests = ui::Label(column, "RunBests", "", Words({560, 34}, 24));
        if (balances) sum->Balances = ui::Label(column, "Balances", "", Words({560, 34}, 24));
    };
    const Vector2 big{200, 70}, small{200, 56};
    // Taller than the lost one: a row for the run's own buttons over the rest.
    GameObject* complete = Dialog(canvas, "LevelComplete", levels.Text("LevelComplete"), {640, 520}, true);
    ui::Stack* completeBody = body(complete);
    ui::Stack* rewardRow = completeBody->Row(ui::StackStyle{}.Spaced(10));
    completeBody->Gap(0);
    summary(complete, completeBody, false);
    complete->GetComponent<OutcomeSummary>()->Record =
        ui::Label(completeBody, "RecordText", "", Words({560, 34}, 26, true).Ink(look.gold));
    // The run's own buttons on top; Rate and the doubling video above Menu
    // and Next, column for column.
    ui::Stack* completeButtons = buttons(complete);
    ui::Stack* ghostRow = completeButtons->Row(ui::StackStyle{}.Spaced(40));
    ui::Stack* offers = completeButtons->Row(ui::StackStyle{}.Spaced(40));
    ui::Stack* moves = completeButtons->Row(ui::StackStyle{}.Spaced(40));
    // Next first of the dialog's buttons: the keys' focus starts on it.
    GameObject* next = Btn(complete, "NextLevel", big, Strings::Get("hud.next"), kGo, [gc] { gc->NextLevel(); })->gameObject();
    GameObject* raceGhost =
        Btn(ghostRow, "RaceNewGhost", {270, 56}, Strings::Get("hud.race_new_ghost"), kAccent, [gc] { gc->RaceNewGhost(); }, 22)->gameObject();
    raceGhost->SetActive(false);
    complete->GetComponent<OutcomeSummary>()->RaceGhost = raceGhost;
    moves->Add(Btn(complete, "MainMenu", big, Strings::Get("hud.menu"), kQuiet, [gc] { gc->MainMenu(); })->gameObject());
    moves->Add(next);
    Btn(offers, "RateUs", small, Strings::Get("hud.rate_us"), kQuiet, [gc] { gc->RateUs(); });
    {
        ui::Label(rewardRow, "RewardCaption", Strings::Get("hud.reward"), Words({140, 40}, 24).Aligned(Text::Anchor::MiddleRight));
        Text* reward = ui::Label(rewardRow, "RewardCount", "0", Words({130, 40}, 30, true).Aligned(Text::Anchor::MiddleLeft).Ink(look.gold));
        ui::Label(rewardRow, "CoinsCaption", Strings::Get("hud.coins"), Words({120, 40}, 24).Aligned(Text::Anchor::MiddleRight));
        Text* balance = ui::Label(rewardRow, "CoinsCount", "0", Words({130, 40}, 30, true).Aligned(Text::Anchor::MiddleLeft));
        GameObject* counters = ui::Box(complete, "CashCollectors", {10, 10});
        auto* cc = counters->AddComponent<CashCollector>();
        cc->LocalUpdate = true;
        cc->Cash = balance;
        auto* cc1 = counters->AddComponent<CashCollector>();
        cc1->Cash = reward;
        rw->CC = cc;
        rw->CC1 = cc1;
        rw->RewardBtn = Btn(offers, "RWBtnReward", small, Strings::Get("hud.video_x2"), kAccent, [rw] { rw->RWBtnReward(); })->gameObject();
        gc->Game_Elements.DoubleReward = rw->RewardBtn;
    }
    GameObject* failed = Dialog(canvas, "LevelFailed", levels.Text("LevelFailed"), {640, 520}, true);
    ui::Stack* failedBody = body(failed);
    GameObject* reason = ui::Box(failedBody, "ReasonObject", {560, 100});
    summary(failed, failedBody, true);
    ui::Stack* why = ui::Row(reason, ui::StackStyle{}.Spaced(20));
    Image* logo = ui::Box(why, "GameOverLogo", {100, 100})->AddComponent<Image>();
    Text* reasonText = ui::Label(why, "GameOverText", "", Words({400, 80}, 32, true));
    reason->SetActive(false);
    ui::Stack* failedColumn = buttons(failed);
    ui::Stack* failedRunRow = failedColumn->Row(ui::StackStyle{}.Spaced(40));
    ui::Stack* failedButtons = failedColumn->Row(ui::StackStyle{}.Spaced(40));
    GameObject* retry = Btn(failed, "RetryLevel", big, Strings::Get("hud.retry"), kGo, [gc] { gc->RetryLevel(); })->gameObject();
    failedButtons->Add(Btn(failed, "MainMenu", big, Strings::Get("hud.menu"), kQuiet, [gc] { gc->MainMenu(); })->gameObject());
    failedButtons->Add(retry);
    GameObject* finalComplete = Dialog(canvas, "FinalComplete", Strings::Get("hud.all_done"), {640, 360}, true, Body::None);

    return {complete, failed, finalComplete, reason, logo, reasonText, ghostRow, failedRunRow};
}

// What the HUD's builders share: the scene, its controller and work, and
// the pieces one part makes and another wires.
struct HudBuild {
    Scene& s;
    GamePlaySceneRefs& refs;
    const LevelDefs& levels;
    Varn_GameController* gc = nullptr;
    GamePlayWork* gp = nullptr;
    RwWork* rw = nullptr;
    GameObject* canvas = nullptr;
    GameObject* hud = nullptr;
    GameObject* timer = nullptr;
    Text* timerTxt = nullptr;
    Text* instruction = nullptr;
    Text* counter = nullptr;
    GameObject* driftMeter = nullptr;
    Text* reqDrift = nullptr;
    Text* doneDrift = nullptr;
    Text* driftText = nullptr;
    GameObject* copBar = nullptr;
    GameObject* copBar1 = nullptr;
    GameObject* timeAdd = nullptr;
    GameObject* nextSpawn = nullptr;
    GameObject* leave = nullptr;
    GameObject* gearUp = nullptr;
    GameObject* gearDown = nullptr;
    Text* countDown = nullptr;
    std::vector<std::string> countSteps;
    GameObject* dialogStart = nullptr;
    GameObject* dialogCop = nullptr;
    GameObject* dialogRace = nullptr;
    GameObject* startScreen = nullptr;
    OutcomeDialogs outcome{};
    GameObject* pauseMenu = nullptr;
    ui::Stack* play = nullptr;
    PauseWork* pauseWork = nullptr;
    GameObject* gameExit = nullptr;
    GameObject* help = nullptr;
    GameObject* loading = nullptr;
    GameObject* notEnough = nullptr;
    GameObject* trapScreen = nullptr;
    Text* trapRewardTxt = nullptr;
    GameObject* gemScreen = nullptr;
    ScreenFaderLink* fader = nullptr;
};

// The canvas, the videos' work and the HUD layer.
void BuildCanvas(HudBuild& b) {
    Canvas* canvasComp = nullptr;
    b.canvas = ShellUI::MakeCanvas(b.s, "Canvas", Color(0, 0, 0, 0), &canvasComp);
    b.refs.canvas = b.canvas;
    b.rw = b.canvas->AddComponent<RwWork>();
    const RewardsConfig rewards = LoadShellConfig().rewards;
    b.rw->VideoCoins = rewards.VideoCoins;
    b.rw->VideoGems = rewards.VideoGems;
    b.hud = ui::Layer(b.canvas, "HUD");
    b.hud->AddComponent<FocusIgnore>();  // the arrow keys and the D-pad steer here
    b.refs.hud = b.hud;
}

// Along the top: the timer in the middle, the instruction and the
// level's meters below it.
void BuildTopBar(HudBuild& b) {
    const ui::Theme& look = Look();
    GameObject* hud = b.hud;
    b.timer = ui::Place(ui::Panel(hud, "Timer", look.panel.Sized({180, 60})), ui::Pin::Top, {0, 10});
    b.timerTxt = ui::Label(b.timer, "Timer_txt", "00:00", Words({0, 0}, 36, true));
    ui::Fill(b.timerTxt->gameObject());
    b.timer->SetActive(false);
    GameObject* instructionBack = ui::Panel(hud, "InstructionBack", look.panel.Tint(Color(0, 0, 0, 0.45f)).Sized({900, 44}));
    ui::Place(instructionBack, ui::Pin::Top, {0, 78});
    instructionBack->GetComponent<Image>()->raycastTarget = false;
    instructionBack->SetActive(false);
    b.instruction = ui::Label(hud, "InstructionText", "", Words({900, 50}, 26));
    ui::Place(b.instruction->gameObject(), ui::Pin::Top, {0, 75});
    auto* backing = hud->AddComponent<TextBacking>();
    backing->text = b.instruction;
    backing->back = instructionBack;

    GameObject* counterObj = ui::Place(ui::Panel(hud, "CheckPoints", look.panel.Sized({180, 60})), ui::Pin::TopLeft, {10, 10});
    b.counter = counterObj->AddComponent<Text>();
    b.counter->text = "";
    // "3/6": the two numbers meet in the middle.
    ui::Stack* count = ui::Row(counterObj, ui::StackStyle{}.Spaced(0));
    ui::Label(count, "Passed", "0", Words({80, 60}, 32, true).Aligned(Text::Anchor::MiddleRight));
    ui::Label(count, "Total", "/0", Words({80, 60}, 32, true).Aligned(Text::Anchor::MiddleLeft));
    counterObj->SetActive(false);

    // At the top, where only the cop levels' bars would be: the car stays clear below.
    b.driftMeter = ui::Place(Bar(hud, "driftMeter", {500, 30}, look.accent), ui::Pin::Top, {0, 145});
    // The required drift just past the bar's right end, the drift done past its left.
    b.reqDrift = ui::Label(b.driftMeter, "ReqDrift", "0", Words({80, 30}, 22).Outlined());
    ui::Place(b.reqDrift->gameObject(), ui::Pin::Right, {-80, 0});
    b.doneDrift = ui::Label(b.driftMeter, "DoneDrift", "0", Words({80, 30}, 22).Outlined());
    ui::Place(b.doneDrift->gameObject(), ui::Pin::Left, {-80, 0});
    b.driftMeter->SetActive(false);
    // Under the meter, clear of the side buttons.
    b.driftText = ui::Label(hud, "DriftText", "", Words({300, 40}, 24, true).Outlined());
    ui::Place(b.driftText->gameObject(), ui::Pin::Top, {0, 182});
}

// The gap to the ghost at the last gate, beside the gate counter: the two
// are read together.
void BuildGhostGap(HudBuild& b) {
    GameObject* back = ui::Panel(b.hud, "GhostGapBack", Look().panel.Tint(Color(0, 0, 0, 0.55f)).Sized({180, 60}));
    ui::Place(back, ui::Pin::TopLeft, {200, 10});
    back->GetComponent<Image>()->raycastTarget = false;
    back->SetActive(false);
    // From the left: the backing grows to the right with the words.
    Text* gap = ui::Label(b.hud, "GhostGap", "", Words({180, 60}, 32, true).Aligned(Text::Anchor::MiddleLeft));
    ui::Place(gap->gameObject(), ui::Pin::TopLeft, {215, 10});
    gap->gameObject()->AddComponent<GhostGap>()->text = gap;
    auto* backing = b.hud->AddComponent<TextBacking>();
    backing->text = gap;
    backing->back = back;
    backing->padding = 30;
}

// Speed and gear, on the bottom edge below the car's tail, clear of the
// touch steering and pedals at the sides.
void BuildDash(HudBuild& b) {
    const ui::Theme& look = Look();
    GamePlayWork* gp = b.gp;
    GameObject* dash = ui::Panel(b.hud, "Speedometer", look.panel.Tint(Color(0, 0, 0, 0.45f)).Sized({200, 64}));
    ui::Place(dash, ui::Pin::Bottom, {0, 6});
    auto* meter = dash->AddComponent<Speedometer>();
    ui::Stack* dashRow = ui::Row(dash, ui::StackStyle{}.Spaced(4));
    meter->speedText = ui::Label(dashRow, "Speed", "", Words({110, 64}, 44, true).Aligned(Text::Anchor::MiddleRight));
    ui::Stack* unitAndGear = dashRow->Column(ui::StackStyle{}.Spaced(0));
    meter->gearText = ui::Label(unitAndGear, "Gear", "", Words({60, 36}, 32, true).Ink(look.accent));
    meter->unitText = ui::Label(unitAndGear, "Unit", Strings::Get("hud.km_h"), Words({60, 26}, 18));
    meter->kmLabel = Strings::Get("hud.km_h");
    meter->milesLabel = Strings::Get("hud.mph");
    meter->inMiles = [] { return GameManager::Instance().MI; };
    meter->car = [gp] { return gp->player ? gp->player->GetComponent<VehicleController>() : nullptr; };
}

// The drift and jump pop-ups beside the car, off the gate arrows ahead of
// it, and the cop levels' bars.
void BuildPopupsAndCopBars(HudBuild& b) {
    const ui::Theme& look = Look();
    auto popup = [&](const std::string& name, Vector2 fromMiddle) {
        Text* t = ui::Label(b.hud, name, "0", Words({300, 60}, 44, true).Outlined());
        ui::Place(t->gameObject(), ui::Pin::Center, fromMiddle);
        // The rating just above the figure, the coins just below.
        ui::Place(ui::Label(t->gameObject(), "Rating", "", Words({300, 40}, 28, true).Outlined())->gameObject(), ui::Pin::Top, {0, -40});
        GameObject* coins = ui::Label(t->gameObject(), "Coins", Strings::Format("hud.popup_coins", {{"coins", "0"}}), Words({300, 40}, 26, true).Ink(look.gold).Outlined())->gameObject();
        ui::Place(coins, ui::Pin::Bottom, {0, -35});
        coins->SetActive(false);
        t->gameObject()->SetActive(false);
        return t;
    };
    b.refs.driftPopup = popup("DriftPopup", {330, -40});
    b.refs.jumpPopup = popup("JumpPopup", {-330, -40});

    b.copBar = ui::Place(Bar(b.hud, "CopBar", {400, 26}, Color(0.9f, 0.15f, 0.15f, 1)), ui::Pin::Top, {0, 147});
    b.copBar->SetActive(false);
    b.copBar1 = ui::Place(Bar(b.hud, "CopBar1", {400, 26}, Color(0.2f, 0.6f, 1.0f, 1)), ui::Pin::Top, {0, 187});
    b.copBar1->SetActive(false);
}

// +5 s beside the timer, and the side buttons: two columns whose lowest
// button ends just under the middle of the screen's height, clear of the
// touch controls below; the buttons that come and go are on top, so the
// others never move.
void BuildSideButtons(HudBuild& b) {
    const ui::Theme& look = Look();
    GameObject* hud = b.hud;
    GamePlayWork* gp = b.gp;
    Varn_GameController* gc = b.gc;
    b.timeAdd = Btn(hud, "TimeAdd", {90, 56}, Strings::Get("hud.5s"), look.go, [gp] { gp->AddTime(); })->gameObject();
    ui::Place(b.timeAdd, ui::Pin::Top, {145, 12});
    b.timeAdd->SetActive(false);
    ui::Stack* right = ui::Column(hud, ui::StackStyle{}.Spaced(14).Aligned(ui::Align::End, ui::Align::End));
    right->Place(ui::Pin::Right, {10, -18});
    ui::Stack* left = ui::Column(hud, ui::StackStyle{}.Spaced(14).Aligned(ui::Align::Start, ui::Align::End));
    left->Place(ui::Pin::Left, {10, -18});
    const Vector2 side{150, 64};
    b.nextSpawn = Btn(right, "NextSpawn", side, Strings::Get("hud.skip"), look.accent, [gp] { gp->NextPoint(); }, 22)->gameObject();
    b.nextSpawn->SetActive(false);
    // Shown for a car with a nitro; its own key and pad button fire it too
    // (VehicleController).
    gp->NitroBtn = Btn(right, "Nitro", side, Strings::Get("hud.nitro"), look.go, [gp] { gp->Nitro(); }, 22)->gameObject();
    gp->NitroBtn->SetActive(false);
    Button* respawn = Btn(hud, "ReSpawn", side, Strings::Get("hud.respawn"), look.quiet, [gp] { gp->ReSpawn(); }, 22);
    Button* repair = Btn(hud, "Repair", side, Strings::Get("hud.repair"), look.quiet, [gp] { gp->Repair(); }, 22);
    // The damage level on the repair button, and a warning beside it while
    // the car is badly hurt.
    auto* gauge = repair->gameObject()->AddComponent<DamageGauge>();
    gauge->repairLabel = repair->gameObject()->GetComponentInChildren<Text>();
    gauge->repairText = Strings::Get("hud.repair");
    gauge->repairDamagedText = Strings::Get("hud.repair_damaged");
    gauge->warningTemplate = Strings::Get("hud.damaged");
    Text* damaged = ui::Label(hud, "DamageWarning", "", Words({200, 44}, 22, true).Ink(Color(1.0f, 0.3f, 0.2f, 1)).Aligned(Text::Anchor::MiddleRight).Outlined());
    damaged->gameObject()->SetActive(false);
    gauge->warning = damaged->gameObject();
    gauge->warningText = damaged;
    gauge->car = [gp] { return gp->player ? gp->player->GetComponent<VehicleController>() : nullptr; };
    Btn(right, "cameraBtn", side, Strings::Get("hud.camera"), look.quiet, [gp] { gp->cameraBtn(); }, 22);
    // The shift buttons, shown with manual gears, stand in the rows of Repair
    // and Respawn, so the warning moves aside for them instead of under them.
    auto shift = [gp](bool up) {
        VehicleController* car = gp->PlayerVehicle();
        if (!car || !car->ControlsEnabled || VehicleSettings::Instance().AutomaticGear) return;
        if (up)
            car->ShiftUp();
        else
            car->ShiftDown();
    };
    b.gearUp = Btn(hud, "GearUp", {90, 64}, "+", look.quiet, [shift] { shift(true); })->gameObject();
    b.gearDown = Btn(hud, "GearDown", {90, 64}, "-", look.quiet, [shift] { shift(false); })->gameObject();
    const ui::StackStyle sideRow = ui::StackStyle{}.Spaced(10).Aligned(ui::Align::End, ui::Align::Center);
    ui::Stack* repairRow = right->Row(sideRow);
    for (GameObject* o : {damaged->gameObject(), b.gearUp, repair->gameObject()}) repairRow->Add(o);
    ui::Stack* respawnRow = right->Row(sideRow);
    for (GameObject* o : {b.gearDown, respawn->gameObject()}) respawnRow->Add(o);

    GameObject* grip = ToggleBtn(hud, "SwitchBehaviour", 2, Strings::Get("hud.grip"), [gp] { gp->SwitchBehaviour(); })->gameObject();
    GameObject* abs = ToggleBtn(hud, "OnClickAbs", 0, Strings::Get("hud.on"), [gp] { gp->OnClickAbs(); })->gameObject();
    GameObject* esc = ToggleBtn(hud, "OnClickECS", 0, Strings::Get("hud.on"), [gp] { gp->OnClickECS(); })->gameObject();
    // The state label is child 0; the caption goes after it, at the left.
    for (auto [o, caption] : {std::pair{abs, Strings::Get("hud.abs")}, std::pair{esc, Strings::Get("hud.esc")}}) {
        ui::Fill(o->GetChild(0), {52, 4, 4, 4});
        ui::Place(ui::Label(o, "Caption", caption, Words({56, 56}, 18))->gameObject(), ui::Pin::Left, {2, 0});
    }
    // Each of these buttons has a key and a pad control of its own.
    for (auto [path, action] : {std::pair{"TimeAdd", DriveButton::AddTime}, std::pair{"NextSpawn", DriveButton::Skip},
                                std::pair{"ReSpawn", DriveButton::Respawn}, std::pair{"Repair", DriveButton::Repair},
                                std::pair{"SwitchBehaviour", DriveButton::Handling}, std::pair{"OnClickAbs", DriveButton::ABS},
                                std::pair{"OnClickECS", DriveButton::ESC}})
        if (GameObject* o = hud->Find(path)) o->AddComponent<ButtonShortcut>()->action = action;
    b.leave = Btn(hud, "LeaveChalleneg", {160, 56}, Strings::Get("hud.leave"), look.danger, [gc] { gc->LeaveChalleneg(); })->gameObject();
    b.leave->SetActive(false);
    for (GameObject* o : {b.leave, grip, abs, esc}) left->Add(o);
}

// Big, in the middle over the road; the checkpoint arrow waits for the car
// to be let go, so the two never overlap. It shows one step at a time: the
// box is sized by the widest.
void BuildCountDown(HudBuild& b) {
    {
        std::istringstream words(b.levels.Text("CountDown"));
        for (std::string w; words >> w;) b.countSteps.push_back(w);
    }
    std::string widest;
    for (const std::string& w : b.countSteps)
        if (w.size() > widest.size()) widest = w;
    b.countDown = ui::Label(b.canvas, "CountDown", widest, Words({900, 220}, 150, true).Ink(Look().gold).Outlined());
    ui::Place(b.countDown->gameObject(), ui::Pin::Center, {0, 30});
    b.countDown->gameObject()->SetActive(false);
}

// The intro banners of a level, the cop levels' and the race's.
void BuildBanners(HudBuild& b) {
    const ui::Theme& look = Look();
    const LevelDefs& levels = b.levels;
    const Vector2 banner{700, 130};
    b.dialogStart = Banner(b.canvas, "dialogStart", levels.Text("dialogStart"), banner);
    // The cop dialog is one picture, which the second cop level swaps for
    // its own (cop2).
    const std::string copHunt = "dialog_cop_hunt";
    TextPictureStyle dialogLook{36, 700, 130, look.panel.color};
    RegisterTextSprite(copHunt, levels.Text("dialogCop"), Color(1, 1, 1, 1), dialogLook);
    if (!levels.CopSecondDialogSprite.empty())
        RegisterTextSprite(levels.CopSecondDialogSprite, levels.Text("dialogCopEscape"), Color(1, 1, 1, 1), dialogLook);
    b.dialogCop = AtBannerPlace(ui::Panel(b.canvas, "dialogCop", look.panel.Tint(Color(1, 1, 1, 1)).Sized(banner)));
    b.dialogCop->GetComponent<Image>()->sprite = copHunt;
    b.dialogCop->SetActive(false);
    b.dialogRace = Banner(b.canvas, "dialogRace", levels.Text("dialogRace"), banner);
}

// The level start screen: title picture on child 0 of child 0, reward
// picture on child 1, the Start button, the task picture on child 3.
// Opaque: the free-play hint may still be up beneath it.
void BuildStartScreen(HudBuild& b) {
    const ui::Theme& look = Look();
    GamePlayWork* gp = b.gp;
    b.startScreen = ui::Panel(b.canvas, "LevelStartScreen", look.panel.Sized({640, 420}));
    ui::Stack* startColumn = ui::Column(b.startScreen, ui::StackStyle{}.Spaced(14).Aligned(ui::Align::Center, ui::Align::Start));
    startColumn->Place(ui::Pin::Top, {0, 35});
    GameObject* header = ui::Box(startColumn, "Header", {560, 70});
    // The level's pictures are lines of text: drawn in their own proportions.
    auto picture = [&](const std::string& name, ui::Into parent, Vector2 size) {
        GameObject* o = ui::Box(parent, name, size);
        o->AddComponent<Image>()->preserveAspect = true;
        return o;
    };
    ui::Fill(picture("HeaderImage", header, {560, 70}));
    picture("RewardImage", startColumn, {560, 56});
    const std::string startText = b.levels.Text("Start").empty() ? Strings::Get("hud.start") : b.levels.Text("Start");
    Button* start = Btn(b.startScreen, "StartBtn", {220, 70}, startText, look.go, [gp] { gp->StartBtn(); });
    ui::Place(start->gameObject(), ui::Pin::Bottom, {0, 20});
    startColumn->Gap(10);
    picture("Description", startColumn, {560, 60});
    b.refs.levelStartRecord = ui::Label(startColumn, "MedalTimes", "", Words({560, 34}, 26, true).Ink(look.gold));
    b.startScreen->SetActive(false);
}

// The pause menu: play and leave on the left, the driving settings on the
// right; the pause button that opens it.
void BuildPauseMenu(HudBuild& b) {
    const ui::Theme& look = Look();
    Varn_GameController* gc = b.gc;
    b.pauseMenu = Dialog(b.canvas, "PauseMenu", Strings::Get("hud.paused"), {1080, 680}, true);
    GameObject* pauseMenu = b.pauseMenu;
    b.play = ui::Column(pauseMenu, ui::StackStyle{}.Spaced(16).Aligned(ui::Align::Start, ui::Align::Start));
    b.play->Place(ui::Pin::TopLeft, {40, 110});
    const Vector2 tall{260, 64}, wide{260, 56};
    Button* resume = Btn(b.play, "Resume", tall, Strings::Get("hud.resume"), look.go, [gc, pauseMenu] {
        gc->Resume();
        pauseMenu->SetActive(false);
    });
    b.gp->PauseLeave = Btn(b.play, "LeaveChalleneg", tall, Strings::Get("hud.leave_challenge"), look.danger, [gc] { gc->LeaveChalleneg(); })->gameObject();
    Btn(b.play, "MainMenu", tall, Strings::Get("hud.main_menu"), look.quiet, [gc] { gc->MainMenu(); });
    Btn(b.play, "RateUs", wide, Strings::Get("hud.rate_us"), look.quiet, [gc] { gc->RateUs(); });
    PauseWork::AdoptPrefs();
    b.pauseWork = BuildPausePage(b.s, pauseMenu, b.gearUp, b.gearDown, b.rw);
    Button* pause = Btn(b.hud, "PauseGame", {90, 56}, Strings::Get("hud.ii"), look.quiet, [gc, pauseMenu] {
        if (!PauseControl::CanPause()) return;
        gc->PauseGame();
        pauseMenu->SetActive(true);
    });
    ui::Place(pause->gameObject(), ui::Pin::TopRight, {35, 12});
    auto* pauseControl = b.canvas->AddComponent<PauseControl>();
    pauseControl->pauseButton = pause;
    pauseControl->resumeButton = resume;
}

// Leave the game?, help, loading and not-enough.
void BuildSmallDialogs(HudBuild& b) {
    const ui::Theme& look = Look();
    Varn_GameController* gc = b.gc;
    b.gameExit = Dialog(b.canvas, "GameExit", Strings::Get("hud.leave_the_game"), {520, 260}, true);
    GameObject* gameExit = b.gameExit;
    ui::Stack* yesNo = DialogButtons(gameExit)->Row(ui::StackStyle{}.Spaced(40));
    Btn(yesNo, "Yes", {180, 64}, Strings::Get("hud.yes"), look.danger, [gc] { gc->MainMenu(); });
    Btn(yesNo, "No", {180, 64}, Strings::Get("hud.no"), look.quiet, [gameExit] { gameExit->SetActive(false); });
    b.help = Dialog(b.canvas, "HelpScreen", Strings::Get("hud.help"), {760, 300}, false, Body::None);
    b.loading = ui::Fill(Dialog(b.canvas, "LoadingScreen", Strings::Get("hud.loading"), {1280, 720}, false, Body::None));
    b.notEnough = Dialog(b.canvas, "NotEnough", b.levels.Text("NotEnough"), {440, 130}, false, Body::None);
}

// The speed trap's result: the captured speed on child 0 of child 0, the
// reward, and Collect.
void BuildSpeedTrapScreen(HudBuild& b) {
    const ui::Theme& look = Look();
    GamePlayWork* gp = b.gp;
    b.trapScreen = ui::Panel(b.canvas, "SpeedTrapScreen", look.panel.Sized({560, 340}));
    GameObject* trapScreen = b.trapScreen;
    ui::Stack* trap = ui::Column(trapScreen, ui::StackStyle{}.Spaced(8).Aligned(ui::Align::Center, ui::Align::Start));
    trap->Place(ui::Pin::Top, {0, 15});
    GameObject* speedBox = ui::Box(trapScreen, "SpeedBox", {500, 90});
    ui::Stack* speedRow = ui::Row(speedBox, ui::StackStyle{}.Spaced(10).Aligned(ui::Align::Center, ui::Align::End));
    ui::Label(speedRow, "Speed", "0", Words({240, 90}, 72, true).Aligned(Text::Anchor::MiddleRight));
    ui::Label(speedRow, "Unit", Strings::Get("hud.km_h"), Words({100, 50}, 26).Aligned(Text::Anchor::MiddleLeft));
    trap->Add(ui::Label(trapScreen, "Title", Strings::Get("hud.speed_trap"), Words({500, 50}, 38, true))->gameObject());
    trap->Add(speedBox);
    ui::Stack* trapReward = trap->Row(ui::StackStyle{}.Spaced(20));
    ui::Label(trapReward, "RewardCaption", Strings::Get("hud.reward"), Words({160, 44}, 28).Aligned(Text::Anchor::MiddleRight));
    b.trapRewardTxt = ui::Label(trapReward, "RewardTxt", "0", Words({160, 44}, 32, true).Aligned(Text::Anchor::MiddleLeft).Ink(look.gold));
    ui::Place(Btn(trapScreen, "GiveReward", {220, 70}, Strings::Get("hud.collect"), look.go, [gp] { gp->GiveReward(); })->gameObject(),
              ui::Pin::Bottom, {0, 25});
    trapScreen->SetActive(false);
}

// The too-slow panel slides up from below the screen's bottom edge, into
// the space above the speedometer: its rest and start are the slide's two
// ends, one slide's length apart.
void BuildTooSlow(HudBuild& b) {
    constexpr float kSlide = 300;
    GameObject* slowIn = ui::Box(b.hud, "TooSlowIn", {10, 10});
    GameObject* slowOut = ui::Box(b.hud, "TooSlowOut", {10, 10});
    slowOut->transform().SetLocalPosition({0, -kSlide, 0});
    GameObject* tooSlow = ui::Panel(b.hud, "TooSlow", Look().panel.Tint(Color(0, 0, 0, 0.7f)).Sized({520, 80}));
    ui::Place(tooSlow, ui::Pin::Bottom, {0, 160});
    Text* tooSlowTitle = ui::Label(tooSlow, "Title", Strings::Get("hud.too_slow"), Words({0, 0}, 40, true));
    ui::Fill(tooSlowTitle->gameObject(), ui::Insets::Sides(10, 5));
    tooSlow->transform().SetLocalPosition({0, -kSlide, 0});
    tooSlow->SetActive(false);
    b.refs.tooSlow = tooSlow;
    b.refs.tooSlowTitle = tooSlowTitle;
    b.refs.tooSlowIn = slowIn;
    b.refs.tooSlowOut = slowOut;
}

// The gem banner, the game's settings screen over the pause menu (drawn
// after it) and the screen fader.
void BuildGemSettingsAndFader(HudBuild& b) {
    const LevelDefs& levels = b.levels;
    b.gemScreen = Banner(b.canvas, "GemScreen", levels.Text("GemScreen").empty() ? Strings::Get("hud.gem_won") : levels.Text("GemScreen"), {420, 110});
    // Rewarded videos of the scene, and the level result's count-ups: the
    // finishing gate pays the reward, so the balance counter only shows it
    // (and pays a double-reward bonus); the reward counter counts it.
    b.rw->PW = b.pauseWork;
    b.rw->GemScreen = b.gemScreen;
    GameObject* settings = BuildSettingsScreen(b.s, b.canvas);
    Btn(b.play, "SettingsBtn", {260, 56}, Strings::Get("hud.settings"), Look().quiet, [settings] { settings->SetActive(true); });

    GameObject* faderObj = b.s.CreateObject("ScreenFader");
    b.fader = faderObj->AddComponent<ScreenFaderLink>();
    b.fader->fader = faderObj->AddComponent<ScreenFader>();
}

// Hands what was built to the controller, the level's work and the cars.
void WireHud(HudBuild& b) {
    Varn_GameController* gc = b.gc;
    GamePlayWork* gp = b.gp;
    GamePlaySceneRefs& refs = b.refs;
    gc->driftMeter = b.driftMeter;
    gc->NextSpawn = b.nextSpawn;
    Game_Dialogues& ge = gc->Game_Elements;
    ge.LevelComplete = b.outcome.complete;
    ge.FinalComplete = b.outcome.finalComplete;
    ge.LevelFailed = b.outcome.failed;
    ge.ReasonObject = b.outcome.reason;
    ge.GameOverLogo = b.outcome.logo;
    ge.GameOverText = b.outcome.reasonText;
    ge.GameExit = b.gameExit;
    ge.PauseMenu = b.pauseMenu;
    ge.HelpScreen = b.help;
    ge.LoadingScreen = b.loading;
    ge.Timer = b.timer;
    ge.Timer_txt = b.timerTxt;
    ge.InstructionText = b.instruction;

    gp->cop2 = b.levels.CopSecondDialogSprite;
    gp->CopBar = b.copBar;
    gp->CopBar1 = b.copBar1;
    gp->dialogStart = b.dialogStart;
    gp->dialogCop = b.dialogCop;
    gp->dialogRace = b.dialogRace;
    gp->driftMeter = b.driftMeter;
    gp->LevelStartScreen = b.startScreen;
    gp->NextSpawn = b.nextSpawn;
    gp->CountDown = b.countDown->gameObject();
    // "3 2 1 GO!": the count-down's steps, one word each.
    gp->CountDownSteps = b.countSteps;
    gp->screen = b.trapScreen;
    gp->CheckPoints = b.counter;
    gp->HUD = b.hud;
    gp->DriftText = b.driftText;
    gp->TimeAdd = b.timeAdd;
    gp->ReqDrift = b.reqDrift;
    gp->DoneDrift = b.doneDrift;
    gp->Leavebutton = b.leave;
    gp->NotEnough = b.notEnough;
    gp->fader = b.fader;
    refs.levelStartScreen = b.startScreen;
    refs.speedTrapScreen = b.trapScreen;
    refs.speedTrapReward = b.trapRewardTxt;
    refs.gemScreen = b.gemScreen;

    for (GameObject* car : refs.playerCars) {
        if (!car) continue;
        auto* cs = car->GetComponent<CarScript>();
        cs->GP = gp;
        cs->distance = refs.driftPopup;
        cs->JumpDist = refs.jumpPopup;
        cs->driftMeter = b.driftMeter;
    }
}

// The touch pedals and steering in the lower corners, below the side
// buttons; shown where the game is played on a touch screen (a phone, or
// wherever a finger has touched the menus).
// The replay's controls over the view, and its "Watch replay" on the won
// and lost dialogs.
void BuildReplay(HudBuild& b) {
    RunReplay* replay = b.refs.controllerObject ? b.refs.controllerObject->GetComponent<RunReplay>() : nullptr;
    if (!replay) return;
    BuildReplayScreen(b.s, b.canvas, b.hud, *replay);
    AddWatchReplay(b.outcome.ghostRow, b.outcome.complete, *replay);
    AddWatchReplay(b.outcome.failedRunRow, b.outcome.failed, *replay);
}

void BuildTouchControls(HudBuild& b) {
    TouchDrivePanel* touch =
        TouchDrivePanel::Build(b.s, b.hud, {Strings::Get("hud.touch.gas"), Strings::Get("hud.touch.brake"), Strings::Get("hud.touch.handbrake")});
    touch->gameObject()->SetActive(Application::platform() == RuntimePlatform::Android ||
                                   InputDevices::touchScreenInUse());
}

}  // namespace

void BuildGamePlayHud(Scene& s, GamePlaySceneRefs& refs, const LevelDefs& levels) {
    HudBuild b{s, refs, levels};
    b.gc = refs.controller;
    b.gp = refs.work;
    // Built in draw order: what comes later is drawn over what came before.
    BuildCanvas(b);
    BuildTopBar(b);
    BuildGhostGap(b);
    BuildDash(b);
    BuildPopupsAndCopBars(b);
    BuildSideButtons(b);
    BuildCountDown(b);
    BuildBanners(b);
    BuildStartScreen(b);
    b.outcome = BuildOutcomeDialogs(b.canvas, b.gc, b.gp, b.rw, levels);
    BuildReplay(b);
    BuildPauseMenu(b);
    BuildSmallDialogs(b);
    BuildSpeedTrapScreen(b);
    BuildTooSlow(b);
    BuildGemSettingsAndFader(b);
    WireHud(b);
    BuildTouchControls(b);
    ui::LayOut(b.canvas);
}
