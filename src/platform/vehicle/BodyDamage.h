#pragma once
// Damage seen on the car: each hard hit dents the body where it struck
// (its panels pushed in round the contact, a little unevenly, so they look
// crumpled, never torn) and scrapes the paint there to the metal. Put on a
// car's model; it reads the hits of the VehicleController above it. When
// the controller's damage goes back to 0 (Repair, or whatever clears it)
// the panels and the paint are as new again.
//
// A car that was never hit costs nothing: its parts keep the shared meshes
// of their shape. The first hit gives the parts it reaches copies of their
// own, dented on the CPU once per hit, and the scrapes one small extra mesh
// (one more draw); nothing is done per frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Mesh;
class MeshFilter;
class VehicleController;

class BodyDamage : public Component {
public:
    // A hit of this much damage (0..100 scale) dents the most.
    float fullHit = 70.0f;
    float maxDepth = 0.14f;      // m, the deepest one hit pushes in
    float maxTotal = 0.2f;       // m, the deepest hits together ever push a point
    float minRadius = 0.3f, maxRadius = 0.6f;  // m, the dent's reach, small hits to full ones
    static constexpr size_t kMaxScrapes = 8;   // scraped patches kept; later hits only dent

    // The parts dented, by name under the model.
    static const std::vector<std::string>& PartNames();

    // Dents and scrapes as a hit at `point` (model space) pushing `push`
    // (model space, into the body) with `damage` would. For the game and tests.
    void Hit(const Vector3& point, const Vector3& push, float damage);
    // Back as built.
    void Restore();

    bool dented() const { return !m_parts.empty(); }
    int scrapes() const { return m_scrapes; }
    // The deepest any point of the parts was pushed in, m.
    float deepest() const { return m_deepest; }
    GameObject* scrapeObject() const { return m_scrapeObject; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Part {
        MeshFilter* filter = nullptr;
        std::shared_ptr<Mesh> original, dented;
        std::vector<Vector3> offset, tilt;  // per vertex, model space
    };
    void EnsureParts();
    Vector3 OnTheShell(const Vector3& point, const Vector3& push) const;
    void Scrape(const Vector3& point, const Vector3& push, float radius);

    VehicleController* m_car = nullptr;
    std::vector<Part> m_parts;
    GameObject* m_scrapeObject = nullptr;
    std::shared_ptr<Mesh> m_scrapeMesh;
    int m_scrapes = 0;
    float m_deepest = 0;
};
