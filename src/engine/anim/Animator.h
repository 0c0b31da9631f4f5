#pragma once
// Animation controller with boolean parameters and named clips. A clip is a
// list of keyed local poses; the animator plays the clip bound to the current
// state, a state is chosen by the first rule whose parameter is true.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

struct AnimationKey {
    float time = 0;
    Vector3 localPosition{0, 0, 0};
    Vector3 localEuler{0, 0, 0};
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationKey> keys;
    bool loop = true;
    float length() const { return keys.empty() ? 0 : keys.back().time; }
};

class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) { m_bools[name] = value; }
    bool GetBool(const std::string& name) const;
    bool HasParameter(const std::string& name) const { return m_bools.count(name) > 0; }
    const std::map<std::string, bool>& parameters() const { return m_bools; }

    // State rules: when parameter `when` is true, play `clip`; `idle` otherwise.
    struct Rule {
        std::string when;
        AnimationClip clip;
    };
    std::vector<Rule> rules;
    AnimationClip idle;
    // The object the clips move: this one when unset (a hurdle's controller
    // moves its bar, not the trigger that starts it).
    GameObject* animated = nullptr;
    const std::string& currentState() const { return m_state; }

    void Update() override;

private:
    std::map<std::string, bool> m_bools;
    std::string m_state;
    float m_time = 0;
};
