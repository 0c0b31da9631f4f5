// The windowed run: an SDL2 window with the OpenGL renderer, device input
// pumped into Input every frame, the UI's pointer handling, and frames at the
// display rate. With --screenshot it renders a fixed number of frames at a
// fixed frame time and writes the last one as a PNG.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "app/AppOptions.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputDevices.h"
#include "engine/render/GLRenderer.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UIInput.h"
#include "platform/GameIcon.h"
#include "platform/audio/SoundBank.h"
#include "scenes/GameScenes.h"

namespace {
// The window's icon, drawn by the same code as the installed icons.
void SetWindowIcon(SDL_Window* window) {
    if (!window) return;
    constexpr int kSize = 64;
    std::vector<uint8_t> pixels = DrawGameIcon(kSize);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
}

// Returns true when the event was the window's own business (F11 and
// Alt+Enter switch between window and full screen) and goes no further.
bool HandleAppEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_APP_WILLENTERBACKGROUND: Application::RaiseLifecycleEvent(LifecycleEvent::WillEnterBackground); break;
        case SDL_APP_TERMINATING: Application::Quit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::RaiseLifecycleEvent(LifecycleEvent::FocusLost);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                Application::RaiseLifecycleEvent(LifecycleEvent::FocusGained);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && alt)) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) Application::ToggleFullscreen();
                return true;
            }
            break;
        }
        default: break;
    }
    return false;
}

// What a script's run takes from SDL: the controllers, touches and sensors
// its own commands drive. The desktop's keyboard, mouse and focus changes
// are left out, so a script plays as it does headless, whatever the window
// is doing.
bool ScriptDeviceEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_SENSORUPDATE: return true;
        default: return false;
    }
}

// Display settings on the real window: full screen at the desktop's
// resolution, else a window of the chosen size; vsync; graphics quality.
void ApplyDisplay(GLRenderer* gl, const DisplaySettings& d) {
    SDL_Window* w = gl->window();
    if (!w) return;
    if (d.fullscreen) {
        SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(w, 0);
        int oldW = 0, oldH = 0, newW = 0, newH = 0;
        SDL_GetWindowSize(w, &oldW, &oldH);
        SDL_SetWindowSize(w, d.width, d.height);
        SDL_GetWindowSize(w, &newW, &newH);
        // The offscreen driver's surface keeps the size it was made with:
        // frames of another size are drawn and read back in the renderer's
        // own frame buffer, or screenshots would come out cut and banded.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::string_view(driver) == "offscreen" && (newW != oldW || newH != oldH)) gl->present = false;
    }
    gl->SetVsync(d.vsync);
    gl->ApplyQuality(d.quality);
}

void RegisterWindowScriptValues(GLRenderer* gl) {
    ScriptRunner::RegisterValues("Window.", [gl](const std::string& name, ScriptValue& out, std::string& error) {
        SDL_Window* w = gl->window();
        int width = 0, height = 0;
        if (w) SDL_GetWindowSize(w, &width, &height);
        if (name == "Window.Fullscreen") {
            out = ScriptValue::Bool(w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0);
        } else if (name == "Window.Width") {
            out = ScriptValue::Int(width);
        } else if (name == "Window.Height") {
            out = ScriptValue::Int(height);
        } else if (name == "Window.Samples") {
            out = ScriptValue::Int(gl->samples());
        } else if (name == "Window.Shadows") {
            out = ScriptValue::Bool(gl->shadows);
        } else if (name == "Window.DrawCalls") {
            out = ScriptValue::Int(gl->lastStats().drawCalls);
        } else if (name == "Window.Triangles") {
            out = ScriptValue::Int(gl->lastStats().triangles);
        } else if (name == "Window.TextureBytes") {
            out = ScriptValue::Int(static_cast<long long>(gl->textureBytes()));
        } else {
            error = "unknown value " + name +
                    " (Window.Fullscreen, Width, Height, Samples, Shadows, DrawCalls, Triangles, TextureBytes)";
            return false;
        }
        return true;
    });
}

// Mouse events come in window points; the renderer, the UI and touches work
// in drawable pixels, which differ on high-density screens.
void ToDrawablePixels(SDL_Event& e, SDL_Window* window, int drawableW, int drawableH) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0 || (w == drawableW && h == drawableH)) return;
    float sx = static_cast<float>(drawableW) / static_cast<float>(w);
    float sy = static_cast<float>(drawableH) / static_cast<float>(h);
    if (e.type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(static_cast<float>(e.motion.x) * sx);
        e.motion.y = static_cast<Sint32>(static_cast<float>(e.motion.y) * sy);
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        e.button.x = static_cast<Sint32>(static_cast<float>(e.button.x) * sx);
        e.button.y = static_cast<Sint32>(static_cast<float>(e.button.y) * sy);
    }
}

// This frame's driving input from the devices, then the UI's pointer and
// fingers; the widget held is drawn pressed.
void DevicesAndUi(GLRenderer* gl) {
    InputDevices::BeginFrame();
    gl->pressedWidget = nullptr;
    if (Scene* s = SceneManager::GetActiveScene()) {
        UIInputModule& ui = UIInputModule::Of(*s);
        ui.Process(static_cast<float>(gl->width()), static_cast<float>(gl->height()));
        gl->pressedWidget = ui.pressedObject();
    }
}

