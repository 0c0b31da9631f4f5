#include "scenes/MainMenuScene.h"

#include "content/Strings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UI.h"
#include "platform/AdWatchedEvent.h"
#include "scenes/SettingsScreen.h"
#include "scenes/ShellUI.h"
#include "shell/SettingsWork.h"
#include "shell/Varn_MainMenu.h"
#include "shell/Varn_OfferWall.h"

using namespace ShellUI;

void BuildMainMenuScene(Scene& s, const MainMenuConfig& c) {
    GameObject* controller = s.CreateObject("MainMenu");
    auto* menu = controller->AddComponent<Varn_MainMenu>();
    auto* wall = controller->AddComponent<Varn_OfferWall>();
    menu->NextScene = c.NextScene;
    wall->SequenceID = c.OfferWallSequenceID;

    GameObject* canvas = MakeCanvas(s, "Canvas", kBackground);
    GameObject* main = MakeRect(s, "MainPanel", canvas, {0, 0}, {1280, 720});
    MakeLabel(s, "Title", main, {0, 250}, {900, 120}, c.Title, 84, true);
    MakeButton(s, "PlayBtn", main, {0, 90}, {360, 90}, Strings::Get("menu.play"), kAccent, [menu] { menu->PlayBtn(); });

    // Panels the buttons open and close themselves; the menu hides them at start.
    GameObject* help = MakePanel(s, "HelpScreen", canvas, {0, 0}, {1180, 680}, kPanel);
    MakeLabel(s, "HelpText", help, {0, 250}, {1100, 130}, c.HelpText, 22);
    MakeLabel(s, "ControlsTitle", help, {0, 165}, {1100, 40}, Strings::Get("help.controls"), 26, true);
    // The controls as bound when the help opens: two columns of actions,
    // then what always drives and the touch controls.
    Text* controls[3] = {MakeLabel(s, "ControlsLeft", help, {-275, 25}, {530, 230}, "", 22),
                         MakeLabel(s, "ControlsRight", help, {275, 25}, {530, 230}, "", 22),
                         MakeLabel(s, "ControlsNotes", help, {0, -140}, {1100, 70}, "", 22)};
    controls[0]->alignment = controls[1]->alignment = Text::Anchor::UpperLeft;
    auto fillControls = [controls] {
        const std::vector<std::string> lines = SettingsWork::ControlLines();
        const size_t actions = static_cast<size_t>(DriveAction::Count), half = (actions + 1) / 2;
        for (Text* t : controls) t->text.clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            Text* t = controls[i < half ? 0 : i < actions ? 1 : 2];
            t->text += (t->text.empty() ? "" : "\n") + lines[i];
        }
    };
    fillControls();
    MakeButton(s, "CloseHelp", help, {0, -280}, {240, 64}, Strings::Get("menu.close"), kQuiet, [help] { help->SetActive(false); });

    GameObject* exit = MakePanel(s, "ExitDialogue", canvas, {0, 0}, {700, 360}, kPanel);
    MakeLabel(s, "ExitText", exit, {0, 70}, {640, 100}, c.ExitText, 32, true);
    MakeButton(s, "CloseExit", exit, {-150, -90}, {240, 72}, Strings::Get("menu.no"), kQuiet, [exit] { exit->SetActive(false); });
    MakeButton(s, "Exit", exit, {150, -90}, {240, 72}, Strings::Get("menu.yes"), kAccent, [menu] { menu->Exit(); });

    GameObject* notice = MakePanel(s, "ProgressNotice", canvas, {0, 0}, {900, 560}, kPanel);
    Text* noticeText = MakeLabel(s, "NoticeText", notice, {0, 50}, {800, 220}, "", 28);
    MakeButton(s, "CloseNotice", notice, {0, -200}, {240, 72}, Strings::Get("menu.ok"), kAccent, [notice] { notice->SetActive(false); });

    GameObject* offer = MakePanel(s, "OfferWall", canvas, {0, 0}, {760, 420}, kPanel);
    MakeLabel(s, "OfferText", offer, {0, 90}, {700, 140}, c.OfferWallText, 28);
    MakeButton(s, "ShowRewardedVideo", offer, {150, -110}, {280, 72}, Strings::Get("menu.watch"), kAccent,
               [wall] { wall->ShowRewardedVideo(); });
    MakeButton(s, "CloseOfferWall", offer, {-150, -110}, {240, 72}, Strings::Get("menu.close"), kQuiet,
               [offer] { offer->SetActive(false); });
    // Listening only while the wall is open: a garage video must not close it.
    offer->AddComponent<AdWatchedEvent>()->onWatched.AddListener([wall] { wall->RewardedVideoCompleted(); });

    MakeButton(s, "HelpBtn", main, {-200, -30}, {300, 72}, Strings::Get("menu.help"), kQuiet, [help, fillControls] {
        fillControls();
        help->SetActive(true);
    });
    MakeButton(s, "OfferWallBtn", main, {200, -30}, {300, 72}, Strings::Get("menu.offers"), kQuiet,
               [offer] { offer->SetActive(true); });
    // Rate and more games only where there is a page to open.
    menu->RateUsLink = c.RateUsLink;
    menu->MoreGamesLink = c.MoreGamesLink;
    Button* rate = MakeButton(s, "ShowRateUs", main, {-200, -120}, {300, 72}, Strings::Get("menu.rate_us"), kQuiet, [menu] { menu->ShowRateUs(); });
    Button* more = MakeButton(s, "MoreFunBtn", main, {200, -120}, {300, 72}, Strings::Get("menu.more_games"), kQuiet, [menu] { menu->MoreFunBtn(); });
    rate->gameObject()->SetActive(!c.RateUsLink.empty());
    more->gameObject()->SetActive(!c.MoreGamesLink.empty());
    // Without either, the rows below move up into their place: no gap.
    const float up = c.RateUsLink.empty() && c.MoreGamesLink.empty() ? 90.0f : 0.0f;

    // Reset asks first: nothing is deleted until Yes.
    GameObject* confirm = MakePanel(s, "ConfirmationScreen", canvas, {0, 0}, {760, 380}, kPanel);
    MakeLabel(s, "ConfirmText", confirm, {0, 70}, {700, 140}, c.ResetConfirmText, 30, true);
    MakeButton(s, "No", confirm, {-150, -110}, {240, 72}, Strings::Get("menu.no"), kQuiet, [confirm] { confirm->SetActive(false); });
    MakeButton(s, "Yes", confirm, {150, -110}, {240, 72}, Strings::Get("menu.delete"), kAccent, [menu, confirm] {
        confirm->SetActive(false);
        menu->ResetSaveData();
    });
    confirm->SetActive(false);
    MakeButton(s, "ResetSaveData", main, {-200, -210 + up}, {300, 72}, Strings::Get("menu.reset_progress"), kQuiet,
               [confirm] { confirm->SetActive(true); });
    MakeButton(s, "ExitBtn", main, {200, -210 + up}, {300, 72}, Strings::Get("menu.exit"), kQuiet, [exit] { exit->SetActive(true); });
    GameObject* settings = BuildSettingsScreen(s, canvas);
    MakeButton(s, "SettingsBtn", main, {0, -300 + up}, {300, 64}, Strings::Get("menu.settings"), kQuiet,
               [settings] { settings->SetActive(true); });

    menu->HelpScreen = help;
    menu->ExitDialogue = exit;
    menu->ProgressNotice = notice;
    menu->ProgressNoticeText = noticeText;
    menu->ProgressRestoredText = c.ProgressRestoredText;
    menu->ProgressResetText = c.ProgressResetText;
    menu->ProgressNotSavedText = c.ProgressNotSavedText;
    menu->ProgressCannotSaveText = c.ProgressCannotSaveText;
    wall->OfferWall = offer;
}

void RegisterMainMenuScene() {
    SceneManager::Register(SceneName(Scenes::MainMenu), [](Scene& s) {
        Strings::ApplyPref();
        BuildMainMenuScene(s, LoadShellConfig().mainMenu);
    });
}
