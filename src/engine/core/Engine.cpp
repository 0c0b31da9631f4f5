/*
 * Drives the game frame by frame: each step moves the clock, runs the registered hooks, takes the
 * active scene through its phases, draws it and lets SceneManager finish the frame. The hook lists
 * belong to the process and outlive each Engine, while the renderer and the leftover fixed-step
 * time belong to one Engine. Without an active scene, the clock and the hooks still run.
 */
#include "engine/core/Engine.h"

#include <map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Renderer.h"

Engine* Engine::s_instance = nullptr;

namespace {
std::map<int, std::function<void()>>& FrameStartHooks() {
    // Never destroyed: services holding hooks may be torn down at exit after us.
    static auto* hooks = new std::map<int, std::function<void()>>();
    return *hooks;
}
std::map<int, std::function<void()>>& InputHooks() {
    static auto* hooks = new std::map<int, std::function<void()>>();
    return *hooks;
}
// Filled while the program's statics start up, before any Engine exists.
std::vector<std::function<void()>>& ResetHooks() {
    static auto* hooks = new std::vector<std::function<void()>>();
    return *hooks;
}
std::vector<std::function<void()>>& FrameEndHooks() {
    static auto* hooks = new std::vector<std::function<void()>>();
    return *hooks;
}
// Shared by both maps, so ids never repeat between them. Ids rise and a map iterates by key, which
// gives the order added.
int g_nextHook = 1;
}  // namespace

int Engine::AddFrameStartHook(std::function<void()> hook) {
    int id = g_nextHook++;
    FrameStartHooks().emplace(id, std::move(hook));
    return id;
}

void Engine::RemoveFrameStartHook(int id) { FrameStartHooks().erase(id); }

int Engine::AddInputHook(std::function<void()> hook) {
    int id = g_nextHook++;
    InputHooks().emplace(id, std::move(hook));
    return id;
}

void Engine::RemoveInputHook(int id) { InputHooks().erase(id); }

void Engine::AddResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

void Engine::AddFrameEndHook(std::function<void()> hook) { FrameEndHooks().push_back(std::move(hook)); }

Engine::Engine() : m_renderer(std::make_unique<NullRenderer>()) {
    SceneManager::UnloadAll();
    Time::Reset();
    for (auto& hook : ResetHooks()) hook();
    Application::Reset();
    s_instance = this;
    // Reads m_renderer when called, so a later SetRenderer needs no new hook. It captures this, so
    // the destructor must clear it.
    SceneManager::prepareHook = [this](Scene& s) { m_renderer->Prepare(s); };
}

Engine::~Engine() {
    SceneManager::UnloadAll();
    // A newer engine may have taken over; its instance and hook must survive this one.
    if (s_instance == this) {
        s_instance = nullptr;
        SceneManager::prepareHook = nullptr;
    }
}

void Engine::SetRenderer(std::unique_ptr<Renderer> r) { m_renderer = r ? std::move(r) : std::make_unique<NullRenderer>(); }

void Engine::Step(float dt) {
    if (dt < 0) dt = 0;
    Time::frameCount++;
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::unscaledTime += dt;
    if (!FrameStartHooks().empty()) {
        // A hook removed by an earlier one still runs this frame, from the copy.
        auto hooks = FrameStartHooks();  // a hook may add or remove hooks
        for (auto& [id, hook] : hooks) hook();
    }
    if (beginFrame) beginFrame();
    if (!InputHooks().empty()) {
        auto hooks = InputHooks();
        for (auto& [id, hook] : hooks) hook();
    }

    Scene* scene = SceneManager::GetActiveScene();
    if (scene) {
        scene->RunPendingStarts();
        m_fixedAccumulator += Time::deltaTime;
        int steps = 0;
        const double fixed = Time::fixedDeltaTime;
        // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The 1e-9
        // keeps rounding from delaying a step that is due.
        while (fixed > 0 && m_fixedAccumulator + 1e-9 >= fixed && steps < maxFixedStepsPerFrame) {
            Time::inFixedStep = true;
            scene->FixedStep(Time::fixedDeltaTime);
            Time::inFixedStep = false;
            m_fixedAccumulator -= fixed;
            ++steps;
        }
        // Too far behind (a long hitch): drop the rest rather than spiral.
        if (steps == maxFixedStepsPerFrame && m_fixedAccumulator > fixed) m_fixedAccumulator = 0;

        scene->UpdatePhase();
        scene->SequencePhase();
        scene->InvokePhase();
        scene->LatePhase();
        m_renderer->Render(*scene);
        scene->EndOfFrame();
    }
    // Walked in place, unlike the maps above: a hook must not add another here, as growing the
    // vector can invalidate the loop.
    for (auto& hook : FrameEndHooks()) hook();
    SceneManager::ProcessEndOfFrame();
    // A new scene must not inherit the old one's leftover time.
    if (SceneManager::GetActiveScene() != scene) m_fixedAccumulator = 0;
}

void Engine::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

// The test comes before each step, so a condition that already holds costs no frame. dt must be
// positive, or the time limit is never reached.
bool Engine::RunUntil(const std::function<bool()>& pred, float maxSeconds, float dt) {
    double until = Time::unscaledTime + maxSeconds;
    while (!pred()) {
        if (Time::unscaledTime + 1e-9 >= until) return false;
        Step(dt);
    }
    return true;
}