// Frames come at the display's refresh rate, or slower when the game asks
// for a lower target rate; never faster than the display can show them.
double FramePeriod(SDL_Window* window) {
    double display = 1.0 / 60.0;
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window);
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
        display = 1.0 / mode.refresh_rate;
    if (Application::targetFrameRate > 0) return std::max(display, 1.0 / Application::targetFrameRate);
    return display;
}
}  // namespace

std::string UnreachableDisplay() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return {};  // asked for: a failure is the renderer's to report
    std::string named;
    for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) named = std::string(var) + "=" + v;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = "SDL cannot open it: " + std::string(SDL_GetError());
    } else {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy")
            reason = "SDL could not open it and fell back to its " + driver + " video driver, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return reason.empty() ? reason : "no window can be shown on the display " + named + " (" + reason + ")";
}

int RunWindowed(const AppOptions& options) {
    std::unique_ptr<Engine> ownEngine;
    Engine* engine = Engine::Instance();
    if (!engine) {
        ownEngine = std::make_unique<Engine>();
        engine = ownEngine.get();
    }
    const bool screenshot = !options.screenshot.empty();

    // Android: the back key reaches the game (pause, dialogs) instead of
    // closing it, and the game stays in landscape.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");

    // The window's class is the desktop file's id, so docks and task bars
    // match the window to its launcher; a class the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", TARMAC_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", TARMAC_APP_ID, 0);

    // Screenshots are of a fixed size; a played window takes the saved one.
    const DisplaySettings saved = Application::display;
    GLRendererOptions ro;
    ro.api = options.gl;
    ro.width = options.width > 0 ? options.width : screenshot ? 1280 : saved.width;
    ro.height = options.height > 0 ? options.height : screenshot ? 720 : saved.height;
    ro.vsync = !screenshot;
    std::string error;
    auto renderer = GLRenderer::Create(ro, &error);
    if (!renderer) {
        std::cerr << "tarmac: " << error << "\n";
        return 1;
    }
    GLRenderer* gl = renderer.get();
    SetWindowIcon(gl->window());
    RegisterWindowScriptValues(gl);
    std::string why;
    const int machineQuality = gl->MachineQuality(&why);
    Application::SetMachineQuality(machineQuality, why);
    if (!screenshot) {
        DisplaySettings d = saved;
        d.quality = Application::display.quality;
        if (options.width > 0) d.width = options.width;
        if (options.height > 0) d.height = options.height;
        ApplyDisplay(gl, d);
        Application::SetDisplayApplier([gl](const DisplaySettings& changed) { ApplyDisplay(gl, changed); });
    }
    engine->SetRenderer(std::move(renderer));
    InputDevices::Init();
    // Sound with a window; a screenshot run stays as silent as a headless one.
    if (!screenshot) {
        SoundBank::Install();
        AudioDevice::Open();
    }

    auto finish = [&](int code) {
        AudioDevice::Close();
        InputDevices::Shutdown();
        engine->beginFrame = nullptr;
        engine->SetRenderer(nullptr);  // closes the window while SDL is still up
        return code;
    };

    const std::string first = options.scene.empty() ? FirstSceneName() : options.scene;
    // A script plays in the window too (its screenshot command then works);
    // it chooses the first scene itself, so none is loaded here.
    if (!options.script.empty()) {
        // The script's keys, pad and fingers reach the game as a player's do.
        engine->beginFrame = [gl] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (ScriptDeviceEvent(e)) InputDevices::HandleSdlEvent(e);
                else if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) HandleAppEvent(e);
            }
            DevicesAndUi(gl);
        };
        Log::SetConsoleEnabled(false);  // the transcript prints log lines in order
        ScriptRunner runner(*engine, options.fps, std::cout);
        runner.startGame = [&] { SceneManager::LoadSceneNow(first); };
        int code = runner.RunFile(options.script);
        Log::SetConsoleEnabled(true);
        return finish(code);
    }

    if (!SceneManager::GetActiveScene()) {
        if (!SceneManager::LoadSceneNow(first)) {
            std::cerr << "tarmac: cannot load the scene \"" << first << "\"\n";
            return finish(2);
        }
    }

    engine->beginFrame = [gl] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (HandleAppEvent(e)) continue;
            ToDrawablePixels(e, gl->window(), gl->width(), gl->height());
            InputDevices::HandleSdlEvent(e);
        }
        DevicesAndUi(gl);
    };

    const float fixedDt = 1.0f / std::max(options.fps, 1.0f);
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    while (!Application::quitRequested()) {
        float dt = fixedDt;
        if (!screenshot) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
            last = now;
            dt = std::clamp(dt, 0.0f, 0.1f);  // a hitch must not fling the cars
            if (frames == 0) dt = fixedDt;
        }
        Uint64 frameStart = SDL_GetPerformanceCounter();
        engine->Step(dt);
        ++frames;
        if (options.frames >= 0 && frames >= options.frames) break;
        if (!screenshot) {
            // Without a blocking swap (Xvfb, no vsync) hold the display rate ourselves.
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(freq);
            double wait = FramePeriod(gl->window()) - spent;
            if (wait > 0.002) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }

    if (screenshot) {
        if (!gl->Screenshot(options.screenshot)) {
            std::cerr << "tarmac: could not write the screenshot " << options.screenshot << "\n";
            return finish(1);
        }
        std::cout << "screenshot " << options.screenshot << " (" << gl->width() << "x" << gl->height() << ", "
                  << frames << " frames, " << gl->description() << ")\n";
    }
    return finish(0);
}
