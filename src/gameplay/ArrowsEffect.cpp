/*
 * Relays being enabled to the strips beneath it.
 */
#include "gameplay/ArrowsEffect.h"

#include "engine/core/GameObject.h"
#include "gameplay/MoveMat.h"

void ArrowsEffect::OnEnable() {
    // Looked up on each enable, not cached.
    for (MoveMat* strip : gameObject()->GetComponentsInChildren<MoveMat>()) strip->StartFreeze();
}
