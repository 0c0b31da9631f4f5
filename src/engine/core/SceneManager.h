#pragma once
// Scenes are registered by name with a builder that creates their objects.
// LoadScene swaps at the end of the frame. LoadSceneAsync builds the scene
// in steps, one a frame at the end of the frame, while the old scene keeps
// running (a loading screen shows the progress), and swaps a frame after
// the last step; its progress is the weight of the steps done over the whole.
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
};

// The steps a scene is built in, listed by its builder before any runs.
// Each step is a piece of the scene (the map, the cars, the interface) with
// a weight for its share of the time; what steps share lives in the
// closures. Listing steps must be cheap: the work goes inside them.
class SceneBuild {
public:
    void Step(std::string name, float weight, std::function<void()> work);
    // Runs every step left, in order (a load at once, tests).
    void RunAll();
    // Runs the next step; false when none was left.
    bool RunNext();
    bool finished() const { return m_next >= m_steps.size(); }
    size_t stepCount() const { return m_steps.size(); }
    // The weight of the steps done over the whole, 0..1.
    float progress() const;
    float totalWeight() const { return m_total; }
    const std::string& nextName() const;

private:
    struct Piece {
        std::string name;
        float weight;
        std::function<void()> work;
    };
    std::vector<Piece> m_steps;
    size_t m_next = 0;
    float m_total = 0, m_done = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // Lists the scene's steps into the build; the steps then fill the scene.
    using StagedBuilder = std::function<void(Scene&, SceneBuild&)>;

    // A plain builder is a build of one step.
    static void Register(const std::string& name, Builder builder);
    static void RegisterStaged(const std::string& name, StagedBuilder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();

    // Deferred to the end of the frame. An unknown name logs an error and
    // changes nothing.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Immediately, outside the frame loop (start-up, tests, scripts): every
    // step at once.
    static bool LoadSceneNow(const std::string& name);

    static Scene* GetActiveScene();
    static bool HasPendingLoad();

    // The last step of every background build, set by the engine: the
    // renderer takes the new scene's meshes and textures before its first
    // frame, so that frame is no hitch the bar did not show.
    static std::function<void(Scene&)> prepareHook;

    // Engine use.
    static void ProcessEndOfFrame();
    static void UnloadAll();
    static void ClearRegistry();
};
