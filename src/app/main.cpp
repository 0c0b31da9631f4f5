// tarmac: the game. With a display it opens a window; without one (or with
// --headless) it runs headless and plays a scenario script, the built-in tour
// when none is given.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <iostream>
#include <sstream>

#include "app/AppOptions.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputDevices.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UINavigation.h"
#include "platform/input/DriveInputBinding.h"
#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "tools/EconomyTable.h"
#include "scenes/GameScenes.h"
#include "tools/LevelValidator.h"
#include "tools/CarPerformance.h"
#include "tools/GemValues.h"
#include "scenes/ShellConfig.h"
#include "shell/SettingsWork.h"

namespace {
bool HasDisplay() {
    auto set = [](const char* v) {
        const char* s = std::getenv(v);
        return s && *s;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// A whole number in [lo, hi], named as such when it is not one (the stock
// range check would read "abc" as a number out of range).
CLI::Validator WholeNumber(long lo, long hi) {
    return CLI::Validator(
        [lo, hi](std::string& v) -> std::string {
            char* end = nullptr;
            errno = 0;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || errno == ERANGE) return "\"" + v + "\" is not a whole number";
            if (n < lo || n > hi)
                return "\"" + v + "\" is outside " + std::to_string(lo) + " to " + std::to_string(hi);
            return {};
        },
        "INT in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

// A finite number in [lo, hi]: the stock range check lets "nan" through.
CLI::Validator FiniteNumber(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](std::string& v) -> std::string {
            char* end = nullptr;
            double n = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !std::isfinite(n)) return "\"" + v + "\" is not a finite number";
            if (n < lo || n > hi) return "\"" + v + "\" is outside " + std::to_string(lo) + " to " + std::to_string(hi);
            return {};
        },
        "NUMBER in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

// One running copy writes to a data folder. A second one plays without
// saving; headless (scripts, CI) it refuses, since its result would not
// be the result of the run it claims. False: exit with 2.
bool TakeDataFolder(bool headless) {
    std::string error;
    const std::string folder = Paths::DataDir();
    switch (FileUtil::LockDataFolder(folder, &error)) {
        case FileUtil::FolderLock::Held: return true;
        case FileUtil::FolderLock::InUse:
            if (headless) {
                std::cerr << "tarmac: the data folder " << folder
                          << " is in use by another running copy of the game; not starting (use another --data-dir)\n";
                return false;
            }
            Log::Warning("tarmac: the data folder " + folder +
                         " is in use by another running copy of the game; this one runs without saving");
            return true;
        case FileUtil::FolderLock::Unavailable:
            Log::Warning("tarmac: " + error + "; running without the guard against a second copy");
            return true;
        case FileUtil::FolderLock::Unusable:
            // Headless, a run that cannot save is no run of the game; in a
            // window the first menu says so and the game plays unsaved.
            if (headless) {
                std::cerr << "tarmac: " << error << "; not starting (use another --data-dir)\n";
                return false;
            }
            Log::Error("tarmac: " + error + "; this run saves nothing");
            return true;
    }
    return true;
}

// A fresh data folder for a headless run that must not touch the player's
// progress; it goes again when the run ends.
bool MakeOwnFolder(const char* pattern, std::string& dir) {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / pattern).string();
    if (ec || !mkdtemp(tmpl.data())) {
        std::cerr << "tarmac: cannot create a folder for the run's progress\n";
        return false;
    }
    dir = tmpl;
    Paths::SetDataDir(dir);
    SettingsWork::ApplySaved();
    return TakeDataFolder(true);
}

GemPriceList GemPrices(const ShellConfig& shell) {
    GemPriceList l;
    for (int i = 0; i < 4; ++i) l.packs[i] = {shell.garage.packs[i].gems, shell.garage.packs[i].coins};
    l.videoCoins = shell.rewards.VideoCoins;
    l.videoGems = shell.rewards.VideoGems;
    l.addTimeGems = shell.rewards.AddTimeGems;
    l.skipGems = shell.rewards.SkipGems;
    l.addTimeSeconds = shell.rewards.AddTimeSeconds;
    return l;
}

// --validate-levels and --economy: the levels driven, the tables printed.
int ProveLevels(Engine& engine, const AppOptions& opt, std::ostream& out) {
    LevelValidatorOptions o;
    o.frameTime = 1.0f / opt.fps;
    std::ostringstream progress;
    LevelValidation v = ValidateLevels(engine, o, progress);
    PrintValidation(v, out);
    bool ok = v.passed();
    if (opt.economy) {
        // The same levels with car 0 fully upgraded: the margins they leave.
        LevelValidatorOptions full = o;
        full.upgrades = UpgradeLevels::Full();
        const LevelValidation upgraded = ValidateLevels(engine, full, progress);
        out << "\n";
        PrintUpgradedMargins(v, upgraded, out);
        // What the upgrades deliver, and for car 0 (the car every player
        // drives first, the one the levels are proved with) what each step costs.
        const CarPerformance perf = MeasureCarPerformance(engine, CarCatalog::Instance(), 0, o.frameTime);
        out << "\n";
        PrintCarPerformance(perf, out);
        const GemValues gems = BuildGemValues(CarCatalog::Instance(), GemPrices(LoadShellConfig()));
        out << "\n";
        PrintGemValues(gems, out);
        out << "\n";
        PrintEconomy(BuildEconomy(CarCatalog::Instance(), LevelDefs::Instance(), MapDef::Instance(), v.runs), out);
        ok = ok && perf.bounded() && gems.agree();
    }
    return ok ? 0 : 1;
}

bool StartScene(const AppOptions& opt) {
    std::string first = opt.scene.empty() ? FirstSceneName() : opt.scene;
    return SceneManager::LoadSceneNow(first);
}

// A script, a number of frames or the tour; -1 when it cannot start.
int RunHeadless(Engine& engine, const AppOptions& opt, bool ownFolder, std::string& tourDir) {
    ScriptRunner runner(engine, opt.fps, std::cout);
    runner.startGame = [&] { StartScene(opt); };
    if (!opt.script.empty()) return runner.RunFile(opt.script);
    if (opt.frames >= 0) {
        if (!StartScene(opt)) return -1;
        runner.RunFrames(opt.frames);
        std::cout << "ran " << opt.frames << " frames\n";
        return 0;
    }
    // The tour presses reset: never let it touch a player's own progress.
    // Its own folder goes again when it ends.
    if (ownFolder) {
        if (!MakeOwnFolder("tarmac-tour-XXXXXX", tourDir)) return -1;
        std::cout << "tour: progress kept in " << tourDir << " until the tour ends\n";
    }
    return runner.RunText(TourScript(), "tour");
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opt;
    CLI::App app{"Tarmac: an open-map driving game"};
    app.set_version_flag("--version", std::string("tarmac ") + TARMAC_VERSION, "Print the version and exit");
    app.add_flag("--headless", opt.headless, "Run without a window (null renderer, silent audio)");
    // No existence check here: an unreadable script is the runner's exit code 2.
    app.add_option("--script", opt.script, "Play a scenario script and exit with its result");
    app.add_flag("--tour", opt.tour,
                 "Play the built-in tour headless even on a --data-dir that holds progress (it ends by resetting it)");
    app.add_option("--frames", opt.frames, "Stop after this many frames")->check(WholeNumber(0, 100000000));
    app.add_option("--fps", opt.fps, "Frame rate of headless runs (fixed frame time)")->check(FiniteNumber(1.0, 10000.0));
    app.add_option("--data-dir", opt.dataDir, "Folder for progress and preferences");
    app.add_option("--screenshot", opt.screenshot, "Render --frames frames, write this PNG and exit");
    app.add_option("--scene", opt.scene, "Start in this scene");
    app.add_option("--width", opt.width, "Window width")->check(WholeNumber(64, 8192));
    app.add_option("--height", opt.height, "Window height")->check(WholeNumber(64, 8192));
    std::string glName;
    app.add_option("--gl", glName, "OpenGL to draw with: desktop (3.3 core), es (ES 3.0, as on phones) or auto "
                                   "(desktop, else ES; the default, or TARMAC_GL)")
        ->check(CLI::IsMember({"auto", "desktop", "es"}));
    app.add_flag("--validate-levels", opt.validateLevels,
                 "Drive every level with the autopilot, headless, print what each took and exit 1 naming any "
                 "level that cannot be won as its content promises");
    app.add_flag("--economy", opt.economy,
                 "Drive the levels as --validate-levels does, stock and fully upgraded; print what the upgrades "
                 "deliver per car, what a gem is worth wherever one is bought or spent, and per car the coins, gems "
                 "and minutes of play to unlock and fully upgrade it; exit 1 when a level fails, an upgrade "
                 "oversteps its bounds or the gem prices disagree");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);  // prints help, or the error and a hint
        return code == 0 ? 0 : 2;
    }

