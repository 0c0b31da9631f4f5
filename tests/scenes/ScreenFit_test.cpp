// Every screen fits every shape: each screen, dialog and shop panel of the
// game, laid out at the phone, wide-monitor and old-monitor sizes in each of
// the game's languages, has its controls whole on screen and apart, every
// text inside its box as the font draws it, and no words left in English. With TARMAC_FIT_SHOTS set
// to a folder, each view is also drawn there as a PNG for review.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/Strings.h"
#include "engine/core/Application.h"
#include "engine/core/Paths.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UIFit.h"
#include "engine/ui/UIKit.h"
#include "render/RenderTestSupport.h"
#include "platform/vehicle/DamageGauge.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "content/CarCatalog.h"
#include "garage/Varn_PlayerSelection.h"
#include "scenes/GamePlayScene.h"
#include "scenes/GarageScene.h"
#include "content/LevelDefs.h"
#include "scenes/ConsentScene.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "scenes/ShellConfig.h"
#include "support/ScreenFixture.h"

namespace {

struct Shape {
    int w, h;
};
// Width over height runs from 1.33 (1024x768 and 800x600) through 1.6 and 1.78 to 2.22 and 2.37.
// The last two shapes share a ratio and differ only in size, so between them they show what
// depends on pixels rather than on proportion.
constexpr Shape kShapes[] = {{1280, 720}, {2400, 1080}, {2560, 1080}, {1280, 800}, {1024, 768}, {800, 600}};
// English has to stay first: CheckScene records the English texts during that pass and compares
// the later languages with them. With "de" in front, the German pass would find nothing recorded
// and pass without comparing a word.
const char* const kLanguages[] = {"en", "de", "ru"};

// One thing on screen: the objects to switch on, as their buttons would,
// and what else brings it up (a press). A view without a press is switched
// off again afterwards; one with a press gets a freshly loaded scene.
struct View {
    // Keys the recorded English texts and names the PNG, so it must be unique within one
    // CheckScene call and fit for use in a file name.
    std::string name;
    // Paths from the scene's root. A path that finds nothing ends the whole CheckScene call, so a
    // renamed object shows up as a failure and not as an unchecked view.
    std::vector<std::string> on;
    // Runs after the objects in `on` are switched on. It must not leave the scene, because
    // CheckScene goes on using the same Scene reference afterwards.
    std::function<void(Scene&)> press = nullptr;
};

// The words on screen, by the path of the object showing them.
std::map<std::string, std::string> ShownTexts(const Scene& s) {
    // Widgets other than Text give a null cast and are passed over, as are texts faded to under
    // 0.02 alpha, which nobody could read. If two objects share a path, the later one visited
    // replaces the earlier.
    std::map<std::string, std::string> out;
    ForEachUIElement(s, 1280, 720, [&](const UIElement& e) {
        if (auto* t = dynamic_cast<Text*>(e.widget); t && t->color.a >= 0.02f) out[e.object->Path()] = t->text;
    });
    return out;
}

// A text left in English: it reads as it did in English, has a word in it,
// and no text of the language's own file reads so (names like "Nitro" are
// the same in German on purpose, and the translation says so).
bool LeftInEnglish(const std::string& shown, const std::string& english, const std::map<std::string, std::string>& texts) {
    // For example, "Nitro" shown in both languages gets past this line and has five letters, but
    // the German table holds "Nitro" as a text, so the answer is false. Without such an entry it
    // would be true.
    if (shown != english) return false;
    size_t letters = 0;
    // The unsigned char matters: isalpha is undefined for negative values, which the bytes of
    // Cyrillic or umlauts would be as plain char.
    for (unsigned char c : shown) letters += std::isalpha(c) ? 1 : 0;
    // Numbers, signs and single letters read alike in each language: "100%" has no letters and
    // "x2" has one, so neither counts as English.
    if (letters < 2) return false;
    // The values are searched, not the keys, and only whole texts match. A text put together at
    // run time is excused only if the table holds exactly the finished wording.
    for (const auto& [key, text] : texts)
        if (text == shown) return false;
    return true;
}

std::string Report(const std::vector<UIFitProblem>& problems) {
    // Indexed by the number behind UIFitProblem::Kind, so the order must follow that enum, and a
    // new kind needs its words here or the lookup runs past the end.
    static const char* kinds[] = {"off screen", "overlap", "text overflows"};
    std::ostringstream s;
    for (const auto& p : problems) s << "\n  " << kinds[static_cast<int>(p.kind)] << ": " << p.what;
    return s.str();
}

// Runs views through the real scenes. Screen size and language are global settings here, changed
// in mid-test by CheckScene and put back by TearDown.
class ScreenFit : public ScreenTest {
protected:
    void SetUp() override { SetUpScreen("fit"); }
    // Also runs after a fatal assertion has cut a test short, so whichever shape and language it
    // stopped at do not carry over to the next test in the process.
    void TearDown() override {
        Application::screenWidth = 1280;
        Application::screenHeight = 720;
        Strings::SetLanguage("en");
        ScreenTest::TearDown();
    }

