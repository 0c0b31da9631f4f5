/*
 * Passes a component's requests to its GameObject and on to that object's Scene, which holds the
 * sequences and delayed calls. Most of these functions use m_gameObject unchecked, so the
 * component must already be attached.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

Transform& Component::transform() const { return m_gameObject->transform(); }
const std::string& Component::name() const { return m_gameObject->name; }
const std::string& Component::tag() const { return m_gameObject->tag; }
Scene* Component::scene() const { return m_gameObject->scene(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Stored before the checks below, so an unattached or not yet awoken component still remembers
    // the setting.
    m_enabled = enabled;
    if (!m_gameObject || m_destroyed) return;
    Scene* s = m_gameObject->scene();
    if (!s->loaded() || !m_gameObject->activeInHierarchy() || !m_awoken) return;
    // m_live guards the pairing: a component already live is not announced again, and one that
    // never went live is not taken down.
    if (enabled && !m_live)
        s->ComponentGoesLive(this);
    else if (!enabled && m_live)
        s->ComponentGoesDead(this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy() && !m_destroyed;
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!m_gameObject->activeInHierarchy() || m_destroyed) {
        Log::Error("Component: cannot start a sequence on inactive object " + m_gameObject->name);
        return {};
    }
    return scene()->StartSequence(this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) { scene()->StopSequence(handle); }
void Component::StopAllSequences() { scene()->StopSequencesOf(this); }
int Component::RunningSequences() const { return scene()->CountSequencesOf(this); }

// An interval of 0 marks a single call, which is why InvokeRepeating turns away 0 and below.
void Component::Invoke(std::function<void()> fn, float delay) { scene()->AddInvoke(this, std::move(fn), delay, 0.0f); }

void Component::InvokeRepeating(std::function<void()> fn, float first, float interval) {
    if (interval <= 0) {
        Log::Error("Component: InvokeRepeating needs a positive interval on " + m_gameObject->name);
        return;
    }
    scene()->AddInvoke(this, std::move(fn), first, interval);
}

void Component::CancelInvoke() { scene()->CancelInvokesOf(this); }
bool Component::IsInvoking() const { return scene()->HasInvokesOf(this); }

void Component::Destroy(Component* component) {
    // Null and already destroyed components are ignored, so repeated calls do no harm.
    if (!component || component->m_destroyed) return;
    component->scene()->MarkForDestroy(component);
}
