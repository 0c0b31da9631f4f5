#include "gameplay/LookAtPlayer.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "gameplay/PlayerContact.h"

void LookAtPlayer::Update() {
    if (LookAtObject && LookAtObject->activeSelf()) {
        LookAtCustom(LookAtObject);
        return;
    }
    // The car changes when the player picks another one; find whichever drives
    // now, never a traffic car or an opponent.
    LookAtObject = PlayerContact::PlayerCar(scene());
}

void LookAtPlayer::LookAtCustom(GameObject* target) {
    if (!target) return;
    Vector3 dir = target->transform().position() - transform().position();
    dir.y = 0;
    // Standing right on the marker gives no direction to face.
    if (glm::dot(dir, dir) < 1e-8f) return;
    Quaternion desired = Mathf::LookRotation(dir, Vector3(0, 1, 0));
    if (isCamera) {
        transform().SetRotation(desired);
        return;
    }
    float t = std::min(1.0f, damp * Time::deltaTime);
    transform().SetRotation(glm::normalize(glm::slerp(transform().rotation(), desired, t)));
}
