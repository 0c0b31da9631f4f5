#include "scenes/MainMenuScene.h"

#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "content/Strings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UI.h"
#include "platform/AdWatchedEvent.h"
#include "engine/ui/Sprites.h"
#include "scenes/MenuBackdrop.h"
#include "scenes/SettingsScreen.h"
#include "scenes/TextPicture.h"
#include "scenes/ShellUI.h"
#include "shell/BackdropOrbit.h"
#include "shell/SettingsWork.h"
#include "shell/Varn_MainMenu.h"
#include "shell/Varn_OfferWall.h"

using namespace ShellUI;

namespace {
// The menu's column down the left: its buttons two by two fill it.
constexpr float kColumnLeft = 50, kColumnWidth = 620, kPairWidth = 300, kPairGap = kColumnWidth - 2 * kPairWidth;

// The game's name as a designed title over a tagline; the plain words
// where no title picture could be made (no font).
void MenuTitle(ui::Stack* column, const std::string& title) {
    const ui::Theme& t = ui::Theme::Get();
    const std::string sprite = "MenuTitle";
    // Drawn once a run: the words come from the shell's settings, not the language.
    if (!Sprites::Has(sprite)) RegisterTitleSprite(sprite, title, TitlePictureStyle{});
    if (Sprites::Has(sprite)) {
        auto* picture = ui::Box(column, "Title", {kColumnWidth, 170})->AddComponent<Image>();
        picture->sprite = sprite;
        picture->preserveAspect = true;
        picture->raycastTarget = false;
    } else {
        ui::Label(column, "Title", title, t.title.Sized({kColumnWidth, 120}).Font(84, true));
    }
    ui::Label(column, "Tagline", Strings::Get("menu.tagline"), t.label.Sized({kColumnWidth, 34}).Font(24, true).Ink(t.dim));
}
}  // namespace

