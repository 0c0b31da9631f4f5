#pragma once
// Scenes are registered by name with a builder that creates their objects.
// LoadScene swaps at the end of the frame; LoadSceneAsync takes a few frames
// and reports progress 0..1.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Scene;

class AsyncOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool failed() const { return m_failed; }
    const std::string& sceneName() const { return m_scene; }

private:
    friend class SceneManager;
    std::string m_scene;
    float m_progress = 0;
    bool m_done = false;
    bool m_failed = false;
    int m_frames = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();

    // Deferred to the end of the frame. An unknown name logs an error and
    // changes nothing.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Immediately, outside the frame loop (start-up, tests, scripts).
    static bool LoadSceneNow(const std::string& name);

    static Scene* GetActiveScene();
    static bool HasPendingLoad();
    // Frames an async load takes before it swaps (progress moves evenly).
    static int asyncLoadFrames;

    // Engine use.
    static void ProcessEndOfFrame();
    static void UnloadAll();
    static void ClearRegistry();
};
