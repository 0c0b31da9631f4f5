#pragma once
// A police car's look and sound in the cop levels: a light bar on its roof
// whose red and blue lamps flash in turn, and the wail of a siren from the
// car. The lenses are unlit and carry halos drawn additively, so they read
// as lights in sun or shade; the siren is placed at the car (panned and
// Doppler-shifted like its engine), silent while the game stands still and
// while the player has switched sirens off (SirenSound::kPref). The bar is
// made on first use, on the roof the car's model reports (CarRoof).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "platform/audio/CarSounds.h"

class Material;

class PoliceLights : public Component {
public:
    void SetOn(bool on);
    bool on() const { return m_on; }
    GameObject* bar() const { return m_bar; }
    SirenSound& siren() { return *m_siren; }

    // How lit the red and the blue lamp are (0 or 1) `t` seconds into the
    // flashing: two quick flashes of red, then two of blue.
    static Vector2 Flash(float t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Build();
    void Light(float t);
    bool m_on = false;
    float m_time = 0;
    GameObject* m_bar = nullptr;
    Material* m_lens[2] = {nullptr, nullptr};
    GameObject* m_glow[2] = {nullptr, nullptr};
    VoicePtr<SirenSound> m_siren;
};
