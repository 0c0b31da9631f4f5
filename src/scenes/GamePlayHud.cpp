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
#include "engine/input/TouchDrivePanel.h"
#include "engine/ui/ButtonShortcut.h"
#include "engine/ui/UI.h"
#include "gameplay/CarScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/OutcomeSummary.h"
#include "engine/render/Render.h"
#include "engine/ui/Sprites.h"
#include "gameplay/CashCollector.h"
#include "gameplay/PauseControl.h"
#include "gameplay/PauseWork.h"
#include "gameplay/RwWork.h"
#include "level/Varn_GameController.h"
#include "platform/vehicle/DamageGauge.h"
#include "platform/vehicle/Speedometer.h"
#include "progress/GameManager.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GamePlayScene.h"
#include "scenes/ScreenFaderLink.h"
#include "scenes/SettingsScreen.h"
#include "scenes/ShellUI.h"
#include "scenes/TextPicture.h"

namespace {

// Opaque: the menu or driving screen behind a dialog must not show through its words.
constexpr Color kPanel{0.12f, 0.13f, 0.17f, 1};
constexpr Color kAccent{0.95f, 0.55f, 0.12f, 1};
constexpr Color kGo{0.2f, 0.7f, 0.3f, 1};
constexpr Color kQuiet{0.26f, 0.28f, 0.34f, 1};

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

GameObject* Rect(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    return ShellUI::MakeRect(s, name, parent, pos, size);
}

Text* Label(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& text,
            int fontSize = 28, bool bold = false) {
    return ShellUI::MakeLabel(s, name, parent, pos, size, text, fontSize, bold);
}

GameObject* Panel(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color c = kPanel) {
    return ShellUI::MakePanel(s, name, parent, pos, size, c);
}

Button* Btn(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& label,
            Color c, std::function<void()> fn) {
    return ShellUI::MakeButton(s, name, parent, pos, size, label, c, std::move(fn));
}

// A bar whose fill image is child 0, as the game's bars keep it.
GameObject* Bar(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color fillColor) {
    GameObject* bar = Panel(s, name, parent, pos, size, Color(0, 0, 0, 0.5f));
    GameObject* fill = Rect(s, "Fill", bar, {0, 0}, size);
    auto* img = fill->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->color = fillColor;
    img->SetFillAmount(0);
    return bar;
}

// A toggle button whose label is its child labelChild (children before it
// are icons).
Button* ToggleBtn(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, int labelChild,
                  const std::string& label, std::function<void()> fn) {
    // A dark face: the labels' pure red and green read on it.
    GameObject* o = Panel(s, name, parent, pos, {120, 56}, Color(0.07f, 0.07f, 0.09f, 0.92f));
    for (int i = 0; i < labelChild; ++i) Rect(s, "Icon" + std::to_string(i), o, {-40.0f + 20 * i, 0}, {18, 18});
    Label(s, "Label", o, {0, 0}, {120, 56}, label, 22, true)->color = Color(0, 1, 0, 1);
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener(std::move(fn));
    return b;
}

// A modal dialog holds an invisible sheet over the whole screen under its
// own widgets: the driving screen's buttons (Leave among them) take no
// click while it is up.
GameObject* Dialog(Scene& s, const std::string& name, GameObject* parent, const std::string& title, Vector2 size,
                   bool modal = false) {
    GameObject* d = Panel(s, name, parent, {0, 0}, size);
    if (modal) Panel(s, "Blocker", d, {0, 0}, {3840, 2160}, Color(0, 0, 0, 0));
    Label(s, "Title", d, {0, size.y / 2 - 50}, {size.x - 40, 60}, title, 38, true);
    d->SetActive(false);
    return d;
}

// Intro messages sit high on the screen, clear of the pause button, so the
// car below stays in sight.
Vector2 BannerPosition(Vector2 size) { return {0, 360 - 120 - size.y / 2}; }

// A message with nothing under it: the text fills the box.
GameObject* Banner(Scene& s, const std::string& name, GameObject* parent, const std::string& title, Vector2 size) {
    GameObject* d = Panel(s, name, parent, BannerPosition(size), size);
    Label(s, "Title", d, {0, 0}, {size.x - 40, size.y - 20}, title, 38, true);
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
// label sits on child 0.
Button* OptionBtn(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, const std::string& label,
                  std::function<void()> fn) {
    Button* b = Btn(s, name, parent, pos, {140, 48}, label, Color(1, 1, 1, 1), std::move(fn));
    // A smaller face than other buttons: "Automatic" and its translations fit the width.
    if (Text* t = b->gameObject()->GetChild(0)->GetComponent<Text>()) t->fontSize = 24;
    return b;
}

// A caption, and beside it a figure whose child 0 is a unit picture.
Text* Figure(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, const std::string& caption,
             bool withUnit) {
    Label(s, name + "Caption", parent, {pos.x - 110, pos.y}, {200, 40}, caption, 24)->alignment = Text::Anchor::MiddleLeft;
    Text* t = Label(s, name, parent, {pos.x + 110, pos.y}, {220, 40}, "0", 26, true);
    t->alignment = Text::Anchor::MiddleRight;
    if (withUnit) {
        GameObject* unit = Rect(s, "Unit", t->gameObject(), {145, 0}, {60, 30});
        unit->AddComponent<Image>()->preserveAspect = true;
    }
    return t;
}

// The settings page of the pause menu.
PauseWork* BuildPausePage(Scene& s, GameObject* pauseMenu, GameObject* hud, GamePlayWork* gp) {
    SolidSprite("Option_On", Color(0.95f, 0.55f, 0.12f, 1));
    SolidSprite("Option_Off", Color(0.30f, 0.32f, 0.38f, 1));
    SolidSprite("Gear_On", Color(0.20f, 0.70f, 0.30f, 1));
    SolidSprite("Gear_Off", Color(0.30f, 0.32f, 0.38f, 1));
    TextPictureStyle unitLook{30, 0, 0, Color(0, 0, 0, 0)};
    const Color unitInk(0.85f, 0.9f, 1, 1);
    RegisterTextSprite("Unit_km", Strings::Get("hud.unit_km"), unitInk, unitLook);
    RegisterTextSprite("Unit_mi", Strings::Get("hud.unit_mi"), unitInk, unitLook);

    GameObject* page = Panel(s, "PauseWork", pauseMenu, {170, -20}, {700, 470}, Color(0, 0, 0, 0.25f));
    auto* pw = page->AddComponent<PauseWork>();
    pw->Enabled = "Option_On";
    pw->Disabled = "Option_Off";
    pw->enableGear = "Gear_On";
    pw->disableGear = "Gear_Off";
    pw->KMSPrite = "Unit_km";
    pw->MISprite = "Unit_mi";
    auto row = [&](float y, const std::string& caption) {
        Label(s, caption, page, {-255, y}, {170, 48}, caption, 24)->alignment = Text::Anchor::MiddleLeft;
    };
    row(190, Strings::Get("hud.steering"));
    pw->btn = OptionBtn(s, "BtnCntrol", page, {-70, 190}, Strings::Get("hud.buttons"), [pw] { pw->BtnCntrol(); })->gameObject();
    pw->accel = OptionBtn(s, "TiltCntrl", page, {80, 190}, Strings::Get("hud.tilt"), [pw] { pw->TiltCntrl(); })->gameObject();
    pw->steer = OptionBtn(s, "SteeringCntrl", page, {230, 190}, Strings::Get("hud.wheel"), [pw] { pw->SteeringCntrl(); })->gameObject();
    row(130, Strings::Get("hud.gears"));
    pw->AutoBtn = OptionBtn(s, "AutoGear", page, {-70, 130}, Strings::Get("hud.automatic"), [pw] { pw->AutoGear(); })->gameObject();
    pw->ManualBtn = OptionBtn(s, "ManualGear", page, {80, 130}, Strings::Get("hud.manual"), [pw] { pw->ManualGear(); })->gameObject();
    row(70, Strings::Get("hud.units"));
    pw->KMbtn = OptionBtn(s, "KM", page, {-70, 70}, Strings::Get("hud.km"), [pw] { pw->KM(); })->gameObject();
    pw->MIbtn = OptionBtn(s, "MI", page, {80, 70}, Strings::Get("hud.miles"), [pw] { pw->MI(); })->gameObject();
    pw->coins = Figure(s, "coins", page, {-160, 0}, Strings::Get("hud.coins"), false);
    pw->Gems = Figure(s, "Gems", page, {-160, -50}, Strings::Get("hud.gems"), false);
    pw->TotalDist = Figure(s, "TotalDist", page, {-160, -110}, Strings::Get("hud.distance"), true);
    pw->DriftDist = Figure(s, "DriftDist", page, {-160, -155}, Strings::Get("hud.drift"), true);
    pw->JumpDist = Figure(s, "JumpDist", page, {-160, -200}, Strings::Get("hud.jump"), true);

    // On-screen shift buttons, shown with manual gears.
    auto shift = [gp](bool up) {
        VehicleController* car = gp->PlayerVehicle();
        if (!car || !car->ControlsEnabled || VehicleSettings::Instance().AutomaticGear) return;
        if (up)
            car->ShiftUp();
        else
            car->ShiftDown();
    };
    pw->GearUp = Btn(s, "GearUp", hud, {430, -20}, {90, 64}, "+", kQuiet, [shift] { shift(true); })->gameObject();
    pw->GearDown = Btn(s, "GearDown", hud, {430, -95}, {90, 64}, "-", kQuiet, [shift] { shift(false); })->gameObject();
    const bool manual = !VehicleSettings::Instance().AutomaticGear;
    pw->GearUp->SetActive(manual);
    pw->GearDown->SetActive(manual);
    return pw;
}

}  // namespace

void BuildGamePlayHud(Scene& s, GamePlaySceneRefs& refs, const LevelDefs& levels) {
    Varn_GameController* gc = refs.controller;
    GamePlayWork* gp = refs.work;
    Canvas* canvasComp = nullptr;
    GameObject* canvas = ShellUI::MakeCanvas(s, "Canvas", Color(0, 0, 0, 0), &canvasComp);
    if (auto* bg = canvas->GetComponent<Image>()) bg->raycastTarget = false;
    refs.canvas = canvas;
    auto* rw = canvas->AddComponent<RwWork>();
    GameObject* hud = Rect(s, "HUD", canvas, {0, 0}, {1280, 720});
    hud->AddComponent<FocusIgnore>();  // the arrow keys and the D-pad steer here
    refs.hud = hud;

    GameObject* timer = Panel(s, "Timer", hud, {0, 320}, {180, 60});
    Text* timerTxt = Label(s, "Timer_txt", timer, {0, 0}, {180, 60}, "00:00", 36, true);
    timer->SetActive(false);
    GameObject* instructionBack = Panel(s, "InstructionBack", hud, {0, 260}, {900, 44}, Color(0, 0, 0, 0.45f));
    instructionBack->GetComponent<Image>()->raycastTarget = false;
    instructionBack->SetActive(false);
    Text* instruction = Label(s, "InstructionText", hud, {0, 260}, {900, 50}, "", 26);
    auto* backing = hud->AddComponent<TextBacking>();
    backing->text = instruction;
    backing->back = instructionBack;

    GameObject* counterObj = Panel(s, "CheckPoints", hud, {-540, 320}, {180, 60});
    Text* counter = counterObj->AddComponent<Text>();
    counter->text = "";
    // "3/6": the two numbers meet in the middle.
    Label(s, "Passed", counterObj, {-40, 0}, {80, 60}, "0", 32, true)->alignment = Text::Anchor::MiddleRight;
    Label(s, "Total", counterObj, {40, 0}, {80, 60}, "/0", 32, true)->alignment = Text::Anchor::MiddleLeft;
    counterObj->SetActive(false);

    // At the top, where only the cop levels' bars would be: the car stays clear below.
    GameObject* driftMeter = Bar(s, "driftMeter", hud, {0, 200}, {500, 30}, kAccent);
    Text* reqDrift = Label(s, "ReqDrift", driftMeter, {290, 0}, {80, 30}, "0", 22);
    Text* doneDrift = Label(s, "DoneDrift", driftMeter, {-290, 0}, {80, 30}, "0", 22);
    driftMeter->SetActive(false);
    Text* driftText = Label(s, "DriftText", hud, {540, 250}, {200, 40}, "", 24);

    // Speed and gear, on the bottom edge below the car's tail, clear of the
    // touch steering and pedals at the sides.
    GameObject* dash = Panel(s, "Speedometer", hud, {0, -322}, {200, 64}, Color(0, 0, 0, 0.45f));
    auto* meter = dash->AddComponent<Speedometer>();
    meter->speedText = Label(s, "Speed", dash, {-40, 0}, {110, 70}, "", 44, true);
    meter->speedText->alignment = Text::Anchor::MiddleRight;
    meter->unitText = Label(s, "Unit", dash, {42, -16}, {60, 30}, Strings::Get("hud.km_h"), 18);
    meter->kmLabel = Strings::Get("hud.km_h");
    meter->milesLabel = Strings::Get("hud.mph");
    meter->inMiles = [] { return GameManager::Instance().MI; };
    meter->gearText = Label(s, "Gear", dash, {72, 10}, {40, 44}, "", 32, true);
    meter->gearText->color = kAccent;
    meter->car = [gp] { return gp->player ? gp->player->GetComponent<VehicleController>() : nullptr; };

    auto popup = [&](const std::string& name, Vector2 pos) {
        Text* t = Label(s, name, hud, pos, {300, 60}, "0", 44, true);
        Label(s, "Rating", t->gameObject(), {0, 50}, {300, 40}, "", 28);
        GameObject* coins = Label(s, "Coins", t->gameObject(), {0, -45}, {300, 40}, Strings::Format("hud.popup_coins", {{"coins", "0"}}), 26)->gameObject();
        coins->SetActive(false);
        t->gameObject()->SetActive(false);
        return t;
    };
    // Beside the car, off the gate arrows ahead of it.
    refs.driftPopup = popup("DriftPopup", {330, -40});
    refs.jumpPopup = popup("JumpPopup", {-330, -40});

    GameObject* copBar = Bar(s, "CopBar", hud, {0, 200}, {400, 26}, Color(0.9f, 0.15f, 0.15f, 1));
    copBar->SetActive(false);
    GameObject* copBar1 = Bar(s, "CopBar1", hud, {0, 160}, {400, 26}, Color(0.2f, 0.6f, 1.0f, 1));
    copBar1->SetActive(false);

    GameObject* timeAdd = Btn(s, "TimeAdd", hud, {145, 320}, {90, 56}, Strings::Get("hud.5s"), kGo, [gp] { gp->AddTime(); })->gameObject();
    timeAdd->SetActive(false);
    GameObject* nextSpawn =
        Btn(s, "NextSpawn", hud, {560, 220}, {140, 56}, Strings::Get("hud.skip"), kAccent, [gp] { gp->NextPoint(); })->gameObject();
    nextSpawn->SetActive(false);
    Btn(s, "ReSpawn", hud, {560, 10}, {140, 56}, Strings::Get("hud.respawn"), kQuiet, [gp] { gp->ReSpawn(); });
    Button* repair = Btn(s, "Repair", hud, {560, 80}, {140, 56}, Strings::Get("hud.repair"), kQuiet, [gp] { gp->Repair(); });
    // The damage level on the repair button, and a warning beside it while
    // the car is badly hurt.
    auto* gauge = repair->gameObject()->AddComponent<DamageGauge>();
    gauge->repairLabel = repair->gameObject()->GetComponentInChildren<Text>();
    gauge->repairText = Strings::Get("hud.repair");
    gauge->repairDamagedText = Strings::Get("hud.repair_damaged");
    gauge->warningTemplate = Strings::Get("hud.damaged");
    Text* damaged = Label(s, "DamageWarning", hud, {400, 80}, {180, 44}, "", 24, true);
    damaged->color = Color(1.0f, 0.3f, 0.2f, 1);
    damaged->gameObject()->SetActive(false);
    gauge->warning = damaged->gameObject();
    gauge->warningText = damaged;
    gauge->car = [gp] { return gp->player ? gp->player->GetComponent<VehicleController>() : nullptr; };
    Btn(s, "cameraBtn", hud, {560, 150}, {140, 56}, Strings::Get("hud.camera"), kQuiet, [gp] { gp->cameraBtn(); });
    ToggleBtn(s, "SwitchBehaviour", hud, {-560, 150}, 2, Strings::Get("hud.grip"), [gp] { gp->SwitchBehaviour(); });
    GameObject* abs = ToggleBtn(s, "OnClickAbs", hud, {-560, 80}, 0, Strings::Get("hud.on"), [gp] { gp->OnClickAbs(); })->gameObject();
    GameObject* esc = ToggleBtn(s, "OnClickECS", hud, {-560, 10}, 0, Strings::Get("hud.on"), [gp] { gp->OnClickECS(); })->gameObject();
    // The state label is child 0; the caption goes after it.
    for (auto [o, caption] : {std::pair{abs, Strings::Get("hud.abs")}, std::pair{esc, Strings::Get("hud.esc")}}) {
        o->GetChild(0)->transform().SetLocalPosition({22, 0, 0});
        Label(s, "Caption", o, {-30, 0}, {60, 56}, caption, 18);
    }
    // Each of these buttons has a key and a pad control of its own.
    for (auto [path, action] : {std::pair{"TimeAdd", DriveButton::AddTime}, std::pair{"NextSpawn", DriveButton::Skip},
                                std::pair{"ReSpawn", DriveButton::Respawn}, std::pair{"Repair", DriveButton::Repair},
                                std::pair{"SwitchBehaviour", DriveButton::Handling}, std::pair{"OnClickAbs", DriveButton::ABS},
                                std::pair{"OnClickECS", DriveButton::ESC}})
        if (GameObject* o = hud->Find(path)) o->AddComponent<ButtonShortcut>()->action = action;
    GameObject* leave = Btn(s, "LeaveChalleneg", hud, {-550, 250}, {160, 56}, Strings::Get("hud.leave"), Color(0.7f, 0.2f, 0.2f, 1),
                            [gc] { gc->LeaveChalleneg(); })
                            ->gameObject();
    leave->SetActive(false);

    Text* countDown = Label(s, "CountDown", canvas, {0, 60}, {600, 120}, levels.Text("CountDown"), 72, true);
    countDown->gameObject()->SetActive(false);

    GameObject* dialogStart = Banner(s, "dialogStart", canvas, levels.Text("dialogStart"), {700, 130});
    // The cop dialog is one picture, which the second cop level swaps for
    // its own (cop2).
    const std::string copHunt = "dialog_cop_hunt";
    TextPictureStyle dialogLook{36, 700, 130, kPanel};
    RegisterTextSprite(copHunt, levels.Text("dialogCop"), Color(1, 1, 1, 1), dialogLook);
    if (!levels.CopSecondDialogSprite.empty())
        RegisterTextSprite(levels.CopSecondDialogSprite, levels.Text("dialogCopEscape"), Color(1, 1, 1, 1), dialogLook);
    GameObject* dialogCop = Panel(s, "dialogCop", canvas, BannerPosition({700, 130}), {700, 130}, Color(1, 1, 1, 1));
    dialogCop->GetComponent<Image>()->sprite = copHunt;
    dialogCop->SetActive(false);
    GameObject* dialogRace = Banner(s, "dialogRace", canvas, levels.Text("dialogRace"), {700, 130});

    // The level start screen: title picture on child 0 of child 0, reward
    // picture on child 1, the Start button, the task picture on child 3.
    // Opaque: the free-play hint may still be up beneath it.
    GameObject* startScreen = Panel(s, "LevelStartScreen", canvas, {0, 0}, {640, 420}, Color(kPanel.r, kPanel.g, kPanel.b, 1));
    GameObject* header = Rect(s, "Header", startScreen, {0, 160}, {560, 70});
    // The level's pictures are lines of text: drawn in their own proportions.
    auto picture = [&](const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        Rect(s, name, parent, pos, size)->AddComponent<Image>()->preserveAspect = true;
    };
    picture("HeaderImage", header, {0, 0}, {560, 70});
    picture("RewardImage", startScreen, {0, 70}, {560, 56});
    Btn(s, "StartBtn", startScreen, {0, -160}, {220, 70}, levels.Text("Start").empty() ? Strings::Get("hud.start") : levels.Text("Start"),
        kGo, [gp] { gp->StartBtn(); });
    picture("Description", startScreen, {0, -40}, {560, 60});
    startScreen->SetActive(false);

    // Outcome dialogs.
    // What else happened: the time, the run's bests, the balances (the
    // won dialog counts its reward and coins up itself, below).
    auto summary = [&](GameObject* dialog, float y, bool balances) {
        auto* sum = dialog->AddComponent<OutcomeSummary>();
        sum->GP = gp;
        auto caption = [&](const char* key, std::string& field) {
            if (!levels.Text(key).empty()) field = levels.Text(key);
        };
        caption("OutcomeTimeLeft", sum->TimeLeftLabel);
        caption("OutcomeTime", sum->TimeTakenLabel);
        caption("OutcomeBestDrift", sum->BestDriftLabel);
        caption("OutcomeBestJump", sum->BestJumpLabel);
        caption("OutcomeCoins", sum->CoinsLabel);
        caption("OutcomeGems", sum->GemsLabel);
        sum->TimeText = Label(s, "RunTime", dialog, {0, y}, {560, 34}, "", 26);
        sum->Bests = Label(s, "RunBests", dialog, {0, y - 34}, {560, 34}, "", 24);
        if (balances) sum->Balances = Label(s, "Balances", dialog, {0, y - 68}, {560, 34}, "", 24);
    };
    GameObject* complete = Dialog(s, "LevelComplete", canvas, levels.Text("LevelComplete"), {640, 440}, true);
    summary(complete, 55, false);
    Btn(s, "NextLevel", complete, {120, -150}, {200, 70}, Strings::Get("hud.next"), kGo, [gc] { gc->NextLevel(); });
    Btn(s, "MainMenu", complete, {-120, -150}, {200, 70}, Strings::Get("hud.menu"), kQuiet, [gc] { gc->MainMenu(); });
    // Rate and the doubling video above Menu and Next, column for column.
    Btn(s, "RateUs", complete, {-120, -62}, {200, 56}, Strings::Get("hud.rate_us"), kQuiet, [gc] { gc->RateUs(); });
    {
        Label(s, "RewardCaption", complete, {-200, 105}, {140, 40}, Strings::Get("hud.reward"), 24)->alignment = Text::Anchor::MiddleRight;
        Text* reward = Label(s, "RewardCount", complete, {-60, 105}, {130, 40}, "0", 30, true);
        reward->alignment = Text::Anchor::MiddleLeft;
        reward->color = Color(1, 0.85f, 0.2f, 1);
        Label(s, "CoinsCaption", complete, {80, 105}, {120, 40}, Strings::Get("hud.coins"), 24)->alignment = Text::Anchor::MiddleRight;
        Text* balance = Label(s, "CoinsCount", complete, {210, 105}, {130, 40}, "0", 30, true);
        balance->alignment = Text::Anchor::MiddleLeft;
        GameObject* counters = Rect(s, "CashCollectors", complete, {0, 0}, {10, 10});
        auto* cc = counters->AddComponent<CashCollector>();
        cc->LocalUpdate = true;
        cc->Cash = balance;
        auto* cc1 = counters->AddComponent<CashCollector>();
        cc1->Cash = reward;
        rw->CC = cc;
        rw->CC1 = cc1;
        rw->RewardBtn = Btn(s, "RWBtnReward", complete, {120, -62}, {200, 56}, Strings::Get("hud.video_x2"), kAccent,
                            [rw] { rw->RWBtnReward(); })->gameObject();
        gc->Game_Elements.DoubleReward = rw->RewardBtn;
    }
    GameObject* failed = Dialog(s, "LevelFailed", canvas, levels.Text("LevelFailed"), {640, 440}, true);
    summary(failed, -5, true);
    GameObject* reason = Rect(s, "ReasonObject", failed, {0, 80}, {560, 110});
    Image* logo = Rect(s, "GameOverLogo", reason, {-200, 0}, {100, 100})->AddComponent<Image>();
    Text* reasonText = Label(s, "GameOverText", reason, {60, 0}, {400, 80}, "", 32, true);
    reason->SetActive(false);
    Btn(s, "RetryLevel", failed, {120, -150}, {200, 70}, Strings::Get("hud.retry"), kGo, [gc] { gc->RetryLevel(); });
    Btn(s, "MainMenu", failed, {-120, -150}, {200, 70}, Strings::Get("hud.menu"), kQuiet, [gc] { gc->MainMenu(); });
    GameObject* finalComplete = Dialog(s, "FinalComplete", canvas, Strings::Get("hud.all_done"), {640, 360}, true);

    // The pause menu: play and leave on the left, the driving settings on
    // the right.
    GameObject* pauseMenu = Dialog(s, "PauseMenu", canvas, Strings::Get("hud.paused"), {1160, 600}, true);
    Button* resume = Btn(s, "Resume", pauseMenu, {-400, 120}, {260, 64}, Strings::Get("hud.resume"), kGo, [gc, pauseMenu] {
        gc->Resume();
        pauseMenu->SetActive(false);
    });
    gp->PauseLeave = Btn(s, "LeaveChalleneg", pauseMenu, {-400, 40}, {260, 64}, Strings::Get("hud.leave_challenge"),
                         Color(0.7f, 0.2f, 0.2f, 1), [gc] { gc->LeaveChalleneg(); })
                         ->gameObject();
    Btn(s, "MainMenu", pauseMenu, {-400, -40}, {260, 64}, Strings::Get("hud.main_menu"), kQuiet, [gc] { gc->MainMenu(); });
    Btn(s, "RateUs", pauseMenu, {-400, -110}, {260, 56}, Strings::Get("hud.rate_us"), kQuiet, [gc] { gc->RateUs(); });
    PauseWork::AdoptPrefs();
    PauseWork* pauseWork = BuildPausePage(s, pauseMenu, hud, gp);
    Button* pause = Btn(s, "PauseGame", hud, {560, 320}, {90, 56}, Strings::Get("hud.ii"), kQuiet, [gc, pauseMenu] {
        if (!PauseControl::CanPause()) return;
        gc->PauseGame();
        pauseMenu->SetActive(true);
    });
    auto* pauseControl = canvas->AddComponent<PauseControl>();
    pauseControl->pauseButton = pause;
    pauseControl->resumeButton = resume;

    GameObject* gameExit = Dialog(s, "GameExit", canvas, Strings::Get("hud.leave_the_game"), {520, 260}, true);
    Btn(s, "Yes", gameExit, {-110, -60}, {180, 64}, Strings::Get("hud.yes"), Color(0.7f, 0.2f, 0.2f, 1), [gc] { gc->MainMenu(); });
    Btn(s, "No", gameExit, {110, -60}, {180, 64}, Strings::Get("hud.no"), kQuiet, [gameExit] { gameExit->SetActive(false); });
    GameObject* help = Dialog(s, "HelpScreen", canvas, Strings::Get("hud.help"), {760, 300});
    GameObject* loading = Dialog(s, "LoadingScreen", canvas, Strings::Get("hud.loading"), {1280, 720});
    GameObject* notEnough = Dialog(s, "NotEnough", canvas, levels.Text("NotEnough"), {420, 120});
    // The speed trap's result: the captured speed on child 0 of child 0, the
    // reward, and Collect.
    GameObject* trapScreen = Panel(s, "SpeedTrapScreen", canvas, {0, 0}, {560, 340});
    GameObject* speedBox = Rect(s, "SpeedBox", trapScreen, {0, 40}, {500, 90});
    Label(s, "Speed", speedBox, {-40, 0}, {240, 90}, "0", 72, true)->alignment = Text::Anchor::MiddleRight;
    Label(s, "Unit", speedBox, {130, -12}, {100, 40}, Strings::Get("hud.km_h"), 26);
    Label(s, "Title", trapScreen, {0, 130}, {500, 50}, Strings::Get("hud.speed_trap"), 38, true);
    Label(s, "RewardCaption", trapScreen, {-85, -35}, {160, 44}, Strings::Get("hud.reward"), 28)->alignment = Text::Anchor::MiddleRight;
    Text* trapReward = Label(s, "RewardTxt", trapScreen, {95, -35}, {160, 44}, "0", 32, true);
    trapReward->alignment = Text::Anchor::MiddleLeft;
    trapReward->color = Color(1, 0.85f, 0.2f, 1);
    Btn(s, "GiveReward", trapScreen, {0, -110}, {220, 70}, Strings::Get("hud.collect"), kGo, [gp] { gp->GiveReward(); });
    trapScreen->SetActive(false);
    // The too-slow panel slides up from below the screen's bottom edge, into
    // the space above the speedometer.
    GameObject* slowIn = Rect(s, "TooSlowIn", hud, {0, 0}, {10, 10});
    GameObject* slowOut = Rect(s, "TooSlowOut", hud, {0, 0}, {10, 10});
    slowIn->transform().SetLocalPosition({0, 0, 0});
    slowOut->transform().SetLocalPosition({0, -300, 0});
    GameObject* tooSlow = Panel(s, "TooSlow", hud, {0, -160}, {520, 80}, Color(0, 0, 0, 0.7f));
    Text* tooSlowTitle = Label(s, "Title", tooSlow, {0, 0}, {500, 70}, Strings::Get("hud.too_slow"), 40, true);
    tooSlow->transform().SetLocalPosition({0, -300, 0});
    tooSlow->SetActive(false);
    GameObject* gemScreen = Banner(s, "GemScreen", canvas, levels.Text("GemScreen").empty() ? Strings::Get("hud.gem_won") : levels.Text("GemScreen"), {420, 110});

    // Rewarded videos of the scene, and the level result's count-ups: the
    // finishing gate pays the reward, so the balance counter only shows it
    // (and pays a double-reward bonus); the reward counter counts it.
    rw->PW = pauseWork;
    rw->GemScreen = gemScreen;
    GameObject* settingsPage = pauseWork->gameObject();
    Btn(s, "RWBtnCoins", settingsPage, {190, 0}, {220, 44}, Strings::Get("hud.video_1000"), kAccent, [rw] { rw->RWBtnCoins(); });
    Btn(s, "RWBtnGem", settingsPage, {190, -50}, {220, 44}, Strings::Get("hud.video_1_gem"), kAccent, [rw] { rw->RWBtnGem(); });
    // The game's settings screen over the pause menu (drawn after it).
    GameObject* settings = BuildSettingsScreen(s, canvas);
    Btn(s, "SettingsBtn", pauseMenu, {-400, -180}, {260, 56}, Strings::Get("hud.settings"), kQuiet, [settings] { settings->SetActive(true); });

    GameObject* faderObj = s.CreateObject("ScreenFader");
    auto* fader = faderObj->AddComponent<ScreenFaderLink>();
    fader->fader = faderObj->AddComponent<ScreenFader>();

    // Wiring.
    gc->driftMeter = driftMeter;
    gc->NextSpawn = nextSpawn;
    Game_Dialogues& ge = gc->Game_Elements;
    ge.LevelComplete = complete;
    ge.FinalComplete = finalComplete;
    ge.LevelFailed = failed;
    ge.ReasonObject = reason;
    ge.GameOverLogo = logo;
    ge.GameOverText = reasonText;
    ge.GameExit = gameExit;
    ge.PauseMenu = pauseMenu;
    ge.HelpScreen = help;
    ge.LoadingScreen = loading;
    ge.Timer = timer;
    ge.Timer_txt = timerTxt;
    ge.InstructionText = instruction;

    gp->cop2 = levels.CopSecondDialogSprite;
    gp->CopBar = copBar;
    gp->CopBar1 = copBar1;
    gp->dialogStart = dialogStart;
    gp->dialogCop = dialogCop;
    gp->dialogRace = dialogRace;
    gp->driftMeter = driftMeter;
    gp->LevelStartScreen = startScreen;
    gp->NextSpawn = nextSpawn;
    gp->CountDown = countDown->gameObject();
    // "3 2 1 GO!": the count-down's steps, one word each.
    {
        std::istringstream words(levels.Text("CountDown"));
        for (std::string w; words >> w;) gp->CountDownSteps.push_back(w);
    }
    gp->screen = trapScreen;
    gp->CheckPoints = counter;
    gp->HUD = hud;
    gp->DriftText = driftText;
    gp->TimeAdd = timeAdd;
    gp->ReqDrift = reqDrift;
    gp->DoneDrift = doneDrift;
    gp->Leavebutton = leave;
    gp->NotEnough = notEnough;
    gp->fader = fader;
    refs.levelStartScreen = startScreen;
    refs.speedTrapScreen = trapScreen;
    refs.speedTrapReward = trapReward;
    refs.tooSlow = tooSlow;
    refs.tooSlowTitle = tooSlowTitle;
    refs.tooSlowIn = slowIn;
    refs.tooSlowOut = slowOut;
    refs.gemScreen = gemScreen;

    for (GameObject* car : refs.playerCars) {
        if (!car) continue;
        auto* cs = car->GetComponent<CarScript>();
        cs->GP = gp;
        cs->distance = refs.driftPopup;
        cs->JumpDist = refs.jumpPopup;
        cs->driftMeter = driftMeter;
    }

    // The touch pedals and steering in the lower corners, below the side
    // buttons; shown where the game is played on a touch screen.
    TouchDrivePanel* touch = TouchDrivePanel::Build(s, hud);
    touch->gameObject()->SetActive(Application::platform() == RuntimePlatform::Android);

    // Corner and edge controls follow the screen's edges on any phone shape.
    ShellUI::PinToNearestEdges(hud, Vector2(1280, 720));
}
