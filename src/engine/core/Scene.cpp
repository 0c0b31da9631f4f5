/*
 * Builds the object tree, finds objects in it and drives the component hooks, coroutine sequences
 * and timed calls through each frame. A component that goes live gets a slot in the update, fixed
 * and late lists and is queued for Start; the phase methods then walk those lists. Hooks may
 * create, stop or destroy things while a list is being walked, so removals mostly clear an entry
 * or set a flag, and the list is tidied after the walk. Objects and components marked for
 * destruction stay in memory until EndOfFrame frees them. Awaken has to run before Unload does
 * anything.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

Scene::Scene(std::string name) : m_name(std::move(name)) {}

Scene::~Scene() {
    // The OnDisable and OnDestroy hooks run here, while every object and service still exists; the
    // clears below only free memory.
    if (m_loaded) Unload();
    // Objects first: their components may still talk to services as they go.
    m_roots.clear();
    m_objects.clear();
    m_services.clear();
}

// m_objects owns the object; m_roots and the parent's child list hold plain pointers to it. No
// hook runs here, and a new child takes over its parent's active state.
GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(this, name);
    GameObject* raw = obj.get();
    m_objects.push_back(std::move(obj));
    if (parent) {
        raw->m_parent = parent;
        parent->m_children.push_back(raw);
        raw->m_activeInHierarchy = parent->m_activeInHierarchy;
    } else {
        m_roots.push_back(raw);
    }
    return raw;
}

void Scene::RemoveRoot(GameObject* o) { m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), o), m_roots.end()); }

// An index outside the list appends. With three roots, -1 and 3 both add at the end, while 1
// inserts between the first and the second.
void Scene::AddRoot(GameObject* o, int index) {
    if (index < 0 || index >= static_cast<int>(m_roots.size()))
        m_roots.push_back(o);
    else
        m_roots.insert(m_roots.begin() + index, o);
}

static void Walk(GameObject* o, const std::function<void(GameObject*)>& fn) {
    fn(o);
    for (auto* c : o->children()) Walk(c, fn);
}

void Scene::ForEachObject(const std::function<void(GameObject*)>& fn) const {
    // Walks a copy, so fn may add or remove roots without upsetting the loop; roots added
    // meanwhile are not visited.
    auto roots = m_roots;
    for (auto* r : roots) Walk(r, fn);
}

// Depth-first, the object before its children, so the first match in hierarchy order wins. With
// activeOnly an inactive object ends the search of its whole branch.
static GameObject* FindIn(GameObject* o, const std::function<bool(GameObject*)>& pred, bool activeOnly) {
    if (activeOnly && !o->activeInHierarchy()) return nullptr;
    if (pred(o)) return o;
    for (auto* c : o->children())
        if (auto* r = FindIn(c, pred, activeOnly)) return r;
    return nullptr;
}

GameObject* Scene::Find(const std::string& name) const {
    // A name with a slash is taken as a path. FindPath sees inactive objects too, so the result is
    // checked for being active here.
    if (name.find('/') != std::string::npos) {
        GameObject* o = FindPath(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (auto* r : m_roots)
        if (auto* o = FindIn(r, [&](GameObject* g) { return g->name == name; }, true)) return o;
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto* r : m_roots)
        if (auto* o = FindIn(r, [&](GameObject* g) { return g->tag == tag; }, true)) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject* g) {
        if (g->activeInHierarchy() && g->tag == tag) out.push_back(g);
    });
    return out;
}

// Compares from the last part upwards through the parents. For {"B", "C"} the object must be named
// C and its parent B; what lies above B does not matter. Running out of parents before parts is no
// match.
static bool EndsWithPath(const GameObject* o, const std::vector<std::string>& parts) {
    const GameObject* cur = o;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!cur || cur->name != *it) return false;
        cur = cur->parent();
    }
    return true;
}

GameObject* Scene::FindPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    bool anywhere = path.rfind("**/", 0) == 0;
    std::string rest = anywhere ? path.substr(3) : path;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = rest.find('/', start);
        // The last part has no slash after it and runs to the end of the text: "A/B/C" gives A, B
        // and C.
        parts.push_back(rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (anywhere) {
        // The one that is up (an active dialog's button) before hidden ones.
        for (auto* r : m_roots)
            if (auto* o = FindIn(r, [&](GameObject* g) { return g->activeInHierarchy() && EndsWithPath(g, parts); }, false))
                return o;
        for (auto* r : m_roots)
            if (auto* o = FindIn(r, [&](GameObject* g) { return EndsWithPath(g, parts); }, false)) return o;
        return nullptr;
    }
    for (auto* r : m_roots) {
        if (r->name != parts[0]) continue;
        if (parts.size() == 1) return r;
        if (auto* o = r->Find(rest.substr(parts[0].size() + 1))) return o;
    }
    return nullptr;
}

