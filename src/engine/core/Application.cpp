/*
 * Keeps the program-wide state: platform, quit request, web addresses, lifecycle handlers, display
 * settings and graphics quality. Most of it lives in one AppState behind S(), the rest in public
 * static fields. LoadDisplayPrefs settles whether the player or the machine decides the quality;
 * SetMachineQuality and ProbeMachineQuality then change only a quality the machine decides.
 * SetDisplay is the path that saves settings and hands them to the applier.
 */
#include "engine/core/Application.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

int Application::targetFrameRate = -1;
int Application::vSyncCount = 1;
int Application::screenWidth = 1280;
int Application::screenHeight = 720;
DisplaySettings Application::display;

namespace {
struct AppState {
    std::optional<RuntimePlatform> platformOverride;
    bool quit = false;
    // Limits Quitting to one announcement, however often Quit is called before Reset.
    bool quitRaised = false;
    Application::UrlOpener opener;
    std::string lastUrl;
    std::map<int, std::function<void(LifecycleEvent)>> handlers;
    Application::DisplayApplier applier;
    int machineQuality = DisplaySettings::kHigh;
    bool probed = false;
    int nextId = 1;
};
// Built on first use, so code running during static initialisation can call it as well.
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

RuntimePlatform Application::platform() {
    if (S().platformOverride) return *S().platformOverride;
#ifdef __ANDROID__
    return RuntimePlatform::Android;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

void Application::SetPlatformForTesting(RuntimePlatform p) { S().platformOverride = p; }
void Application::ClearPlatformOverride() { S().platformOverride.reset(); }

void Application::Quit() {
    S().quit = true;
    if (!S().quitRaised) {
        // Set before the handlers run, so one that calls Quit itself does not raise the event
        // again.
        S().quitRaised = true;
        RaiseLifecycleEvent(LifecycleEvent::Quitting);
    }
}

bool Application::quitRequested() { return S().quit; }

// A refused address leaves lastUrl as it was; an accepted one is recorded even if opening it then
// fails. An installed opener takes the place of SDL's.
bool Application::OpenURL(const std::string& url) {
    auto lower = url.substr(0, 8);
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower.rfind("https://", 0) != 0 && lower.rfind("http://", 0) != 0) {
        Log::Error("Application: refusing to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    S().lastUrl = url;
    if (S().opener) return S().opener(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("Application: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void Application::SetUrlOpener(UrlOpener opener) { S().opener = std::move(opener); }
const std::string& Application::lastOpenedUrl() { return S().lastUrl; }

int Application::AddLifecycleHandler(std::function<void(LifecycleEvent)> handler) {
    int id = S().nextId++;
    S().handlers.emplace(id, std::move(handler));
    return id;
}

void Application::RemoveLifecycleHandler(int id) { S().handlers.erase(id); }

void Application::RaiseLifecycleEvent(LifecycleEvent event) {
    // Iterates over a copy, so a handler may add or remove handlers while it runs. One removed
    // meanwhile still gets this event, and one added waits for the next. Ids rise, so handlers run
    // in the order they were added.
    auto handlers = S().handlers;
    for (auto& [id, h] : handlers) h(event);
}

void Application::LoadDisplayPrefs() {
    DisplaySettings d;
    // An out-of-range value falls back to the default rather than to the nearest limit: a saved
    // WindowWidth of 100 gives the default width, not 320. The stored preference is not rewritten.
    auto read = [](const char* key, int fallback, int lo, int hi) {
        int v = Prefs::GetInt(key, fallback);
        if (v < lo || v > hi) {
            Log::Warning(std::string("Settings: ") + key + " = " + std::to_string(v) + " is outside " +
                         std::to_string(lo) + " to " + std::to_string(hi) + "; using " + std::to_string(fallback));
            return fallback;
        }
        return v;
    };
    d.fullscreen = read("Fullscreen", 0, 0, 1) == 1;
    d.width = read("WindowWidth", d.width, 320, 16384);
    d.height = read("WindowHeight", d.height, 240, 16384);
    d.vsync = read("VSync", 1, 0, 1) == 1;
    // A damaged saved quality counts as none: this machine's is used.
    const int saved = Prefs::GetInt("GraphicsQuality", -1);
    // A missing key reads as -1 and so also counts as the machine's choice; the HasKey test below
    // keeps that ordinary case out of the log.
    d.qualityChosen = saved < DisplaySettings::kLow || saved > DisplaySettings::kHigh;
    if (d.qualityChosen && Prefs::HasKey("GraphicsQuality"))
        Log::Warning("Settings: GraphicsQuality = " + std::to_string(saved) + " is outside 0 to 2; using the quality chosen for this machine");
    d.quality = d.qualityChosen ? S().machineQuality : saved;
    display = d;
}

namespace {
const char* const kQualityNames[] = {"Low", "Medium", "High"};
}

void Application::SetMachineQuality(int quality, const std::string& why) {
    // Recorded even when the player's own quality stands, so SetDisplay can return to it later.
    // Nothing is saved or passed to the applier here.
    S().machineQuality = std::clamp(quality, static_cast<int>(DisplaySettings::kLow), static_cast<int>(DisplaySettings::kHigh));
    if (display.qualityChosen) {
        display.quality = S().machineQuality;
        Log::Info(std::string("Settings: graphics quality ") + kQualityNames[display.quality] + ", chosen for this machine: " + why);
    } else {
        Log::Info(std::string("Settings: graphics quality ") + kQualityNames[std::clamp(display.quality, 0, 2)] +
                  ", as the player set it (" + kQualityNames[S().machineQuality] + " would be chosen for this machine: " + why + ")");
    }
}

int Application::machineQuality() { return S().machineQuality; }

bool Application::ProbeMachineQuality(const FrameTimer& frameMs) {
    if (!display.qualityChosen || S().probed || !frameMs) return false;
    // Marked before measuring, so a probe that fails to draw is not repeated before Reset either.
    S().probed = true;
    const auto began = std::chrono::steady_clock::now();
    std::string measured;
    // Medium first: where it does not hold (a software renderer) High is
    // not worth drawing, and where it holds Low is not.
    auto holds = [&](int q, bool& drawn) {
        const double ms = frameMs(q, 2 * kProbeBudgetMs);
        // Keeps "too slow" apart from "no frame at all": both return false, but only the second
        // clears drawn.
        drawn = ms >= 0 && std::isfinite(ms);
        if (!drawn) return false;
        char figure[48];
        std::snprintf(figure, sizeof figure, "%s%s %.1f ms", measured.empty() ? "" : ", ", kQualityNames[q], ms);
        measured += figure;
        return ms <= kProbeBudgetMs;
    };
    bool drawn = false;
    int chosen = DisplaySettings::kLow, tried = DisplaySettings::kMedium;
    if (holds(tried, drawn)) {
        chosen = DisplaySettings::kMedium;
        if (drawn && holds(tried = DisplaySettings::kHigh, drawn)) chosen = DisplaySettings::kHigh;
    } else if (drawn) {
        // Low is chosen whatever this returns; the measurement only adds its figure to the log.
        holds(tried = DisplaySettings::kLow, drawn);
    }
    // Here drawn describes the last quality tried. If Medium held but High could not be drawn, the
    // earlier quality is kept and Medium is not set.
    if (!drawn) {
        Log::Info(std::string("Settings: the quality probe could not draw a frame at ") + kQualityNames[tried] + "; keeping " +
                  kQualityNames[std::clamp(display.quality, 0, 2)] + ", chosen by the renderer's name");
        return false;
    }
    char budget[128];
    std::snprintf(budget, sizeof budget, " (60 frames a second leave %.0f ms to draw one; measuring took %.2f s)", kProbeBudgetMs,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    SetMachineQuality(chosen, "measured on the map, a frame drawn at " + measured + budget);
    return true;
}

void Application::SetDisplay(const DisplaySettings& d) {
    display = d;
    Prefs::SetInt("Fullscreen", d.fullscreen ? 1 : 0);
    Prefs::SetInt("WindowWidth", d.width);
    Prefs::SetInt("WindowHeight", d.height);
    Prefs::SetInt("VSync", d.vsync ? 1 : 0);
    if (d.qualityChosen) {
        // The caller's quality is ignored when the machine decides, and deleting the key makes the
        // next LoadDisplayPrefs see no player's choice.
        display.quality = S().machineQuality;
        Prefs::DeleteKey("GraphicsQuality");
    } else {
        Prefs::SetInt("GraphicsQuality", d.quality);
    }
    // Passes display rather than d, as its quality may just have been replaced.
    if (S().applier) S().applier(display);
}

void Application::ToggleFullscreen() {
    DisplaySettings d = display;
    // Works on a copy and goes through SetDisplay, so the switch is saved and applied like any
    // other change.
    d.fullscreen = !d.fullscreen;
    SetDisplay(d);
}

void Application::SetDisplayApplier(DisplayApplier applier) { S().applier = std::move(applier); }

// Handlers, opener, applier, platform override and display keep their values; clearing probed lets
// the quality be measured again.
void Application::Reset() {
    auto opener = S().opener;
    auto handlers = S().handlers;
    S().quit = false;
    S().quitRaised = false;
    S().lastUrl.clear();
    targetFrameRate = -1;
    vSyncCount = 1;
    S().machineQuality = DisplaySettings::kHigh;
    S().probed = false;
}
