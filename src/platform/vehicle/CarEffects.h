#pragma once
// What a car leaves behind it: tyre smoke and skid marks where its wheels
// slide (drifts, hard braking, wheelspin), and smoke from under the hood
// once its body is badly damaged. Soft puffs facing the camera and one
// mesh of dark strips on the road; made on first use, so cars that never
// slide cost nothing, and a car out of view range makes none.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Material;
class Mesh;
class VehicleController;

class CarEffects : public Component {
public:
    // Damage (0..100) from which the hood smokes.
    float hoodSmokeFrom = 40.0f;
    // Wheel slip (0..1) from which a wheel smokes and marks the road.
    float slipFrom = 0.3f;

    int livePuffs() const;
    int hoodPuffsMade() const { return m_hoodPuffs; }
    int tyrePuffsMade() const { return m_tyrePuffs; }
    int skidSegments() const { return m_segments; }
    static constexpr int kMaxSegments = 600;  // the oldest marks give way

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Puff {
        GameObject* object = nullptr;
        Material* material = nullptr;
        Vector3 position{0, 0, 0}, velocity{0, 0, 0};  // world
        float age = 0, life = 0, size0 = 0, size1 = 0, alpha = 0;
        bool live = false;
    };
    void Emit(const Vector3& at, const Vector3& velocity, float life, float size0, float size1, float alpha, float grey);
    void Mark(int wheel, const Vector3& at, const Vector3& across);  // a sliding wheel's strip grows
    void EnsureMarks();

    VehicleController* m_car = nullptr;
    std::vector<Puff> m_puffs;
    size_t m_next = 0;
    float m_tyreDebt[4] = {0, 0, 0, 0};
    float m_hoodDebt = 0;
    int m_hoodPuffs = 0, m_tyrePuffs = 0;
    // Skid marks: one strip per wheel in progress, quads in a ring.
    GameObject* m_marks = nullptr;
    std::shared_ptr<Mesh> m_markMesh;
    bool m_marking[4] = {false, false, false, false};
    Vector3 m_lastMark[4][2];
    int m_segments = 0;
    int m_ring = 0;
    uint32_t m_seed = 12345;
};
