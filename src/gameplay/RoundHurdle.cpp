/*
 * Drives the animator two levels above the trigger through its "Point1" flag: entering enables the
 * animator and sets the flag, leaving only clears the flag.
 */
#include "gameplay/RoundHurdle.h"

#include "gameplay/PlayerContact.h"

void RoundHurdle::OnTriggerEnter(Collider& other) {
    if (!PlayerContact::IsPlayer(other)) return;
    Animator* anim = PlayerContact::GrandparentAnimator(gameObject());
    if (!anim) return;
    anim->SetEnabled(true);
    anim->SetBool("Point1", true);
}

void RoundHurdle::OnTriggerExit(Collider& other) {
    if (!PlayerContact::IsPlayer(other)) return;
    if (Animator* anim = PlayerContact::GrandparentAnimator(gameObject())) anim->SetBool("Point1", false);
}
