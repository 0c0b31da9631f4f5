/*
 * Player contact enables the Animator that PlayerContact finds for this object and sets its Swing
 * flag; leaving clears only the flag, so the Animator stays enabled.
 */
#include "gameplay/SwingScript.h"

#include "gameplay/PlayerContact.h"

void SwingScript::OnTriggerEnter(Collider& other) {
    if (!PlayerContact::IsPlayer(other)) return;
    Animator* anim = PlayerContact::GrandparentAnimator(gameObject());
    if (!anim) return;
    anim->SetEnabled(true);
    anim->SetBool("Swing", true);
}

void SwingScript::OnTriggerExit(Collider& other) {
    if (!PlayerContact::IsPlayer(other)) return;
    if (Animator* anim = PlayerContact::GrandparentAnimator(gameObject())) anim->SetBool("Swing", false);
}