// --- activation bookkeeping -------------------------------------------------

void Scene::Awaken() {
    if (m_loaded) return;
    // Set before the first hook, so loaded() is already true inside Awake and a nested call
    // returns at once.
    m_loaded = true;
    auto roots = m_roots;
    std::function<void(GameObject*)> wake = [&](GameObject* o) {
        if (!o->activeInHierarchy() || o->m_destroyPending) return;
        // By index, because Awake may add components to this object and move the vector; those
        // added at the end are reached by this same loop.
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_destroyed) continue;
            if (!c->m_awoken) {
                c->m_awoken = true;
                c->Awake();
            }
            // Awake may have switched its own object off; then neither the remaining components
            // nor the children are woken.
            if (!o->activeInHierarchy()) return;
            // The m_live test keeps OnEnable from running twice when the component already went
            // live during Awake.
            if (c->m_enabled && !c->m_live) ComponentGoesLive(c);
        }
        // A copy, since hooks may rearrange the children; the parent check below skips a child
        // that was moved elsewhere in the meantime.
        auto kids = o->m_children;
        for (auto* k : kids)
            if (k->m_parent == o) wake(k);
    };
    for (auto* r : roots) wake(r);
}

// Each slot holds the component's index in its list, or a negative value when it is not listed,
// which lets Unregister find the entry without a search. OnEnable comes last, so a component that
// disables itself there finds its registration complete and can be taken out again.
void Scene::ComponentGoesLive(Component* c) {
    c->m_live = true;
    if (!(c->m_skip & Component::kSkipUpdate) && c->m_updateSlot < 0) {
        c->m_updateSlot = static_cast<int>(m_update.size());
        m_update.push_back(c);
    }
    if (!(c->m_skip & Component::kSkipFixed) && c->m_fixedSlot < 0) {
        c->m_fixedSlot = static_cast<int>(m_fixed.size());
        m_fixed.push_back(c);
    }
    if (!(c->m_skip & Component::kSkipLate) && c->m_lateSlot < 0) {
        c->m_lateSlot = static_cast<int>(m_late.size());
        m_late.push_back(c);
    }
    // Start runs once in a component's life. The pending flag prevents a second queue entry when
    // it is disabled and enabled again before its Start.
    if (!c->m_started && !c->m_pendingStart) {
        c->m_pendingStart = true;
        m_pendingStart.push_back(c);
    }
    c->OnEnable();
}

// Entries are set to null, not erased: RunHook may be in the middle of the list, and the slots of
// the other components must stay right until Compact renumbers them.
void Scene::Unregister(Component* c) {
    if (c->m_updateSlot >= 0) {
        m_update[static_cast<size_t>(c->m_updateSlot)] = nullptr;
        c->m_updateSlot = -1;
        m_updateDirty = true;
    }
    if (c->m_fixedSlot >= 0) {
        m_fixed[static_cast<size_t>(c->m_fixedSlot)] = nullptr;
        c->m_fixedSlot = -1;
        m_fixedDirty = true;
    }
    if (c->m_lateSlot >= 0) {
        m_late[static_cast<size_t>(c->m_lateSlot)] = nullptr;
        c->m_lateSlot = -1;
        m_lateDirty = true;
    }
}

// The component has left the lists before OnDisable runs. A queued Start stays queued, and
// RunPendingStarts passes over it if the component is still not live by then.
void Scene::ComponentGoesDead(Component* c) {
    c->m_live = false;
    Unregister(c);
    c->OnDisable();
}

// Closes the gaps while keeping the order, and rewrites the slots: [A, null, B] becomes [A, B],
// and B's slot goes from 2 to 1.
void Scene::Compact(std::vector<Component*>& list, int Component::*slot) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[w] = list[r];
        list[w]->*slot = static_cast<int>(w);
        ++w;
    }
    list.resize(w);
}

