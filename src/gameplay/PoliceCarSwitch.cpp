#include "gameplay/PoliceCarSwitch.h"

#include "engine/core/GameObject.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/PoliceLights.h"

// Every frame rather than once: the car is placed (or swapped) by the
// level's start after the level's object is shown.
void PoliceCarSwitch::LateUpdate() {
    GameObject* car = GP && GP->player && GP->player->activeInHierarchy() ? GP->player : nullptr;
    PoliceLights* lights = nullptr;
    if (car) {
        lights = car->GetComponent<PoliceLights>();
        if (!lights) lights = car->AddComponent<PoliceLights>();
    }
    if (lights == m_lights && (!lights || lights->on())) return;
    if (m_lights && m_lights != lights) m_lights->SetOn(false);
    m_lights = lights;
    if (m_lights) m_lights->SetOn(true);
}

void PoliceCarSwitch::OnDisable() {
    if (m_lights) m_lights->SetOn(false);
    m_lights = nullptr;
}
