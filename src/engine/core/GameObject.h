#pragma once
// A named, tagged object in a scene: a Transform, ordered children and
// components. The scene owns it; everything else holds plain pointers.
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <vector>

#include "engine/core/Transform.h"

class Component;
class Scene;

class GameObject {
public:
    GameObject(Scene* scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    bool CompareTag(const std::string& t) const { return tag == t; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    // Activity: own flag, and in the hierarchy (self and every parent active).
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    GameObject* parent() const { return m_parent; }
    const std::vector<GameObject*>& children() const { return m_children; }
    GameObject* GetChild(int index) const;
    // Index among the parent's children (or among the scene roots).
    int GetSiblingIndex() const;
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // Direct child by name, or a "A/B/C" path below this object.
    GameObject* Find(const std::string& path) const;
    // "Root/Child/Leaf".
    std::string Path() const;

    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    bool destroyed() const { return m_destroyPending; }
    // Deferred to the end of the frame; children go with it.
    static void Destroy(GameObject* object);

private:
    friend class Scene;
    friend class Component;
    Component* Attach(std::unique_ptr<Component> c);
    void PropagateActivity(bool becameActive);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    Scene* m_scene;
    Transform m_transform;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyPending = false;
};

#include "engine/core/Component.h"

// A final kind is told by its exact type: a failed dynamic_cast searches the
// whole class tree, and the renderer looks for its kinds every frame.
template <class T> T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>)
        return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : m_components)
        if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (auto& c : m_components)
        if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    for (auto* child : m_children) child->CollectInChildren(out, includeInactive);
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : m_children)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}