// --- frame phases -----------------------------------------------------------

void Scene::RunPendingStarts() {
    // A Start may make further components live, whose Starts then run in the next round. After 16
    // rounds the rest waits for the next call, so an endless chain cannot hang the frame.
    for (int round = 0; round < 16 && !m_pendingStart.empty(); ++round) {
        auto pending = std::move(m_pendingStart);
        m_pendingStart.clear();
        for (Component* c : pending) {
            // Cleared even when the component is skipped below, so going live again can queue it
            // anew.
            c->m_pendingStart = false;
            if (c->m_started || !c->m_live || c->m_destroyed) continue;
            c->m_started = true;
            c->Start();
        }
    }
}

// One per-frame hook over its list. Components added meanwhile wait for the
// next frame; one whose base hook ran (it has none) leaves the list.
void Scene::RunHook(std::vector<Component*>& list, bool& dirty, int Component::*slot, unsigned skipBit,
                    void (Component::*hook)()) {
    // The size is taken before the walk, and access is by index because a hook may append to the
    // list and move it.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Null entries were unregistered; a component whose Start has not run yet gets no hook.
        if (!c || !c->m_started) continue;
        (c->*hook)();
        // The hook may have unregistered the component or given it a new slot, so the entry is
        // dropped only if it still belongs to this component.
        if ((c->m_skip & skipBit) && c->*slot == static_cast<int>(i)) {
            list[i] = nullptr;
            c->*slot = -1;
            dirty = true;
        }
    }
    if (dirty) {
        Compact(list, slot);
        dirty = false;
    }
}

// Pending Starts are not run here, so a new component gets its first FixedUpdate only after an
// UpdatePhase has started it.
void Scene::FixedStep(float dt) {
    // By index: a hook may create a service (the first tween, say).
    for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->FixedStep(dt);
    RunHook(m_fixed, m_fixedDirty, &Component::m_fixedSlot, Component::kSkipFixed, &Component::FixedUpdate);
    for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->AfterFixedUpdate();
}

void Scene::UpdatePhase() {
    // Starts come first, so a component started here also gets its first Update in the same call.
    RunPendingStarts();
    RunHook(m_update, m_updateDirty, &Component::m_updateSlot, Component::kSkipUpdate, &Component::Update);
}

void Scene::LatePhase() {
    for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->AfterUpdate();
    RunHook(m_late, m_lateDirty, &Component::m_lateSlot, Component::kSkipLate, &Component::LateUpdate);
    for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->LateFrame();
}

// --- sequences --------------------------------------------------------------
// A sequence may stop itself (or hide its own object) while it runs; its frame
// is then destroyed only after it has suspended again.

namespace {
// The sequences running right now, innermost last. It is a stack because a running sequence may
// start another, which runs up to its first wait inside the outer one. All scenes share it.
std::vector<Sequence::Handle>& Executing() {
    static std::vector<Sequence::Handle> stack;
    return stack;
}
bool IsExecuting(Sequence::Handle h) {
    auto& e = Executing();
    return std::find(e.begin(), e.end(), h) != e.end();
}
}  // namespace

SequenceHandle Scene::StartSequence(Component* owner, Sequence s) {
    Sequence::Handle h = s.release();
    if (!h) return {};
    unsigned long long id = m_nextSequenceId++;
    // Recorded before it runs, so the sequence can be found and stopped from inside its own first
    // stretch.
    m_sequences.push_back({id, owner, h});
    Executing().push_back(h);
    Sequence::Begin(h);
    Executing().pop_back();
    // Looked up again by id, because the sequence may have started others and moved the vector. A
    // null owner means it was stopped while running. The handle returned for one that has already
    // ended matches no record, so stopping it does nothing.
    auto it = std::find_if(m_sequences.begin(), m_sequences.end(), [&](auto& r) { return r.id == id; });
    if (it != m_sequences.end() && (h.done() || it->owner == nullptr)) {
        h.destroy();
        m_sequences.erase(it);
    }
    return SequenceHandle{id};
}

