#pragma once
// A loaded scene: owns its objects, runs their hooks, sequences and repeated
// calls. Services (physics world, traffic, ...) hang off the scene and are
// stepped with it.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"

// Something a scene steps alongside its objects (the physics world, say).
class SceneService {
public:
    virtual ~SceneService() = default;
    // One fixed step of scaled time: simulate, buffer contacts.
    virtual void FixedStep(float dt) {}
    // After the components' FixedUpdate of the same step: deliver events.
    virtual void AfterFixedUpdate() {}
    // After Update, due sequences and repeated calls, before LateUpdate.
    virtual void AfterUpdate() {}
    // After Update and LateUpdate, before drawing.
    virtual void LateFrame() {}
    // An object is about to be freed (end of frame): drop pointers to it.
    virtual void OnObjectDestroyed(GameObject* object) {}
};

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }

    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return m_roots; }

    // Lookups in hierarchy order. Find and FindWithTag see only active objects;
    // FindPath sees all: "A/B/C" from a root, or "**/B/C" for the first object
    // whose path ends so, an active one when any is active.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* FindPath(const std::string& path) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every object, depth-first in hierarchy order.
    void ForEachObject(const std::function<void(GameObject*)>& fn) const;

    template <class T> T* GetService() const;
    template <class T, class... Args> T* AddService(Args&&... args);
    const std::vector<std::unique_ptr<SceneService>>& services() const { return m_services; }

    // Frame phases, called by the Engine.
    bool loaded() const { return m_loaded; }
    void Awaken();  // end of building: Awake/OnEnable for what is active
    void RunPendingStarts();
    void FixedStep(float dt);
    void UpdatePhase();
    void SequencePhase();
    void InvokePhase();
    void LatePhase();
    void EndOfFrame();  // deferred destruction
    void Unload();      // OnDisable/OnDestroy for everything, stop everything

    // Bookkeeping, used by GameObject and Component.
    void ComponentGoesLive(Component* c);
    void ComponentGoesDead(Component* c);
    void MarkForDestroy(GameObject* o);
    void MarkForDestroy(Component* c);
    void RemoveRoot(GameObject* o);
    void AddRoot(GameObject* o, int index = -1);

    SequenceHandle StartSequence(Component* owner, Sequence s);
    void StopSequence(SequenceHandle h);
    void StopSequencesOf(const Component* owner);
    int CountSequencesOf(const Component* owner) const;
    void AddInvoke(Component* owner, std::function<void()> fn, float first, float interval);
    void CancelInvokesOf(const Component* owner);
    bool HasInvokesOf(const Component* owner) const;

    // The UI's selected object; cleared when it is destroyed.
    GameObject* selectedObject = nullptr;

    int objectCount() const { return static_cast<int>(m_objects.size()); }

private:
    struct RunningSequence {
        unsigned long long id;
        Component* owner;
        Sequence::Handle handle;
    };
    struct PendingInvoke {
        Component* owner;
        std::function<void()> fn;
        double due;
        float interval;  // <= 0: once
        bool cancelled = false;
    };
    void DestroyNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    static void Compact(std::vector<Component*>& list, int Component::*slot);
    static void RunHook(std::vector<Component*>& list, bool& dirty, int Component::*slot, unsigned skipBit,
                        void (Component::*hook)());
    void Unregister(Component* c);

    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots;
    std::vector<std::unique_ptr<SceneService>> m_services;
    std::vector<Component*> m_update, m_fixed, m_late;
    bool m_updateDirty = false, m_fixedDirty = false, m_lateDirty = false;
    std::vector<Component*> m_pendingStart;
    std::vector<RunningSequence> m_sequences;
    std::vector<PendingInvoke> m_invokes;
    std::vector<GameObject*> m_destroyObjects;
    std::vector<Component*> m_destroyComponents;
    unsigned long long m_nextSequenceId = 1;
    bool m_loaded = false;
    bool m_unloading = false;
};

template <class T> T* Scene::FindObjectOfType(bool includeInactive) const {
    for (auto* r : m_roots) {
        for (auto* c : r->GetComponentsInChildren<T>(includeInactive))
            if (includeInactive || static_cast<Component*>(c)->enabled()) return c;
    }
    return nullptr;
}

template <class T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto* r : m_roots)
        for (auto* c : r->GetComponentsInChildren<T>(includeInactive))
            if (includeInactive || static_cast<Component*>(c)->enabled()) out.push_back(c);
    return out;
}

template <class T> T* Scene::GetService() const {
    for (auto& s : m_services)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

template <class T, class... Args> T* Scene::AddService(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = s.get();
    m_services.push_back(std::move(s));
    return raw;
}
