/*
 * Gives the gem on the player's first contact, then removes the pickup in two stages: its meshes
 * at once, the whole object a second later.
 */
#include "gameplay/GemScript.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/render/Render.h"
#include "gameplay/PlayerContact.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

void GemScript::OnTriggerEnter(Collider& other) {
    if (PlayerContact::IsPlayer(other)) PickUp();
}

void GemScript::PickUp() {
    // The car's body and wheels may enter on one step: one gem per pickup.
    if (m_taken) return;
    m_taken = true;
    if (auto* sound = GetComponent<AudioSource>()) sound->Play();
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) r->SetEnabled(false);
    if (SaveData::Instance) SaveData::Instance->AddGems(1);
    if (GemScreen) GemScreen->SetActive(true);
    Varn_SaveLoad::SaveProgress();
    StartSequence(GemEnd());
}

Sequence GemScript::GemEnd() {
    co_await Wait(1.0);
    if (GemScreen) GemScreen->SetActive(false);
    // Comes last, so that the sound on this object has had its second to play.
    gameObject()->SetActive(false);
}
