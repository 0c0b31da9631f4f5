/*
 * Keeps a registry of scene builders and the one active scene, and swaps scenes in one of three
 * ways. LoadSceneNow does it all on the spot, LoadScene only notes a name, and LoadSceneAsync only
 * stores an operation; the last two are carried out by ProcessEndOfFrame, which has to be called
 * once a frame. A background load lists its steps into a SceneBuild and runs one per call, beside
 * the old scene, until the finished scene is activated. All of this state sits in the single
 * SmState behind S().
 */
#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

std::function<void(Scene&)> SceneManager::prepareHook;

// ------------------------------------------------------------ SceneBuild

void SceneBuild::Step(std::string name, float weight, std::function<void()> work) {
    // Written as a negation so that NaN becomes 0 along with negative weights; either would spoil
    // m_total and the progress.
    if (!(weight > 0)) weight = 0;
    m_total += weight;
    m_steps.push_back({std::move(name), weight, std::move(work)});
}

bool SceneBuild::RunNext() {
    if (finished()) return false;
    // m_next moves on before the work runs, so inside a step nextName() already gives the
    // following one. p points into m_steps, so a running step must not add steps to its own build.
    Piece& p = m_steps[m_next++];
    if (p.work) p.work();
    p.work = nullptr;  // what the closure held goes now
    m_done += p.weight;
    return true;
}

void SceneBuild::RunAll() {
    while (RunNext()) {
    }
}

float SceneBuild::progress() const {
    if (finished()) return 1.0f;
    // With no weight at all, progress counts steps: one of four done gives 0.25. An empty list
    // cannot divide by zero here, as it already counts as finished.
    if (m_total <= 0) return static_cast<float>(m_next) / static_cast<float>(m_steps.size());
    const float p = m_done / m_total;
    return p < 1.0f ? p : 1.0f;
}

const std::string& SceneBuild::nextName() const {
    // Static, so the returned reference stays valid when there is no next step.
    static const std::string none;
    return finished() ? none : m_steps[m_next].name;
}

// ------------------------------------------------------------ SceneManager

namespace {
// Members are destroyed in reverse order, so the step closures, which may refer to the scene, go
// before the scene does.
struct Building {
    std::unique_ptr<Scene> scene;
    SceneBuild build;
};
struct SmState {
    std::map<std::string, SceneManager::StagedBuilder> builders;
    std::unique_ptr<Scene> active;
    std::string pending;
    std::shared_ptr<AsyncOperation> async;
    std::unique_ptr<Building> building;  // the async load's scene, not yet active
};
SmState& S() {
    static SmState s;
    return s;
}

void DropBuilding() {
    S().building.reset();
    S().async.reset();
}

// Takes a scene that is already built and not null. The old scene is unloaded and destroyed first,
// and the new one is set active before Awaken, so code run from there finds it through
// GetActiveScene.
void Activate(std::unique_ptr<Scene> scene) {
    if (S().active) {
        S().active->Unload();
        S().active.reset();
    }
    Scene* raw = scene.get();
    S().active = std::move(scene);
    raw->Awaken();
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    RegisterStaged(name, [builder = std::move(builder)](Scene& s, SceneBuild& build) {
        // The step holds the scene by reference, so the scene must outlive the build.
        build.Step("build", 1, [builder, &s] { builder(s); });
    });
}

void SceneManager::RegisterStaged(const std::string& name, StagedBuilder builder) {
    // Registering a name again replaces its earlier builder.
    S().builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return S().builders.count(name) > 0; }

std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::string> out;
    for (auto& [n, b] : S().builders) out.push_back(n);
    return out;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("SceneManager: no scene named \"" + name + "\" is registered");
        return;
    }
    // Only the last name asked for in a frame is loaded.
    S().pending = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_scene = name;
    if (!HasScene(name)) {
        Log::Error("SceneManager: no scene named \"" + name + "\" is registered");
        op->m_failed = true;
        // A failed operation is also done, so a caller waiting on isDone() does not wait forever.
        // A load already under way is left alone.
        op->m_done = true;
        return op;
    }
    S().building.reset();  // a newer load replaces one under way
    S().async = op;
    return op;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    // Looked up before anything is torn down, so an unknown name leaves the current scene and any
    // waiting loads as they were.
    auto it = S().builders.find(name);
    if (it == S().builders.end()) {
        Log::Error("SceneManager: no scene named \"" + name + "\" is registered");
        return false;
    }
    S().pending.clear();
    DropBuilding();
    if (S().active) {
        S().active->Unload();
        S().active.reset();
    }
    auto scene = std::make_unique<Scene>(name);
    Scene* raw = scene.get();
    // Active before its builder runs, unlike a background load, whose builder and steps run while
    // the old scene is still the active one.
    S().active = std::move(scene);
    StagedBuilder builder = it->second;  // the builder may register scenes
    SceneBuild build;
    builder(*raw, build);
    build.RunAll();
    raw->Awaken();
    return true;
}

Scene* SceneManager::GetActiveScene() { return S().active.get(); }
bool SceneManager::HasPendingLoad() { return !S().pending.empty() || S().async; }

void SceneManager::ProcessEndOfFrame() {
    if (!S().pending.empty()) {
        // A copy, because LoadSceneNow clears pending and a reference would turn empty under it.
        // The operation is held for the same reason: DropBuilding lets go of the shared one.
        const std::string next = S().pending;
        auto op = S().async;
        LoadSceneNow(next);  // a plain load wins over a background one
        if (op && op->m_scene == next) {
            op->m_done = true;
            op->m_progress = 1.0f;
        }
        return;
    }
    auto op = S().async;
    if (!op) return;
    if (!S().building) {
        // The first step's frame: list the steps, then run the first.
        auto it = S().builders.find(op->m_scene);
        // The registry may have been cleared since the load was asked for.
        if (it == S().builders.end()) {
            op->m_failed = op->m_done = true;
            S().async.reset();
            return;
        }
        S().building = std::make_unique<Building>();
        Building& b = *S().building;
        b.scene = std::make_unique<Scene>(op->m_scene);
        StagedBuilder builder = it->second;
        Scene* raw = b.scene.get();
        builder(*raw, b.build);
        if (prepareHook) {
            // Taking the meshes and textures costs about a quarter of building them.
            auto hook = prepareHook;
            // Steps weighing 3 and 1 get a prepare step of 1, so the bar shows 0.6, 0.8 and 1.0 on
            // three calls and the fourth swaps. If the other steps weigh nothing, this one carries
            // the whole bar.
            b.build.Step("prepare", b.build.totalWeight() > 0 ? b.build.totalWeight() * 0.25f : 1.0f,
                         [hook, raw] { hook(*raw); });
        }
    }
    Building& b = *S().building;
    if (!b.build.finished()) {
        // Built: the loading screen shows a full bar for a frame, then the swap.
        b.build.RunNext();
        op->m_progress = b.build.progress();
        return;
    }
    // The shared state is emptied before Activate, so a load started while the new scene awakens
    // is not wiped afterwards. The local op keeps the operation alive to be marked done once the
    // scene is active.
    std::unique_ptr<Scene> ready = std::move(b.scene);
    S().building.reset();
    S().async.reset();
    Activate(std::move(ready));
    op->m_progress = 1.0f;
    op->m_done = true;
}

void SceneManager::UnloadAll() {
    S().pending.clear();
    DropBuilding();
    if (S().active) {
        S().active->Unload();
        S().active.reset();
    }
}

void SceneManager::ClearRegistry() { S().builders.clear(); }
