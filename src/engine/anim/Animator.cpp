/*
 * Each update picks a clip from the boolean parameters, restarts the clock when the clip's name
 * changes, and writes the pose blended between two keys to the target transform.
 */
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

bool Animator::GetBool(const std::string& name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

void Animator::Update() {
    const AnimationClip* clip = &idle;
    for (auto& r : rules)
        if (GetBool(r.when)) {
            clip = &r.clip;
            break;
        }
    if (clip->name != m_state) {
        m_state = clip->name;
        m_time = 0;
    }
    if (clip->keys.empty()) return;
    m_time += Time::deltaTime;
    float len = clip->length();
    float t = m_time;
    if (len > 0) {
        if (clip->loop)
            while (t > len) t -= len;
        else if (t > len)
            t = len;
    }
    const AnimationKey* a = &clip->keys.front();
    const AnimationKey* b = a;
    // The last key reached by t starts the pair. With keys at 0, 1 and 3, t = 2 gives keys 1 and 3
    // and f = 0.5; past the end, f clamps to 1.
    for (size_t i = 0; i + 1 < clip->keys.size(); ++i)
        if (t >= clip->keys[i].time) {
            a = &clip->keys[i];
            b = &clip->keys[i + 1];
        }
    float span = b->time - a->time;
    float f = span > 0 ? Mathf::Clamp01((t - a->time) / span) : 0.0f;
    Transform& target = animated ? animated->transform() : transform();
    target.SetLocalPosition(glm::mix(a->localPosition, b->localPosition, f));
    target.SetLocalEulerAngles(glm::mix(a->localEuler, b->localEuler, f));
}
