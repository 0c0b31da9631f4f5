#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

int SceneManager::asyncLoadFrames = 4;

namespace {
struct SmState {
    std::map<std::string, SceneManager::Builder> builders;
    std::unique_ptr<Scene> active;
    std::string pending;
    std::shared_ptr<AsyncOperation> async;
};
SmState& S() {
    static SmState s;
    return s;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }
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
    S().pending = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_scene = name;
    if (!HasScene(name)) {
        Log::Error("SceneManager: no scene named \"" + name + "\" is registered");
        op->m_failed = true;
        op->m_done = true;
        return op;
    }
    S().async = op;
    return op;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    auto it = S().builders.find(name);
    if (it == S().builders.end()) {
        Log::Error("SceneManager: no scene named \"" + name + "\" is registered");
        return false;
    }
    S().pending.clear();
    S().async.reset();
    if (S().active) {
        S().active->Unload();
        S().active.reset();
    }
    auto scene = std::make_unique<Scene>(name);
    Scene* raw = scene.get();
    S().active = std::move(scene);
    Builder builder = it->second;  // the builder may register scenes
    builder(*raw);
    raw->Awaken();
    return true;
}

Scene* SceneManager::GetActiveScene() { return S().active.get(); }
bool SceneManager::HasPendingLoad() { return !S().pending.empty() || S().async; }

void SceneManager::ProcessEndOfFrame() {
    std::string next;
    if (auto op = S().async) {
        op->m_frames++;
        int frames = asyncLoadFrames < 1 ? 1 : asyncLoadFrames;
        op->m_progress = static_cast<float>(op->m_frames) / static_cast<float>(frames);
        if (op->m_frames >= frames) {
            op->m_progress = 1.0f;
            next = op->m_scene;
        }
    }
    if (!S().pending.empty()) next = S().pending;
    if (next.empty()) return;
    auto op = S().async;
    bool viaAsync = op && op->m_scene == next && S().pending.empty();
    LoadSceneNow(next);
    if (viaAsync || (op && op->m_scene == next)) {
        op->m_done = true;
        op->m_progress = 1.0f;
    }
}

void SceneManager::UnloadAll() {
    S().pending.clear();
    S().async.reset();
    if (S().active) {
        S().active->Unload();
        S().active.reset();
    }
}

void SceneManager::ClearRegistry() { S().builders.clear(); }
