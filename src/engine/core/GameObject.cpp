/*
 * Keeps a tree of scene objects consistent as they are switched on or off, moved, given components
 * and destroyed. Activity is cached per object: SetActive and SetParent combine the own flag with
 * the parent's cached value and hand any change to PropagateActivity, which updates the subtree
 * and then starts or stops its components through the scene. An object sits either in its parent's
 * child list or among the scene's roots, and SetParent moves it between them. Awake and going live
 * wait until the scene reports loaded.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), m_scene(scene), m_transform(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int GameObject::GetSiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : m_scene->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // Under an inactive parent only the own flag changes; the cached activity stays false and no
    // hook runs.
    bool parentActive = m_parent ? m_parent->m_activeInHierarchy : true;
    bool now = active && parentActive;
    if (now != m_activeInHierarchy) PropagateActivity(now);
}

// The whole subtree takes its new activity first, then the hooks run parents
// before children, so an OnEnable already sees its children active.
void GameObject::PropagateActivity(bool becameActive) {
    std::vector<GameObject*> changed;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // A branch ends at an object that already has the new state.
        if (o->m_activeInHierarchy == becameActive) continue;
        o->m_activeInHierarchy = becameActive;
        changed.push_back(o);
        // Pushed in reverse so that the first child is popped first and hooks follow sibling
        // order.
        for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it)
            if ((*it)->m_activeSelf) stack.push_back(*it);
    }
    const bool live = m_scene->loaded();
    for (GameObject* o : changed) {
        // Index loop: a hook may add components to this object.
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            if (o->m_activeInHierarchy != becameActive) break;  // a hook flipped it back
            Component* c = o->m_components[i].get();
            if (c->m_destroyed) continue;
            if (becameActive) {
                if (!live) continue;
                if (!c->m_awoken) {
                    // Set before the call, so an Awake that toggles its own object cannot be
                    // awoken a second time by the nested pass.
                    c->m_awoken = true;
                    c->Awake();
                    if (!o->m_activeInHierarchy) break;  // Awake hid it again
                }
                // The m_live test skips a component that a nested activity change has already made
                // live.
                if (c->m_enabled && !c->m_live) m_scene->ComponentGoesLive(c);
            } else {
                if (c->m_live) m_scene->ComponentGoesDead(c);
                // Runs for components that were not live too, such as disabled ones.
                m_scene->StopSequencesOf(c);
            }
        }
    }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    // Walks up from the new parent; linking below a descendant would close a loop, and parent
    // walks such as Path would never end.
    for (GameObject* p = newParent; p; p = p->m_parent) {
        if (p == this) {
            Log::Error("GameObject: cannot parent " + name + " under its own child " + newParent->name);
            return;
        }
    }
    // The world pose has to be read before the links change, because it is restored against the
    // new parent below.
    Vector3 wp = m_transform.position();
    Quaternion wr = m_transform.rotation();
    Vector3 ws = m_transform.lossyScale();
    ++Transform::hierarchyEpoch;
    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        m_scene->RemoveRoot(this);
    }
    m_parent = newParent;
    if (m_parent)
        m_parent->m_children.push_back(this);
    else
        m_scene->AddRoot(this);
    if (worldPositionStays) {
        m_transform.SetPosition(wp);
        m_transform.SetRotation(wr);
        // Local scale is world scale divided by the parent's, per axis: 6 under a parent of 2
        // becomes 3. A zero parent axis keeps the world value instead of dividing by zero.
        Vector3 ps = m_parent ? m_parent->transform().lossyScale() : Vector3(1);
        m_transform.SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                          ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    bool now = m_activeSelf && (m_parent ? m_parent->m_activeInHierarchy : true);
    if (now != m_activeInHierarchy) PropagateActivity(now);
}

GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    // Each round resolves one segment among direct children. The first child with a matching name
    // wins and there is no backtracking to a later namesake.
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (auto* c : cur->m_children)
            if (c->name == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

std::string GameObject::Path() const {
    if (!m_parent) return name;
    return m_parent->Path() + "/" + name;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_gameObject = this;
    m_components.push_back(std::move(c));
    // On an inactive object the component is only stored; PropagateActivity wakes it once the
    // object becomes active in a loaded scene.
    if (m_scene->loaded() && m_activeInHierarchy) {
        raw->m_awoken = true;
        raw->Awake();
        // Everything is tested again because Awake may have hidden the object, or disabled or
        // destroyed the component.
        if (m_activeInHierarchy && raw->m_enabled && !raw->m_live && !raw->m_destroyed)
            m_scene->ComponentGoesLive(raw);
    }
    return raw;
}

void GameObject::Destroy(GameObject* object) {
    // The pending flag makes repeated calls harmless: the scene is told once per object.
    if (!object || object->m_destroyPending) return;
    object->m_destroyPending = true;
    object->m_scene->MarkForDestroy(object);
}
