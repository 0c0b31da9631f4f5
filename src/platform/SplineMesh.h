#pragma once
// Meshes bent along a spline: the arrow strips of the stunt levels. A
// `Spline` holds Bezier nodes; the `SplineMeshGenerator` on the same object
// builds one child per spline segment, each with a `SplineMeshBender` that
// bends the source mesh (laid out along +Z) onto its segment. The game builds
// the strips once, then removes the benders and the generator and keeps the
// bent meshes as static geometry; a bent mesh never needs its bender again.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Mesh;
class Material;

// One cubic Bezier piece: from p0 to p1, leaving p0 towards c0 and arriving
// at p1 from c1.
struct BezierCurve {
    Vector3 p0{0}, c0{0}, c1{0}, p1{0};
    Vector3 Point(float t) const;
    Vector3 Tangent(float t) const;  // unit
    float Length(int steps = 32) const;
    // Parameter t at a distance along the curve (arc length, tabulated).
    float TAtDistance(float d, int steps = 32) const;
};

class Spline : public Component {
public:
    struct Node {
        Vector3 position{0};
        Vector3 direction{0, 0, 1};  // handle point: the curve leaves the node towards it
    };
    std::vector<Node> nodes;  // in the object's local space

    int SegmentCount() const { return nodes.size() < 2 ? 0 : static_cast<int>(nodes.size()) - 1; }
    // Segment i runs from node i to node i+1; the incoming handle of the
    // next node mirrors its direction, so segments join smoothly.
    BezierCurve Segment(int i) const;
    float Length() const;
    // Call after changing nodes: generators rebuild their benders' curves.
    void Changed() { ++m_version; }
    int version() const { return m_version; }

private:
    int m_version = 0;
};

class SplineMeshBender : public Component {
public:
    enum class Mode { Stretch, Repeat };
    std::shared_ptr<Mesh> source;
    Mode mode = Mode::Repeat;   // repeat the source along the curve, or stretch one copy
    Vector3 scale{1, 1, 1};     // applied to the source before bending

    void SetCurve(const BezierCurve& c);
    const BezierCurve& curve() const { return m_curve; }
    // Builds the bent mesh into this object's MeshFilter (made if missing).
    bool Compute();
    bool dirty() const { return m_dirty; }

    void Update() override;

private:
    BezierCurve m_curve;
    bool m_dirty = true;
};

class SplineMeshGenerator : public Component {
public:
    std::shared_ptr<Mesh> mesh;                       // source, along +Z
    std::vector<std::shared_ptr<Material>> materials;
    SplineMeshBender::Mode mode = SplineMeshBender::Mode::Repeat;
    Vector3 scale{1, 1, 1};
    Spline* spline = nullptr;  // the Spline on this object when not set
    bool withColliders = false;  // each segment also gets a (convex) MeshCollider of its bent mesh

    // Builds (or rebuilds) the bent children, one per segment, at once.
    const std::vector<GameObject*>& CreateMeshes();
    const std::vector<GameObject*>& generated() const { return m_generated; }

    void Update() override;
    void OnDestroy() override;

private:
    Spline* UsedSpline();
    std::vector<GameObject*> m_generated;
    int m_builtVersion = -1;
};