void BuildMainMenuScene(Scene& s, const MainMenuConfig& c) {
    GameObject* controller = s.CreateObject("MainMenu");
    auto* menu = controller->AddComponent<Varn_MainMenu>();
    auto* wall = controller->AddComponent<Varn_OfferWall>();
    menu->NextScene = c.NextScene;
    wall->SequenceID = c.OfferWallSequenceID;

    // The island and the car on the right, the menu down the left over a
    // shade that keeps its words readable.
    GameObject* camera = BuildMenuBackdrop(s, MapDef::Instance(), LevelDefs::Instance(), CarCatalog::Instance());
    const ui::Theme& t = ui::Theme::Get();
    GameObject* canvas = MakeCanvas(s, "Canvas", Color(0, 0, 0, 0));
    BackdropShade(canvas, ui::Pin::Left, 900, 0.8f);
    camera->GetComponent<BackdropOrbit>()->frame = ui::Fill(ui::Box(canvas, "CarFrame"), {kColumnLeft + kColumnWidth, 0, 0, 0});
    GameObject* main = ui::Layer(canvas, "MainPanel");
    // The title over the buttons, two by two, all in one column.
    ui::Stack* column = ui::Column(main, ui::StackStyle{}.Spaced(16).Aligned(ui::Align::Start, ui::Align::Center));
    column->Place(ui::Pin::Left, {kColumnLeft, 0});
    MenuTitle(column, c.Title);
    ui::Button(column, "PlayBtn", Strings::Get("menu.play"), ButtonLook({kColumnWidth, 90}, kAccent).Font(36), [menu] { menu->PlayBtn(); });
    const ui::ButtonStyle pair = ButtonLook({kPairWidth, 66}, kQuiet);
    const ui::StackStyle twoByTwo = ui::StackStyle{}.Spaced(kPairGap);

    // Panels the buttons open and close themselves; the menu hides them at start.
    MessageDialog help = MakeMessageDialog(canvas, "HelpScreen", {1060, 680}, "HelpText", c.HelpText, t.label.Font(22, false));
    // The words on top, the controls as bound when the help opens under
    // them: two columns of actions, then what always drives and the touch
    // controls.
    ui::Stack* helpColumn = ui::Column(help.panel, ui::StackStyle{}.Spaced(10).Aligned(ui::Align::Center, ui::Align::Start));
    helpColumn->Place(ui::Pin::Top, {0, 25});
    ui::Place(help.text->gameObject(), ui::Pin::Center)->GetComponent<RectTransform>()->sizeDelta = {1000, 130};
    helpColumn->Add(help.text->gameObject());
    ui::Label(helpColumn, "ControlsTitle", Strings::Get("help.controls"), t.heading.Sized({1000, 40}));
    ui::Stack* controlColumns = helpColumn->Row(ui::StackStyle{}.Spaced(20));
    const ui::LabelStyle controlWords = t.label.Sized({490, 230}).Font(20, false).Aligned(Text::Anchor::UpperLeft);
    Text* controls[3] = {ui::Label(controlColumns, "ControlsLeft", "", controlWords),
                         ui::Label(controlColumns, "ControlsRight", "", controlWords),
                         ui::Label(helpColumn, "ControlsNotes", "", t.label.Sized({1000, 70}).Font(20, false))};
    auto fillControls = [controls] {
        const std::vector<std::string> lines = SettingsWork::ControlLines();
        const size_t actions = static_cast<size_t>(DriveAction::Count), half = (actions + 1) / 2;
        for (Text* line : controls) line->text.clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            Text* line = controls[i < half ? 0 : i < actions ? 1 : 2];
            line->text += (line->text.empty() ? "" : "\n") + lines[i];
        }
    };
    fillControls();
    ui::Button(help.buttons, "CloseHelp", Strings::Get("menu.close"), ButtonLook({240, 64}, kQuiet), [p = help.panel] { p->SetActive(false); });

    MessageDialog exit = MakeMessageDialog(canvas, "ExitDialogue", {700, 360}, "ExitText", c.ExitText, t.label.Font(32, true));
    ui::Button(exit.buttons, "CloseExit", Strings::Get("menu.no"), ButtonLook({240, 72}, kQuiet), [p = exit.panel] { p->SetActive(false); });
    ui::Button(exit.buttons, "Exit", Strings::Get("menu.yes"), ButtonLook({240, 72}, kAccent), [menu] { menu->Exit(); });

    MessageDialog notice = MakeMessageDialog(canvas, "ProgressNotice", {900, 560}, "NoticeText", "", t.label.Font(28, false));
    ui::Button(notice.buttons, "CloseNotice", Strings::Get("menu.ok"), ButtonLook({240, 72}, kAccent), [p = notice.panel] { p->SetActive(false); });
    Text* noticeText = notice.text;

    MessageDialog offerWall = MakeMessageDialog(canvas, "OfferWall", {760, 420}, "OfferText", c.OfferWallText, t.label.Font(28, false));
    GameObject* offer = offerWall.panel;
    Button* watch = ui::Button(offer, "ShowRewardedVideo", Strings::Get("menu.watch"), ButtonLook({280, 72}, kAccent),
                               [wall] { wall->ShowRewardedVideo(); });
    offerWall.buttons->Add(ui::Button(offer, "CloseOfferWall", Strings::Get("menu.close"), ButtonLook({240, 72}, kQuiet),
                                      [offer] { offer->SetActive(false); })->gameObject());
    offerWall.buttons->Add(watch->gameObject());
    // Listening only while the wall is open: a garage video must not close it.
    offer->AddComponent<AdWatchedEvent>()->onWatched.AddListener([wall] { wall->RewardedVideoCompleted(); });

    ui::Stack* helpRow = column->Row(twoByTwo);
    ui::Button(helpRow, "HelpBtn", Strings::Get("menu.help"), pair, [p = help.panel, fillControls] {
        fillControls();
        p->SetActive(true);
    });
    ui::Button(helpRow, "OfferWallBtn", Strings::Get("menu.offers"), pair, [offer] { offer->SetActive(true); });
    // Rate and more games only where there is a page to open; without
    // either, their row takes no room.
    menu->RateUsLink = c.RateUsLink;
    menu->MoreGamesLink = c.MoreGamesLink;
    ui::Stack* linkRow = column->Row(twoByTwo);
    Button* rate = ui::Button(linkRow, "ShowRateUs", Strings::Get("menu.rate_us"), pair, [menu] { menu->ShowRateUs(); });
    Button* more = ui::Button(linkRow, "MoreFunBtn", Strings::Get("menu.more_games"), pair, [menu] { menu->MoreFunBtn(); });
    rate->gameObject()->SetActive(!c.RateUsLink.empty());
    more->gameObject()->SetActive(!c.MoreGamesLink.empty());

    // Reset asks first: nothing is deleted until Yes.
    MessageDialog confirmation = MakeMessageDialog(canvas, "ConfirmationScreen", {760, 380}, "ConfirmText", c.ResetConfirmText, t.label.Font(30, true));
    GameObject* confirm = confirmation.panel;
    ui::Button(confirmation.buttons, "No", Strings::Get("menu.no"), ButtonLook({240, 72}, kQuiet), [confirm] { confirm->SetActive(false); });
    ui::Button(confirmation.buttons, "Yes", Strings::Get("menu.delete"), ButtonLook({240, 72}, kAccent), [menu, confirm] {
        confirm->SetActive(false);
        menu->ResetSaveData();
    });
    confirm->SetActive(false);
    ui::Stack* lastRow = column->Row(twoByTwo);
    ui::Button(lastRow, "ResetSaveData", Strings::Get("menu.reset_progress"), pair, [confirm] { confirm->SetActive(true); });
    ui::Button(lastRow, "ExitBtn", Strings::Get("menu.exit"), pair, [p = exit.panel] { p->SetActive(true); });
    // The settings take the screen over the island: the menu under them is
    // hidden while they are up, not shown through them.
    GameObject* settings = BuildSettingsScreen(s, canvas, true);
    ui::Button(column, "SettingsBtn", Strings::Get("menu.settings"), ButtonLook({kColumnWidth, 60}, kQuiet), [settings, main] {
        settings->SetActive(true);
        main->SetActive(false);
    });
    settings->Find("BackBtn")->GetComponent<Button>()->onClick.AddListener([main] { main->SetActive(true); });
    ui::LayOut(canvas);

    menu->HelpScreen = help.panel;
    menu->ExitDialogue = exit.panel;
    menu->ProgressNotice = notice.panel;
    menu->ProgressNoticeText = noticeText;
    menu->ProgressRestoredText = c.ProgressRestoredText;
    menu->ProgressResetText = c.ProgressResetText;
    menu->ProgressNotSavedText = c.ProgressNotSavedText;
    menu->ProgressCannotSaveText = c.ProgressCannotSaveText;
    wall->OfferWall = offer;
}

void RegisterMainMenuScene() {
    SceneManager::Register(SceneName(Scenes::MainMenu), [](Scene& s) {
        // Has to come before the build: labels take their text from Strings::Get as they are made,
        // so a preference applied afterwards would miss them.
        Strings::ApplyPref();
        BuildMainMenuScene(s, LoadShellConfig().mainMenu);
    });
}
