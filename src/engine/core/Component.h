#pragma once
// Base of every behaviour on a GameObject. Hooks follow the usual engine
// rules: Awake once when the object first becomes active, OnEnable/OnDisable
// whenever the component becomes (in)active-and-enabled, Start once before
// the first Update, OnDestroy once for a component that was awoken.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"

class GameObject;
class Scene;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Hooks. The base versions of Update, FixedUpdate and LateUpdate mark the
    // component as not needing them, so the frame loop stops calling it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { m_skip |= kSkipUpdate; }
    virtual void FixedUpdate() { m_skip |= kSkipFixed; }
    virtual void LateUpdate() { m_skip |= kSkipLate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(Collision& collision) {}

    GameObject* gameObject() const { return m_gameObject; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }
    Scene* scene() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Timed sequences owned by this component.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();
    int RunningSequences() const;

    // Calls in game time: once after delay, or first after `first` then every
    // `interval`. Cancelled by CancelInvoke or when the component is destroyed.
    void Invoke(std::function<void()> fn, float delay);
    void InvokeRepeating(std::function<void()> fn, float first, float interval);
    void CancelInvoke();
    bool IsInvoking() const;

    // Deferred to the end of the frame.
    static void Destroy(Component* component);

private:
    friend class GameObject;
    friend class Scene;
    static constexpr unsigned kSkipUpdate = 1, kSkipFixed = 2, kSkipLate = 4;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  // OnEnable ran and OnDisable has not
    bool m_destroyed = false;
    bool m_pendingStart = false;
    unsigned m_skip = 0;
    int m_updateSlot = -1, m_fixedSlot = -1, m_lateSlot = -1;
};

#include "engine/core/GameObject.h"

template <class T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return m_gameObject->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}
