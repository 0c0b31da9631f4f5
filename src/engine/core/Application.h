#pragma once
// Process-wide application facts and requests: frame rate, platform, screen,
// quitting, opening web pages, and the lifecycle events Android sends.
#include <functional>
#include <string>

enum class RuntimePlatform { LinuxPlayer, Android };
// FocusLost and FocusGained: the window lost or got back the keyboard focus
// (another window in front, the phone's home screen).
enum class LifecycleEvent { Quitting, WillEnterBackground, FocusLost, FocusGained };

// How the game shows itself, as the player set it. Kept in the integer
// preferences "Fullscreen" (0/1), "WindowWidth", "WindowHeight", "VSync"
// (0/1) and "GraphicsQuality" (0 low, 1 medium, 2 high).
struct DisplaySettings {
    bool fullscreen = false;
    int width = 1280, height = 720;  // the window's size when not full screen
    bool vsync = true;
    int quality = 2;
    // No quality saved by the player: the one chosen for this machine is in
    // force, and stays unsaved so a better machine gets its own choice.
    bool qualityChosen = true;
    static constexpr int kLow = 0, kMedium = 1, kHigh = 2;
};

class Application {
public:
    static DisplaySettings display;
    // Reads the preferences into `display` (bad values: named, defaults used).
    static void LoadDisplayPrefs();
    // Saves `display` and applies it at once through the window's applier.
    static void SetDisplay(const DisplaySettings& d);
    static void ToggleFullscreen();  // F11, Alt+Enter
    // The windowed run applies display settings to its window; headless
    // runs have none and keep only the values.
    using DisplayApplier = std::function<void(const DisplaySettings&)>;
    static void SetDisplayApplier(DisplayApplier applier);
    // The quality this machine draws smoothly (the renderer says, once it
    // is up): in force wherever the player has set none. `why` is logged.
    static void SetMachineQuality(int quality, const std::string& why);
    static int machineQuality();
    // The measured first-run choice, where no quality is saved: the highest
    // quality whose drawn frame, as frameMs(quality, stopAboveMs) measures it
    // (milliseconds; negative: it cannot be drawn), leaves room for 60
    // frames a second; the lowest when none does. Medium is drawn first,
    // then High or Low as it held or not. In force at once and
    // logged with the figures. Once a run. False, nothing changed, when the
    // player set a quality, it ran before or nothing could be measured (the
    // choice by the renderer's name then stays, and the log says so).
    using FrameTimer = std::function<double(int quality, double stopAboveMs)>;
    static bool ProbeMachineQuality(const FrameTimer& frameMs);
    // Of the 16.7 ms a frame has at 60 a second, what drawing may take; the
    // rest is the game's own work.
    static constexpr double kProbeBudgetMs = 14.0;

    static int targetFrameRate;  // -1: as fast as the platform allows
    static int vSyncCount;
    static int screenWidth;
    static int screenHeight;

    static RuntimePlatform platform();
    static void SetPlatformForTesting(RuntimePlatform p);
    static void ClearPlatformOverride();

    // Asks the frame loop to stop after this frame; raises Quitting once.
    static void Quit();
    static bool quitRequested();

    // Only http and https addresses are opened; anything else is refused and
    // logged. Headless runs and tests install a logger instead of SDL_OpenURL.
    static bool OpenURL(const std::string& url);
    using UrlOpener = std::function<bool(const std::string&)>;
    static void SetUrlOpener(UrlOpener opener);  // nullptr: SDL_OpenURL
    static const std::string& lastOpenedUrl();

    // Lifecycle: handlers run on the main thread, in the order added.
    static int AddLifecycleHandler(std::function<void(LifecycleEvent)> handler);
    static void RemoveLifecycleHandler(int id);
    static void RaiseLifecycleEvent(LifecycleEvent event);

    static void Reset();  // back to start-up state (tests)
};
