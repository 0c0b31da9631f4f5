/*
 * Runs the hurdle's animation from the player's entry into the trigger until the exit.
 */
#include "gameplay/HurdleScript.h"

#include "gameplay/PlayerContact.h"

void HurdleScript::OnTriggerEnter(Collider& other) {
    if (!PlayerContact::IsPlayer(other)) return;
    Animator* anim = PlayerContact::GrandparentAnimator(gameObject());
    if (!anim) return;
    anim->SetEnabled(true);
    anim->SetBool("Point1", true);
    anim->SetBool("Point2", false);
}

void HurdleScript::OnTriggerExit(Collider& other) {
    if (!PlayerContact::IsPlayer(other)) return;
    // Both parameters keep their values; the next entry sets them again.
    if (Animator* anim = PlayerContact::GrandparentAnimator(gameObject())) anim->SetEnabled(false);
}
