#include "gameplay/CheckPointScript.h"

#include <string>

#include "engine/core/Log.h"
#include "gameplay/LookAtPlayer.h"

CheckPointScript* CheckPointScript::Instance = nullptr;

void CheckPointScript::OnEnable() {
    // One route at a time: a second one stays as it is.
    if (Instance) return;
    Instance = this;
    ActivateCheckPoint();
}

void CheckPointScript::ActivateCheckPoint() {
    // The route's OnEnable runs before its children are marked active, so
    // "active now" is judged by the own flags between marker and route.
    checkpoints.clear();
    for (auto* marker : GetComponentsInChildren<LookAtPlayer>(true)) {
        bool active = true;
        for (GameObject* o = marker->gameObject(); o && o != gameObject(); o = o->parent()) active &= o->activeSelf();
        if (active) checkpoints.push_back(marker);
    }
    if (checkpoints.empty()) {
        Log::Error("CheckPointScript: route \"" + gameObject()->Path() + "\" has no active markers");
        current = 0;
        return;
    }
    for (auto* marker : checkpoints) marker->gameObject()->SetActive(false);
    checkpoints[0]->gameObject()->SetActive(true);
    current = 0;
}

void CheckPointScript::OnDisable() {
    current = 0;
    // Everything visible again, so the next enable collects every marker.
    for (auto* marker : GetComponentsInChildren<LookAtPlayer>(true)) marker->gameObject()->SetActive(true);
    checkpoints.clear();
    // Only the registered route gives up the slot; a second, idle route
    // being hidden must not orphan the running one.
    if (Instance == this) Instance = nullptr;
}

void CheckPointScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

GameObject* CheckPointScript::Anchor(int index) const {
    if (index < 0 || index >= CheckpointCount()) {
        Log::Error("CheckPointScript: checkpoint " + std::to_string(index) + " is outside the route of " +
                   std::to_string(CheckpointCount()));
        return nullptr;
    }
    GameObject* marker = checkpoints[static_cast<size_t>(index)]->gameObject();
    return marker->parent() ? marker->parent() : marker;
}
