#pragma once
// Process-wide application facts and requests: frame rate, platform, screen,
// quitting, opening web pages, and the lifecycle events Android sends.
#include <functional>
#include <string>

enum class RuntimePlatform { LinuxPlayer, Android };
// FocusLost and FocusGained: the window lost or got back the keyboard focus
// (another window in front, the phone's home screen).
enum class LifecycleEvent { Quitting, WillEnterBackground, FocusLost, FocusGained };

class Application {
public:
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