// A null owner marks the record dead. The record itself stays, since SequencePhase may be walking
// the vector by index. Ids start at 1, so an empty handle matches nothing.
void Scene::StopSequence(SequenceHandle sh) {
    for (auto& r : m_sequences) {
        if (r.id != sh.id || !r.owner) continue;
        r.owner = nullptr;  // dead: dropped by the sequence phase
        if (!IsExecuting(r.handle)) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void Scene::StopSequencesOf(const Component* owner) {
    for (auto& r : m_sequences) {
        if (r.owner != owner) continue;
        r.owner = nullptr;
        if (!IsExecuting(r.handle)) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

int Scene::CountSequencesOf(const Component* owner) const {
    int n = 0;
    for (auto& r : m_sequences)
        if (r.owner == owner) ++n;
    return n;
}

void Scene::SequencePhase() {
    // Sequences started during this loop lie past n and are first polled in the next phase.
    size_t n = m_sequences.size();
    for (size_t i = 0; i < n; ++i) {
        auto r = m_sequences[i];  // copy: the vector may grow while we resume
        if (!r.owner || !r.handle) continue;
        Executing().push_back(r.handle);
        bool more = Sequence::Poll(r.handle);
        Executing().pop_back();
        // Read afresh, because resuming may have moved the vector and the copy does not show a
        // stop made meanwhile. A sequence that stopped itself kept its frame while running; it has
        // suspended now, so the frame is destroyed here.
        auto& now = m_sequences[i];
        if (!more || !now.owner) {
            if (now.handle) now.handle.destroy();
            now.handle = {};
            now.owner = nullptr;
        }
    }
    m_sequences.erase(std::remove_if(m_sequences.begin(), m_sequences.end(),
                                     [](auto& r) { return !r.owner && !r.handle; }),
                      m_sequences.end());
    // Stopped ones whose frames still exist (stopped from outside the phase).
    for (auto& r : m_sequences)
        if (!r.owner && r.handle && !IsExecuting(r.handle)) {
            r.handle.destroy();
            r.handle = {};
        }
    m_sequences.erase(std::remove_if(m_sequences.begin(), m_sequences.end(),
                                     [](auto& r) { return !r.owner && !r.handle; }),
                      m_sequences.end());
}

// --- repeated calls ---------------------------------------------------------

void Scene::AddInvoke(Component* owner, std::function<void()> fn, float first, float interval) {
    // A negative delay counts as zero, which makes the call due at the next InvokePhase.
    m_invokes.push_back({owner, std::move(fn), Time::time + std::max(0.0f, first), interval});
}

// Only flags the entries, as a callback may cancel while InvokePhase walks them; that phase erases
// them at its end.
void Scene::CancelInvokesOf(const Component* owner) {
    for (auto& i : m_invokes)
        if (i.owner == owner) i.cancelled = true;
}

bool Scene::HasInvokesOf(const Component* owner) const {
    for (auto& i : m_invokes)
        if (i.owner == owner && !i.cancelled) return true;
    return false;
}

void Scene::InvokePhase() {
    size_t n = m_invokes.size();
    for (size_t k = 0; k < n; ++k) {
        // The small tolerance lets a call run when rounding leaves the clock a hair short of its
        // due time.
        if (m_invokes[k].cancelled || Time::time + 1e-6 < m_invokes[k].due) continue;
        auto fn = m_invokes[k].fn;  // the call may add invokes and move the vector
        // The next due time counts from the last one, not from now, so the rhythm does not drift.
        // A late call is caught up once per phase: due at 1.0 with interval 0.1 and a clock of
        // 1.25, it runs once and is due at 1.1, so it runs again in the next phase.
        if (m_invokes[k].interval > 0)
            m_invokes[k].due += m_invokes[k].interval;
        else
            m_invokes[k].cancelled = true;
        fn();
    }
    m_invokes.erase(std::remove_if(m_invokes.begin(), m_invokes.end(), [](auto& i) { return i.cancelled; }),
                    m_invokes.end());
}

// --- destruction ------------------------------------------------------------

void Scene::MarkForDestroy(GameObject* o) { m_destroyObjects.push_back(o); }

// The flag takes effect at once, so a pending Start is skipped, but the memory stays until
// EndOfFrame.
void Scene::MarkForDestroy(Component* c) {
    c->m_destroyed = true;
    m_destroyComponents.push_back(c);
}

// OnDisable comes before OnDestroy, and OnDestroy runs only if Awake did. Sequences and repeated
// calls are dropped after both hooks, so anything the hooks started goes too.
void Scene::DestroyComponentNow(Component* c) {
    if (c->m_live) ComponentGoesDead(c);
    if (c->m_awoken) c->OnDestroy();
    StopSequencesOf(c);
    CancelInvokesOf(c);
    Unregister(c);
    m_pendingStart.erase(std::remove(m_pendingStart.begin(), m_pendingStart.end(), c), m_pendingStart.end());
    c->m_destroyed = true;
}

void Scene::DestroyNow(GameObject* o) {
    ++Transform::hierarchyEpoch;
    std::vector<GameObject*> subtree;
    Walk(o, [&](GameObject* g) { subtree.push_back(g); });
    // Two passes: the whole subtree gets OnDisable before the first OnDestroy, so no component is
    // destroyed while another in the subtree is still live.
    for (auto* g : subtree)
        for (auto& c : g->m_components)
            if (c->m_live) ComponentGoesDead(c.get());
    for (auto* g : subtree)
        for (auto& c : g->m_components) DestroyComponentNow(c.get());
    if (o->m_parent) {
        auto& sib = o->m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    } else {
        RemoveRoot(o);
    }
    std::unordered_set<GameObject*> gone(subtree.begin(), subtree.end());
    if (gone.count(selectedObject)) selectedObject = nullptr;
    // Services are told while the objects still exist; the erase from m_objects at the end is what
    // frees them.
    for (auto& s : m_services)
        for (auto* g : subtree) s->OnObjectDestroyed(g);
    // Descendants queued on their own go with this object, so their entries must not outlive them.
    m_destroyObjects.erase(std::remove_if(m_destroyObjects.begin(), m_destroyObjects.end(),
                                          [&](GameObject* g) { return g != o && gone.count(g); }),
                           m_destroyObjects.end());
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), [&](auto& p) { return gone.count(p.get()); }),
                    m_objects.end());
}

void Scene::EndOfFrame() {
    // The hooks may mark more for destruction, which the next round takes. What is left after
    // eight rounds waits for the next call.
    for (int round = 0; round < 8 && (!m_destroyComponents.empty() || !m_destroyObjects.empty()); ++round) {
        auto comps = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (Component* c : comps) {
            GameObject* g = c->m_gameObject;
            // If the whole object is queued, its components are left to DestroyNow, so none is
            // torn down twice.
            if (std::find(m_destroyObjects.begin(), m_destroyObjects.end(), g) != m_destroyObjects.end()) continue;
            DestroyComponentNow(c);
            auto& list = g->m_components;
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
        }
        auto objs = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (size_t i = 0; i < objs.size(); ++i) {
            GameObject* o = objs[i];
            // An earlier entry may have freed this object: with a parent and then its child
            // queued, the parent takes the child along. Only the address is compared, as the
            // object may be gone.
            bool alive = std::any_of(m_objects.begin(), m_objects.end(), [&](auto& p) { return p.get() == o; });
            if (!alive) continue;
            DestroyNow(o);
        }
    }
    Compact(m_update, &Component::m_updateSlot);
    Compact(m_fixed, &Component::m_fixedSlot);
    Compact(m_late, &Component::m_lateSlot);
}

void Scene::Unload() {
    // m_unloading stays set, so a hook cannot start a second unload and a scene unloads at most
    // once.
    if (!m_loaded || m_unloading) return;
    m_unloading = true;
    ++Transform::hierarchyEpoch;
    // Objects are only collected here, not freed; that is left to the destructor.
    std::vector<GameObject*> all;
    ForEachObject([&](GameObject* g) { all.push_back(g); });
    for (auto* g : all)
        for (auto& c : g->m_components)
            if (c->m_live) ComponentGoesDead(c.get());
    for (auto* g : all)
        for (auto& c : g->m_components)
            if (c->m_awoken && !c->m_destroyed) {
                // Set before the call, so the component already counts as destroyed inside its own
                // OnDestroy.
                c->m_destroyed = true;
                c->OnDestroy();
            }
    for (auto& r : m_sequences)
        if (r.handle && !IsExecuting(r.handle)) r.handle.destroy();
    m_sequences.clear();
    // Cleared after the hooks, so calls that OnDisable or OnDestroy added are dropped as well.
    m_invokes.clear();
    m_update.clear();
    m_fixed.clear();
    m_late.clear();
    m_pendingStart.clear();
    m_loaded = false;
}
