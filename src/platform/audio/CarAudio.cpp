#include "platform/audio/CarAudio.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

void CarAudio::Awake() {
    m_car = GetComponent<VehicleController>();
    for (AudioVoice* v : {static_cast<AudioVoice*>(m_engine.get()), static_cast<AudioVoice*>(m_tyres.get()),
                          static_cast<AudioVoice*>(m_wind.get()), static_cast<AudioVoice*>(m_impact.get())}) {
        v->spatialBlend = 1.0f;
        v->minDistance = 6.0f;
        v->maxDistance = 250.0f;
        v->ducksMusic = false;  // the car's steady sound sits beside the music
    }
    m_impact->maxDistance = 400.0f;
    m_impact->ducksMusic = true;
    m_windRight->spatialBlend = 1.0f;
    m_windRight->ducksMusic = false;
    m_windRight->Reseed(0x5EED5EEDu);
}

void CarAudio::OnEnable() {
    m_engine->Register();
    m_tyres->Register();
    m_wind->Register();
    m_windRight->Register();
    m_impact->Register();
}

void CarAudio::OnDisable() {
    m_engine->Unregister();
    m_tyres->Unregister();
    m_wind->Unregister();
    m_windRight->Unregister();
    m_impact->Unregister();
}

void CarAudio::LateUpdate() { Sync(); }

void CarAudio::Sync() {
    if (!m_car) return;
    const Vector3 p = transform().position();
    Vector3 vel(0);
    if (Rigidbody* b = m_car->body()) vel = b->velocity();
    // Game time stopped (pause, an outcome dialog): the cars fall silent.
    const float g = Time::timeScale > 0 ? volume : 0.0f;
    const VehicleHandling& h = m_car->handling();
    m_engine->redline = h.redlineRpm;
    m_engine->rpm = m_car->rpm();
    m_engine->load = m_car->shifting() ? 0.0f : std::max(m_car->appliedThrottle(), m_car->gear() == -1 ? m_car->appliedBrake() : 0.0f);
    if (!m_car->ControlsEnabled) m_engine->load = 0;
    m_engine->gain = g * 0.5f;
    m_tyres->slip = m_car->tyreSlip();
    m_tyres->speedKmh = m_car->Speed;
    m_tyres->onGround = !m_car->AllWheelsOffGround();
    m_tyres->gain = g * 0.45f;
    // Wind only for the car the camera rides with: it is the air round the
    // player, rushing past each ear on its own (two voices of their own
    // noise, one at either side of the camera), so it sounds wide.
    Camera* cam = Camera::main();
    bool followed = false;
    if (cam)
        if (auto* rig = cam->gameObject()->GetComponent<VehicleCamera>()) followed = rig->targetCar() == gameObject();
    for (int side = 0; side < 2; ++side) {
        WindSound& w = side == 0 ? *m_wind : *m_windRight;
        w.speedKmh = m_car->Speed;
        w.gain = followed ? g * 0.5f * 0.70710678f : 0.0f;  // each ear as loud as one voice in the middle
        if (followed) {
            const Transform& ct = cam->transform();
            w.position = ct.position() + ct.right() * (side == 0 ? -2.0f : 2.0f);
        }
        w.velocity = vel;
    }
    m_impact->gain = g;
    m_engine->speedKmh = m_car->Speed;
    for (AudioVoice* v : {static_cast<AudioVoice*>(m_engine.get()), static_cast<AudioVoice*>(m_tyres.get()),
                          static_cast<AudioVoice*>(m_impact.get())}) {
        v->position = p;
        v->velocity = vel;
    }
}

void CarAudio::OnCollisionEnter(Collision& collision) {
    float approach = std::abs(glm::dot(collision.relativeVelocity, collision.contact.normal));
    if (approach < 1.5f) return;  // a scrape, not a hit
    m_impact->Hit(std::min(1.0f, approach / 25.0f));
    ++m_impacts;
}
