/*
 * Advances the checkpoint route when the player's car enters a gate, and ends the level at the
 * last one. The trigger hook hands the tagged object to Entered, which raises the route's counter,
 * tells the ghost race and the HUD, then either shows the next marker or reports a win or a loss
 * to GameManager.
 */
#include "gameplay/CollisionCheck.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UI.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/GhostRace.h"
#include "gameplay/LookAtPlayer.h"
#include "progress/GameManager.h"

namespace {
GameObject* ObjectOf(GameObject* o) { return o; }
GameObject* ObjectOf(Component* c) { return c ? c->gameObject() : nullptr; }
void Show(LookAtPlayer* marker, bool on) {
    if (marker) marker->gameObject()->SetActive(on);
}
}  // namespace

void CollisionCheck::OnTriggerEnter(Collider& other) { Entered(other.taggedObject()); }

void CollisionCheck::Entered(GameObject* other) {
    if (!other || !other->CompareTag("Player")) return;
    auto* route = GetComponentInParent<CheckPointScript>();
    if (!route || route->checkpoints.empty()) {
        Log::Error("CollisionCheck: gate \"" + gameObject()->Path() + "\" is on no running checkpoint route");
        return;
    }
    const int count = route->CheckpointCount();
    if (route->current >= count) return;  // the level already ended at the last gate
    // From here current is both the number of gates passed and the index of the next marker: on a
    // route of three, the first pass makes it 1 and shows marker 1, the third makes it 3 and ends
    // the level.
    route->current += 1;
    const int current = route->current;
    if (GhostRace::Instance) GhostRace::Instance->GatePassed(current);
    if (GP) {
        if (GameObject* counter = ObjectOf(GP->CheckPoints); counter && counter->GetChild(0))
            if (auto* t = counter->GetChild(0)->GetComponent<Text>()) t->text = std::to_string(current);
    }
    LookAtPlayer* passed = route->checkpoints[static_cast<size_t>(current - 1)];
    if (current != count) {
        Show(passed, false);
        Show(route->checkpoints[static_cast<size_t>(current)], true);
        return;
    }
    GameManager& gm = GameManager::Instance();
    if (gm.DriftLevel) {
        GameObject* meter = GP ? ObjectOf(GP->driftMeter) : nullptr;
        GameObject* fillObject = meter ? meter->GetChild(0) : nullptr;
        Image* fill = fillObject ? fillObject->GetComponent<Image>() : nullptr;
        // A meter that cannot be found counts as not full, so the level is lost.
        if (!fill || fill->fillAmount() != 1.0f) {
            Show(passed, false);
            gm.GameLoose(0);
            return;
        }
    }
    Show(passed, false);
    gm.TaskComplete();  // the level controller pays the win
}