    // Opens the scene in each language, brings up each view and checks it at
    // every shape, and that no text of it is left in English in the others.
    void CheckScene(const std::string& scene, const std::function<void(Scene&)>& build, const std::vector<View>& views) {
        const char* shots = std::getenv("TARMAC_FIT_SHOTS");
        SceneManager::Register(scene, build);
        std::map<std::string, std::map<std::string, std::string>> english;  // by view, then path
        for (const char* lang : kLanguages) {
            Strings::SetLanguage(lang);
            // False at the start of each language, so the first view loads the scene anew and no
            // object built under the previous language is checked. Take views A, B with a press,
            // and C: A loads, B loads because of its press, and C loads because B cleared the
            // flag.
            bool fresh = false;
            for (const View& v : views) {
                SCOPED_TRACE(std::string(lang) + " " + scene + " " + v.name);
                if (!fresh || v.press) {
                    ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
                    Frames(2, kDt);
                    fresh = true;
                }
                Scene& s = *SceneManager::GetActiveScene();
                std::vector<GameObject*> switched;
                for (const auto& path : v.on) {
                    GameObject* o = s.FindPath(path);
                    ASSERT_TRUE(o) << path;
                    // Only objects that were off are noted. One that the scene shows by itself
                    // must stay on for the views that follow, which may share this load.
                    if (!o->activeSelf()) switched.push_back(o);
                    o->SetActive(true);
                }
                if (v.press) {
                    v.press(s);
                    // What a press changed cannot be undone by switching objects off, so the next
                    // view must load the scene again.
                    fresh = false;
                }
                Frames(45, kDt);  // panels that slide in have come to rest
                if (std::string(lang) == "en") english[v.name] = ShownTexts(s);
                else {
                    // Read from the language's own file, so a text is excused only by what that
                    // translation says.
                    const auto texts = StringTable::Load(Paths::AssetPath(std::string("strings/") + lang + ".json")).texts;
                    for (const auto& [path, text] : ShownTexts(s)) {
                        // Compared path by path within the same view. A text whose path was not on
                        // show in English has nothing to be held against and is skipped.
                        auto was = english[v.name].find(path);
                        if (was != english[v.name].end()) {
                            EXPECT_FALSE(LeftInEnglish(text, was->second, texts)) << "in English: " << path << " \"" << text << "\"";
                        }
                    }
                }
                // The size is not put back after the loop, so from the second view on, scenes are
                // opened and settled at 800x600, the last shape, before being checked at all six.
                for (Shape sh : kShapes) {
                    Application::screenWidth = sh.w;
                    Application::screenHeight = sh.h;
                    // One frame at the new size comes before the check. The size is passed on
                    // twice, in the globals for this frame and as arguments to CheckUIFit, and the
                    // two must agree.
                    Frames(1, kDt);
                    const auto problems = CheckUIFit(s, static_cast<float>(sh.w), static_cast<float>(sh.h));
                    EXPECT_TRUE(problems.empty()) << sh.w << "x" << sh.h << Report(problems);
                    // The expectation above is not fatal, so a shape that fails is still drawn,
                    // which is when the picture helps most. A file is named like
                    // de-MainMenu-Settings-800x600.png.
                    if (shots) Shot(shots, std::string(lang) + "-" + scene + "-" + v.name, sh);
                }
                for (GameObject* o : switched) o->SetActive(false);
            }
        }
    }

