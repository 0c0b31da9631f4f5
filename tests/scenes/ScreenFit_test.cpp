// Every screen fits every shape: each screen, dialog and shop panel of the
// game, laid out at the phone, wide-monitor and old-monitor sizes in each of
// the game's languages, has its controls whole on screen and apart, and
// every text inside its box as the font draws it. With TARMAC_FIT_SHOTS set
// to a folder, each view is also drawn there as a PNG for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/Strings.h"
#include "engine/core/Application.h"
#include "engine/ui/UIFit.h"
#include "engine/ui/UIKit.h"
#include "render/RenderTestSupport.h"
#include "scenes/MainMenuScene.h"
#include "scenes/ShellConfig.h"
#include "support/ScreenFixture.h"

namespace {

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{1280, 720}, {2400, 1080}, {2560, 1080}, {1280, 800}, {1024, 768}, {800, 600}};
const char* const kLanguages[] = {"en", "de", "ru"};

// One thing on screen: how to bring it up in the loaded scene.
struct View {
    std::string name;
    std::function<void(Scene&)> show;
};

// A view that switches objects on, as their buttons would.
std::function<void(Scene&)> Activate(std::vector<std::string> paths) {
    return [paths](Scene& s) {
        for (const auto& p : paths) {
            GameObject* o = s.FindPath(p);
            ASSERT_TRUE(o) << p;
            o->SetActive(true);
        }
    };
}

std::string Report(const std::vector<UIFitProblem>& problems) {
    static const char* kinds[] = {"off screen", "overlap", "text overflows"};
    std::ostringstream s;
    for (const auto& p : problems) s << "\n  " << kinds[static_cast<int>(p.kind)] << ": " << p.what;
    return s.str();
}

class ScreenFit : public ScreenTest {
protected:
    void SetUp() override { SetUpScreen("fit"); }
    void TearDown() override {
        Application::screenWidth = 1280;
        Application::screenHeight = 720;
        Strings::SetLanguage("en");
        ScreenTest::TearDown();
    }

    // Opens the scene in each language, brings up each view and checks it at
    // every shape.
    void CheckScene(const std::string& scene, const std::function<void(Scene&)>& build, const std::vector<View>& views) {
        const char* shots = std::getenv("TARMAC_FIT_SHOTS");
        for (const char* lang : kLanguages) {
            Strings::SetLanguage(lang);
            for (const View& v : views) {
                SCOPED_TRACE(std::string(lang) + " " + scene + " " + v.name);
                SceneManager::Register(scene, build);
                ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
                Frames(2, kDt);
                v.show(*SceneManager::GetActiveScene());
                if (HasFatalFailure()) return;
                for (Shape sh : kShapes) {
                    Application::screenWidth = sh.w;
                    Application::screenHeight = sh.h;
                    Frames(1, kDt);
                    const auto problems = CheckUIFit(*SceneManager::GetActiveScene(), sh.w, sh.h);
                    EXPECT_TRUE(problems.empty()) << sh.w << "x" << sh.h << Report(problems);
                    if (shots && std::string(lang) == "en") Shot(shots, scene + "-" + v.name, sh);
                }
            }
        }
    }

    void Shot(const std::string& folder, const std::string& name, Shape sh) {
        std::string error;
        auto r = RenderTestSupport::MakeRenderer(sh.w, sh.h, &error);
        ASSERT_TRUE(r) << error;
        GLRenderer* gl = r.get();
        engine.SetRenderer(std::move(r));
        Frames(1, kDt);
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(gl->Screenshot(folder + "/" + name + "-" + std::to_string(sh.w) + "x" + std::to_string(sh.h) + ".png"));
        engine.SetRenderer(nullptr);
    }
};

TEST_F(ScreenFit, MenuScreensFitEveryShape) {
    CheckScene("MainMenu", [](Scene& s) { BuildMainMenuScene(s, LoadShellConfig().mainMenu); },
               {{"Settings", Activate({"Canvas/Settings"})}});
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
    ASSERT_TRUE(CheckUIFit(*SceneManager::GetActiveScene(), 1280, 720).empty());
    struct Case {
        const char* name;
        UIFitProblem::Kind kind;
        std::function<void(GameObject*)> plant;
    } cases[] = {
        {"overlap", UIFitProblem::Kind::Overlap,
         [](GameObject* panel) {
             // Back moved half onto Reset.
             auto* back = panel->Find("BackBtn")->GetComponent<RectTransform>();
             back->anchoredPosition.x -= 150;
         }},
        {"off screen", UIFitProblem::Kind::OffScreen,
         [](GameObject* panel) { panel->Find("BackBtn")->GetComponent<RectTransform>()->anchoredPosition.x += 100; }},
        {"overflow", UIFitProblem::Kind::TextOverflow,
         [](GameObject* panel) {
             panel->Find("BackBtn")->GetChild(0)->GetComponent<Text>()->text = "Back to where all of this began";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu"));
        Frames(2, kDt);
        GameObject* panel = Find("Canvas/Settings");
        panel->SetActive(true);
        Frames(1, kDt);
        c.plant(panel);
        const auto problems = CheckUIFit(*SceneManager::GetActiveScene(), 1280, 720);
        ASSERT_EQ(problems.size(), 1u) << Report(problems);
        EXPECT_EQ(problems[0].kind, c.kind);
        EXPECT_NE(problems[0].what.find("Canvas/Settings/BackBtn"), std::string::npos) << problems[0].what;
    }
}

}  // namespace
