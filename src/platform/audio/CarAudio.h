#pragma once
// The sound of one car: its engine following the rpm, throttle and gear
// changes, its tyres when they slide, impacts by how hard they hit, and the
// wind on the car the camera follows. Placed in the world, so other cars
// pass with Doppler. Added to every car by the vehicle factory.
#include "engine/core/Component.h"
#include "platform/audio/CarSounds.h"

class VehicleController;

class CarAudio : public Component {
public:
    float volume = 1.0f;
    EngineSound& engine() { return *m_engine; }
    TyreSound& tyres() { return *m_tyres; }
    WindSound& wind() { return *m_wind; }  // the left ear's; the right's has its own noise
    int impacts() const { return m_impacts; }  // hits heard since the car was made

    // Copies the car's state into the voices (every frame, and by tests).
    void Sync();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnCollisionEnter(Collision& collision) override;

private:
    VehicleController* m_car = nullptr;
    VoicePtr<EngineSound> m_engine;
    VoicePtr<TyreSound> m_tyres;
    VoicePtr<WindSound> m_wind, m_windRight;
    VoicePtr<ImpactSound> m_impact;
    int m_impacts = 0;
};