    // Draws the scene as it stands with a renderer made for this one picture, at the pixel size of
    // the shape.
    void Shot(const std::string& folder, const std::string& name, Shape sh) {
        std::string error;
        auto r = RenderTestSupport::MakeRenderer(sh.w, sh.h, &error);
        ASSERT_TRUE(r) << error;
        // Taken before the move below, which leaves `r` empty; the pointer is for use only while
        // the engine holds this renderer.
        GLRenderer* gl = r.get();
        engine.SetRenderer(std::move(r));
        // The new renderer has drawn nothing yet, so a frame must run before there is a picture to
        // save.
        Frames(1, kDt);
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(gl->Screenshot(folder + "/" + name + "-" + std::to_string(sh.w) + "x" + std::to_string(sh.h) + ".png"));
        // The frames of the next shapes go back to running without drawing.
        engine.SetRenderer(nullptr);
    }
};

TEST_F(ScreenFit, TheDrivingScreenAndItsDialogsFitEveryShape) {
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::Instance().Initialized = true;
    const std::string hud = "Canvas/HUD/";
    CheckScene("GamePlay", [](Scene& s) { BuildGamePlayScene(s); },
               {
                   {"HUD", {hud + "Timer", hud + "CheckPoints", hud + "driftMeter", hud + "TimeAdd", hud + "NextSpawn",
                            hud + "LeaveChalleneg", hud + "GearUp", hud + "GearDown", hud + "DamageWarning"}},
                   // The longest words the damage gauge writes, beside the manual gears' buttons.
                   {"HUD-damaged", {hud + "DamageWarning", hud + "GearUp", hud + "GearDown"},
                    [](Scene& s) {
                        // The gauge is switched off before its words are replaced, or it could
                        // write its own over them during the frames that run before the check.
                        // Nothing needs switching back, as a view with a press is followed by a
                        // fresh load.
                        GameObject* repair = s.FindPath("Canvas/HUD/Repair");
                        repair->GetComponent<DamageGauge>()->SetEnabled(false);
                        // The words are formatted when the view is opened, so they come out in the
                        // language under test. Three digits make the percentage as wide as it gets
                        // at full damage.
                        repair->GetChild(0)->GetComponent<Text>()->text = Strings::Format("hud.repair_damaged", {{"percent", "100"}});
                        s.FindPath("Canvas/HUD/DamageWarning")->GetComponent<Text>()->text =
                            Strings::Format("hud.damaged", {{"percent", "100"}});
                    }},
                   {"HUD-cop", {hud + "CopBar", hud + "CopBar1", hud + "LeaveChalleneg", hud + "DriftPopup", hud + "JumpPopup"}},
                   {"HUD-touch", {hud + "TouchControls", hud + "GearUp", hud + "GearDown", hud + "NextSpawn", hud + "LeaveChalleneg"}},
                   {"LevelStartScreen", {"Canvas/LevelStartScreen"}},
                   {"LevelComplete", {"Canvas/LevelComplete"}},
                   {"LevelFailed", {"Canvas/LevelFailed", "Canvas/LevelFailed/ReasonObject"}},
                   {"FinalComplete", {"Canvas/FinalComplete"}},
                   {"PauseMenu", {"Canvas/PauseMenu"}},
                   {"PauseSettings", {"Canvas/PauseMenu", "Canvas/Settings"}},
                   {"GameExit", {"Canvas/GameExit"}},
                   {"HelpScreen", {"Canvas/HelpScreen"}},
                   {"NotEnough", {"Canvas/NotEnough"}},
                   {"SpeedTrapScreen", {"Canvas/SpeedTrapScreen"}},
                   {"Banners", {"Canvas/dialogStart", "Canvas/HUD/TooSlow"}},
                   {"dialogCop", {"Canvas/dialogCop", hud + "CopBar", hud + "CopBar1"}},
                   {"dialogRace", {"Canvas/dialogRace", "Canvas/GemScreen"}},
                   {"CountDown", {"Canvas/CountDown"}},
                   {"LoadingScreen", {"Canvas/LoadingScreen"}},
               });
}

TEST_F(ScreenFit, TheStartUpScreensMenuAndCareerFitEveryShape) {
    // An empty list of objects, as for the splash view below, checks a scene just as it opens.
    CheckScene("Consent", [](Scene& s) { BuildConsentScene(s, LoadShellConfig().consent); }, {{"dialog", {"Canvas/Consent/dialog"}}});
    CheckScene("SplashScreen", [](Scene& s) { BuildSplashScene(s, LoadShellConfig().splash); }, {{"Splash", {}}});
    CheckScene("MainMenu", [](Scene& s) { BuildMainMenuScene(s, LoadShellConfig().mainMenu); },
               {
                   {"Main", {}},
                   {"MainWithLinks", {"Canvas/MainPanel/ShowRateUs", "Canvas/MainPanel/MoreFunBtn"}},
                   {"HelpScreen", {"Canvas/HelpScreen"}},
                   {"ExitDialogue", {"Canvas/ExitDialogue"}},
                   {"ProgressNotice", {"Canvas/ProgressNotice"}},
                   {"OfferWall", {"Canvas/OfferWall"}},
                   {"ConfirmationScreen", {"Canvas/ConfirmationScreen"}},
                   {"Settings", {"Canvas/Settings"}},
               });
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::Instance().Initialized = true;
    CheckScene("LevelSelection", [](Scene& s) { BuildLevelSelectionScene(s, LoadShellConfig().levelSelection, LevelDefs::Instance()); },
               {{"Levels", {}}, {"LoadingScreen", {"Canvas/LoadingScreen"}}});
}

// Presses a button of the scene, as a player would.
std::function<void(Scene&)> Pressing(const std::string& path) {
    // The path is captured by copy because the function is kept in a View and called long after
    // the argument is gone. The assertions return from this function only, so a button that is
    // missing or refuses the press fails the test, but the view is still checked.
    return [path](Scene& s) {
        GameObject* o = s.FindPath(path);
        ASSERT_TRUE(o && o->GetComponent<Button>()) << path;
        ASSERT_TRUE(o->GetComponent<Button>()->Press()) << path;
    };
}

TEST_F(ScreenFit, TheGarageItsUpgradeAndStorePanelsFitEveryShape) {
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::Instance().Initialized = true;
    CheckScene("PlayerSelection", [](Scene& s) { BuildGarageScene(s, LoadShellConfig().garage, CarCatalog::Instance()); },
               {
                   {"Main", {}},
                   // The locked car with the most ways to pay for it.
                   {"LockedCar", {},
                    [](Scene& s) {
                        // The car is looked up from the catalogue's data rather than named, so the
                        // view keeps up when cars are added or repriced.
                        auto* ps = s.FindObjectOfType<Varn_PlayerSelection>();
                        size_t best = 0;
                        // Starting at -1 lets a car with no way to pay still be picked over none
                        // at all.
                        int most = -1;
                        for (size_t i = 0; i < ps->Players.size(); ++i) {
                            const PlayerAttributes& p = ps->Players[i];
                            const int ways = p.CoinsBuy + p.GemsBuy + p.RWBuy;
                            // The strict comparison keeps the first of equals: with 1, 3 and 3
                            // ways, the car at index 1 is chosen. The loop below then steps there
                            // with Next, as the player's arrow would, so the panel is filled in
                            // the normal way.
                            if (!p.Defective && ways > most) most = ways, best = i;
                        }
                        while (ps->current != static_cast<int>(best)) ps->Next();
                    }},
                   {"customizeScreen", {}, Pressing("Canvas/MainPanel/CustomizeBtn")},
                   {"UpgradeScreen", {}, Pressing("Canvas/MainPanel/UpgradeBtn")},
                   {"StoreScreen", {}, Pressing("Canvas/MainPanel/StoreBtn")},
                   {"ModeScreen", {}, Pressing("Canvas/MainPanel/PlayBtn")},
                   {"GemScreen", {"Canvas/GemScreen"}},
                   {"NotEnough", {"Canvas/NotEnough"}},
                   {"LoadingScreen", {"Canvas/LoadingScreen"}},
               });
}

// Opens a shop from the customisation menu, then, when given, one of its parts.
std::function<void(Scene&)> Shop(const std::string& opener, const std::string& part = "") {
    // The order is the player's: the customisation menu, the shop's button in it, then the part
    // inside the shop. No frame runs between the presses; the settling frames come after the last
    // one.
    return [opener, part](Scene& s) {
        Pressing("Canvas/MainPanel/CustomizeBtn")(s);
        Pressing("Canvas/customizeScreen/CustomizePanel/" + opener)(s);
        if (!part.empty()) Pressing(part)(s);
    };
}

TEST_F(ScreenFit, TheSevenShopsAndTheirDialogsFitEveryShape) {
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::Instance().Initialized = true;
    // Each of these 15 views has a press, so each loads the garage for itself, 45 loads over the
    // three languages. The dialogs are switched on before the presses, while their shop is still
    // closed, and come into view once the presses have opened it.
    CheckScene("PlayerSelection", [](Scene& s) { BuildGarageScene(s, LoadShellConfig().garage, CarCatalog::Instance()); },
               {
                   {"Paint", {}, Shop("PaintBtn")},
                   {"Paint-Body", {}, Shop("PaintBtn", "**/Paint/Menu/FullBodyPaint")},
                   {"Paint-Confirm", {"**/Paint/ConfirmationScreen"}, Shop("PaintBtn", "**/Paint/Menu/FullBodyPaint")},
                   {"Paint-NotEnough", {"**/Paint/NotEnough"}, Shop("PaintBtn", "**/Paint/Menu/FullBodyPaint")},
                   {"Metal", {}, Shop("MetalBtn")},
                   {"Metal-Body", {}, Shop("MetalBtn", "**/MetalPlatnig/Menu/FullBodyMetal")},
                   {"Vinyl", {}, Shop("VinylBtn")},
                   {"Vinyl-Plain", {}, Shop("VinylBtn", "**/VinylScreen/Menu/PlainVinyl")},
                   {"Vinyl-Confirm", {"**/VinylScreen/ConfirmationScreen"}, Shop("VinylBtn", "**/VinylScreen/Menu/PlainVinyl")},
                   {"Underglow", {}, Shop("LEDBtn")},
                   {"Tint", {}, Shop("Window")},
                   {"Wheels", {}, Shop("RimSet")},
                   {"Wheels-Confirm", {"**/WheelScreen/ConfirmationScreen"}, Shop("RimSet")},
                   {"Stance", {}, Shop("TuningStance")},
                   {"Stance-NotEnough", {"**/TuningScreen/NotEnough"}, Shop("TuningStance")},
               });
}

// The check itself: a control planted over another, one hanging off the
// edge and a text too long for its box are each found on the real screen.
TEST_F(ScreenFit, PlantedFaultsAreFound) {
    SceneManager::Register("MainMenu", [](Scene& s) { BuildMainMenuScene(s, LoadShellConfig().mainMenu); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu"));
    Frames(2, kDt);
    GameObject* settings = Find("Canvas/Settings");
    ASSERT_TRUE(settings);
    settings->SetActive(true);
    Frames(1, kDt);
    // The untouched panel must pass first; otherwise a problem found below might have been there
    // before anything was planted.
    ASSERT_TRUE(CheckUIFit(*SceneManager::GetActiveScene(), 1280, 720).empty());
    struct Case {
        const char* name;
        // The one kind of problem the plant may cause. The distances and the wording below are
        // chosen to bring about just that kind, so a change to the panel's layout may call for new
        // ones.
        UIFitProblem::Kind kind;
        std::function<void(GameObject*)> plant;
    } cases[] = {
        {"overlap", UIFitProblem::Kind::Overlap,
         [](GameObject* panel) {
             // Back moved half onto Reset.
             auto* back = panel->Find("BackBtn")->GetComponent<RectTransform>();
             // Moves the button left, towards its neighbour; the next case moves it right, towards
             // the edge.
             back->anchoredPosition.x -= 150;
         }},
        {"off screen", UIFitProblem::Kind::OffScreen,
         [](GameObject* panel) { panel->Find("BackBtn")->GetComponent<RectTransform>()->anchoredPosition.x += 100; }},
        {"overflow", UIFitProblem::Kind::TextOverflow,
         [](GameObject* panel) {
             // The first child of the button is its label. Only the words grow and the box stays
             // as it was.
             panel->Find("BackBtn")->GetChild(0)->GetComponent<Text>()->text = "Back to where all of this began";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so that one planted fault is gone before the next is put
        // in.
        ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu"));
        Frames(2, kDt);
        GameObject* panel = Find("Canvas/Settings");
        panel->SetActive(true);
        Frames(1, kDt);
        c.plant(panel);
        // No frame runs after the planting, so the check has to see the change from the objects as
        // they now stand.
        const auto problems = CheckUIFit(*SceneManager::GetActiveScene(), 1280, 720);
        // Needed before the loop, which would pass without checking anything if no problem had
        // been found.
        ASSERT_FALSE(problems.empty());
        for (const auto& p : problems) {
            EXPECT_EQ(p.kind, c.kind) << Report(problems);
            // A search within the text, since the report may name the button's label, whose path
            // begins with the button's, or a second control beside it.
            EXPECT_NE(p.what.find("Canvas/Settings/BackBtn"), std::string::npos) << p.what;
        }
    }
}

}  // namespace