    if (app.count("--script") > 0 && opt.script.empty()) {
        std::cerr << "tarmac: --script: the file name is empty\n";
        return 2;
    }
    if (opt.tour && (!opt.script.empty() || opt.frames >= 0)) {
        std::cerr << "tarmac: --tour plays the built-in tour; drop --script and --frames\n";
        return 2;
    }
    GLApiFromName(glName.empty() ? "auto" : glName, opt.gl);
    if (const char* env = std::getenv("TARMAC_GL"); env && *env && opt.gl == GLApi::Auto) {
        GLApi fromEnv;
        if (!GLApiFromName(env, fromEnv)) {
            std::cerr << "tarmac: TARMAC_GL=\"" << env << "\": choose auto, desktop or es\n";
            return 2;
        }
    }
    // An empty folder name would quietly mean the player's own folder.
    if (app.count("--data-dir") > 0 && opt.dataDir.empty()) {
        std::cerr << "tarmac: --data-dir: the folder name is empty\n";
        return 2;
    }
    if (const char* env = std::getenv("TARMAC_DATA_DIR"); env && !*env && opt.dataDir.empty()) {
        std::cerr << "tarmac: TARMAC_DATA_DIR is set but empty; name a folder or unset it\n";
        return 2;
    }
    if (!opt.dataDir.empty()) Paths::SetDataDir(opt.dataDir);
    if (!opt.screenshot.empty()) {
        if (opt.headless) {
            std::cerr << "tarmac: --screenshot needs a renderer; drop --headless\n";
            return 2;
        }
        if (opt.frames < 0) opt.frames = 1;
        // No X server: render off screen through EGL.
        if (!HasDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (!HasDisplay()) {
        opt.headless = true;
    }
    const bool proving = opt.validateLevels || opt.economy;
    if (proving) {
        if (!opt.script.empty() || !opt.screenshot.empty()) {
            std::cerr << "tarmac: --validate-levels and --economy run on their own; drop --script and --screenshot\n";
            return 2;
        }
        opt.headless = true;
    }
    // A display named but out of reach: never a window nobody can see.
    if (!opt.headless && HasDisplay()) {
        if (const std::string why = UnreachableDisplay(); !why.empty()) {
            if (!opt.screenshot.empty()) {
                std::cerr << "tarmac: " << why << "; the screenshot is rendered off screen\n";
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
            } else if (!opt.script.empty()) {
                std::cerr << "tarmac: " << why << "; the script plays headless\n";
                opt.headless = true;
            } else {
                std::cerr << "tarmac: " << why
                          << ".\nStart it on a desktop, or unset DISPLAY and WAYLAND_DISPLAY (or pass --headless) "
                             "to run without a window.\n";
                return 2;
            }
        }
    }

    Engine engine;
    DriveInputBinding::Install();  // steering follows the pause menu's choice
    UINavigation::Install();       // menus by keyboard and pad on every screen
    RegisterGameScenes();
    if (!opt.scene.empty() && !SceneManager::HasScene(opt.scene)) {
        std::cerr << "tarmac: --scene: no scene named \"" << opt.scene << "\"\n";
        return 2;
    }

    // The tour without a folder of its own takes a fresh one below.
    const bool tourFolder = opt.headless && opt.script.empty() && opt.frames < 0 && opt.dataDir.empty() &&
                            !std::getenv("TARMAC_DATA_DIR");  // the tour, or the level runs
    if (!tourFolder && !TakeDataFolder(opt.headless)) return 2;
    // The tour presses reset: on a folder that holds progress only when asked.
    const bool touring = opt.headless && !proving && opt.script.empty() && opt.frames < 0;
    if (touring && !tourFolder && !opt.tour) {
        const std::string save = Paths::Combine(Paths::DataDir(), "SavedGame.json");
        if (FileUtil::Exists(save) || FileUtil::Exists(save + ".bak")) {
            std::cerr << "tarmac: the data folder " << Paths::DataDir()
                      << " holds progress, and the built-in tour ends by resetting it; pass --tour to play it there "
                         "anyway, or --script to play a script\n";
            return 2;
        }
    }

    int code = 0;
    std::string tourDir;  // the tour's own data folder, if it made one
    SettingsWork::ApplySaved();  // window, volumes, bindings, units, steering
    if (!opt.headless) {
        code = RunWindowed(opt);
    } else {
        // Headless: nothing leaves the process; opened pages are only logged.
        Application::SetUrlOpener([](const std::string& url) {
            Log::Info("Application: would open " + url);
            return true;
        });
        Log::SetConsoleEnabled(false);  // the transcript prints log lines in order
        // The screen a headless run lays its interface out for (touches land
        // on it): --width x --height, else the window's default.
        if (opt.width > 0) Application::screenWidth = opt.width;
        if (opt.height > 0) Application::screenHeight = opt.height;
        // Keys and touches a script gives drive the car and the menus as
        // they do in a window.
        engine.beginFrame = [] {
            InputDevices::BeginFrame();
            if (Scene* s = SceneManager::GetActiveScene())
                UIInputModule::Of(*s).Process(static_cast<float>(Application::screenWidth),
                                              static_cast<float>(Application::screenHeight));
        };
        if (proving) {
            // The runs save progress as play does: never into a player's own.
            if (tourFolder && !MakeOwnFolder("tarmac-levels-XXXXXX", tourDir)) return 2;
            code = ProveLevels(engine, opt, std::cout);
        } else {
            code = RunHeadless(engine, opt, tourFolder, tourDir);
            if (code < 0) return 2;
        }
    }
    Application::Quit();  // lets progress be saved once on the way out
    SceneManager::UnloadAll();
    InputDevices::Shutdown();  // a script's virtual pad, if it plugged one in
    if (!tourDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tourDir, ec);
        if (ec) std::cerr << "tarmac: cannot remove the tour's folder " << tourDir << ": " << ec.message() << "\n";
    }
    return code;
}
