// Meshes made in code: closed, outward facing, with the attributes the
// renderer and the normal maps need.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ProceduralMesh.h"

namespace PM = ProceduralMesh;

namespace {
// Every triangle winds clockwise seen from outside: its cross product points
// along its vertices' normals, and the mesh's attributes line up.
void ExpectWellFormed(const Mesh& m, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    EXPECT_EQ(m.uv.size(), m.vertices.size());
    EXPECT_EQ(m.tangents.size(), m.vertices.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int against = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        unsigned a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), m.vertices.size());
        Vector3 cr = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (glm::length(cr) < 1e-9f) continue;
        if (glm::dot(cr, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++against;
    }
    EXPECT_EQ(against, 0) << "triangles facing inwards";
    for (auto& t : m.tangents) EXPECT_NEAR(glm::length(Vector3(t)), 1.0f, 1e-3f);
}
}  // namespace

TEST(ProceduralMesh, ShapesAreClosedOutwardAndSized) {
    auto box = PM::Box({2, 1, 4}, {0, 0.5f, 0});
    ExpectWellFormed(*box, "box");
    EXPECT_EQ(box->boundsMin, Vector3(-1, 0, -2));
    EXPECT_EQ(box->boundsMax, Vector3(1, 1, 2));
    // Normals point away from the centre.
    for (size_t i = 0; i < box->vertices.size(); ++i)
        EXPECT_GT(glm::dot(box->normals[i], box->vertices[i] - Vector3(0, 0.5f, 0)), 0);

    auto cyl = PM::Cylinder(0.5f, 2, 16, PM::Axis::Y);
    ExpectWellFormed(*cyl, "cylinder");
    EXPECT_NEAR(cyl->boundsMax.y, 1, 1e-5f);
    EXPECT_NEAR(cyl->boundsMax.x, 0.5f, 1e-5f);

    auto ramp = PM::Ramp(3, 5, 1.2f);
    ExpectWellFormed(*ramp, "ramp");
    EXPECT_NEAR(ramp->boundsMax.y, 1.2f, 1e-5f);
    EXPECT_NEAR(ramp->boundsMax.z, 5, 1e-5f);

    ExpectWellFormed(*PM::Plane({4, 4}, {2, 2}), "plane");
}

TEST(ProceduralMesh, WheelHasRimAndTyreSubMeshes) {
    auto w = PM::Wheel(0.4f, 0.3f, 0.6f, 24);
    ExpectWellFormed(*w, "wheel");
    ASSERT_EQ(w->subMeshes.size(), 2u);
    EXPECT_EQ(w->subMeshes[0].firstIndex, 0u);
    EXPECT_EQ(w->subMeshes[1].firstIndex, w->subMeshes[0].indexCount);
    EXPECT_EQ(w->subMeshes[1].firstIndex + w->subMeshes[1].indexCount, w->indices.size());
    // The rim faces stay inside the rim radius and map the whole texture.
    for (unsigned i = 0; i < w->subMeshes[0].indexCount; ++i) {
        unsigned v = w->indices[i];
        Vector3 p = w->vertices[v];
        EXPECT_LE(std::hypot(p.y, p.z), 0.24f + 1e-4f);
        EXPECT_GE(w->uv[v].x, -1e-4f);
        EXPECT_LE(w->uv[v].x, 1 + 1e-4f);
    }
    EXPECT_NEAR(w->boundsMax.y, 0.4f, 1e-4f);
    EXPECT_NEAR(w->boundsMax.x, 0.15f, 1e-4f);
}

TEST(ProceduralMesh, RoadStripFollowsItsPointsWithMetresOfTexture) {
    auto road = PM::RoadStrip({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, 6, 5);
    ExpectWellFormed(*road, "road");
    ASSERT_EQ(road->vertices.size(), 6u);
    EXPECT_NEAR(glm::length(road->vertices[0] - road->vertices[1]), 6, 1e-4f);
    EXPECT_FLOAT_EQ(road->uv[2].y, 2.0f);  // 10 m at 5 m per repeat
    EXPECT_NEAR(road->uv[4].y, 2.0f + std::sqrt(200.0f) / 5, 1e-4f);
    EXPECT_TRUE(PM::RoadStrip({{0, 0, 0}}, 6)->indices.empty()) << "one point makes no strip";
}

TEST(ProceduralMesh, MergeKeepsEveryPartInPlace) {
    Matrix4 up = glm::translate(Matrix4(1), Vector3(0, 5, 0));
    auto merged = PM::Merge({{PM::Box({1, 1, 1}), Matrix4(1)}, {PM::Box({1, 1, 1}), up}});
    ExpectWellFormed(*merged, "merged");
    EXPECT_EQ(merged->vertices.size(), 48u);
    EXPECT_NEAR(merged->boundsMax.y, 5.5f, 1e-5f);
}

// A surface cut into patches, some with their parameters running backwards,
// closes without a crack and faces outwards; a lifted copy stands off it.
TEST(ProceduralMesh, SurfacePatchesOfOneSurfaceMeetWithoutCracks) {
    auto at = [](float a, float b) {
        const float lon = a * 6.2831853f, lat = (b - 0.5f) * 3.14159265f;
        return Vector3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
    };
    PM::SurfaceFns s{at, at, nullptr};
    for (float lift : {0.0f, 0.05f}) {
        Mesh m;
        PM::AppendSurface(m, s, PM::Steps(0, 0.4f, 8), PM::Steps(0, 1, 10), lift);
        PM::AppendSurface(m, s, PM::Steps(1, 0.4f, 12), PM::Steps(1, 0, 10), lift);  // backwards in both
        PM::RecalculateTangents(m);
        ExpectWellFormed(m, lift > 0 ? "lifted" : "sphere");
        for (const Vector3& v : m.vertices) EXPECT_NEAR(glm::length(v), 1.0f + lift, 1e-4f);
        // Closed: every edge (by its ends' places) is shared by exactly two triangles.
        std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
        auto key = [](Vector3 p) {
            return std::tuple<int, int, int>(static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
                                             static_cast<int>(std::lround(p.z * 1e4f)));
        };
        for (size_t i = 0; i < m.indices.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                auto p = key(m.vertices[m.indices[i + e]]), q = key(m.vertices[m.indices[i + (e + 1) % 3]]);
                ++edges[std::minmax(p, q)];
            }
        int open = 0;
        for (auto& [edge, n] : edges) open += n != 2;
        EXPECT_EQ(open, 0) << "edges not shared by two triangles";
        EXPECT_EQ(m.indices.size() / 3, 2u * 20 * 9) << "the pinched cells at the poles are left out";
    }
}
