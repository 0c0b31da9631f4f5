#pragma once
// A heightfield: a grid of heights, `columns` along local x and `rows` along
// local z, `cell` metres apart, the first sample at the object's origin.
// Static only. Far cheaper than the same ground as a triangle mesh, and the
// wheels' rays meet it without seams.
#include <vector>

#include "engine/physics/Collider.h"

class TerrainCollider : public Collider {
public:
    // Heights row by row (row r holds z = r * cell). Needs at least 2 x 2.
    void SetHeights(int columns, int rows, float cell, std::vector<float> heights);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    float cell() const { return m_cell; }
    // Height of the surface at a local (x, z), as the collider triangulates
    // it; outside the grid the nearest edge.
    float HeightAt(float x, float z) const;

    // A short ray in the grid's own frame (x, z from sample 0), exactly
    // against the triangles it crosses; false when it misses or crosses more
    // than `maxCells` cells (the caller then asks Bullet).
    bool RayLocal(const Vector3& from, const Vector3& to, float& fraction, Vector3& normal, bool& tooLong,
                  int maxCells = 16) const;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    bool ShapeChanged() const override { return m_changed; }

private:
    int m_columns = 0, m_rows = 0;
    float m_cell = 1;
    std::vector<float> m_heights;
    std::vector<float> m_shapeHeights;  // the copy Bullet reads, for its shape's life
    bool m_changed = false;
};
