#pragma once
// The halo round a car's lamps: one quad per lamp, turned to the main camera
// each frame and drawn additively (the object's MeshRenderer), so a lit lamp
// glows over the paint and the air around it. A halo is at its full size
// while its lamp looks at the camera and shrinks away as the lamp turns off
// it. All the lamps of a car share the one mesh: one draw for every halo.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Mesh;

class LampGlow : public Component {
public:
    struct Spot {
        Vector3 centre{0};          // on the lens, in this object's space
        Vector3 facing{0, 0, 1};    // the way the lamp shines
        Vector2 halfSize{0.2f};     // the halo's reach, across and up
        Vector4 uv{0, 0, 1, 1};     // its picture in the glow texture: u0, v0, u1, v1
    };
    std::vector<Spot> spots;

    // The mesh the halos are written into (this object's MeshFilter draws it).
    static std::shared_ptr<Mesh> MakeMesh(const std::vector<Spot>& spots);
    std::shared_ptr<Mesh> mesh;

    // Turns the halos to an eye at `eye` (this object's space). The quads are
    // brought towards the eye by their reach, so the lens's own surface
    // never cuts them, and shrunk to keep their size on screen.
    void Face(const Vector3& eye);

protected:
    void LateUpdate() override;
};
