// The chase view as the player gets it: from behind at the default camera
// the car's tyres show under its tail, and a wall between the car and the
// camera pulls the camera in front of it.
#include "GamePlayFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Render.h"
#include "platform/vehicle/VehicleCamera.h"
#include "render/RenderTestSupport.h"

using namespace RenderTestSupport;

namespace {

class ChaseView : public GamePlayTest {
protected:
    // The rear wheels' world centres, from the car's wheel models.
    std::vector<Vector3> RearWheels() {
        std::vector<Vector3> all;
        for (int i = 0; i < 4; ++i)
            if (Transform* w = car()->wheel(i).visual) all.push_back(w->position());
        const Transform& t = car()->gameObject()->transform();
        std::sort(all.begin(), all.end(), [&](const Vector3& a, const Vector3& b) {
            return glm::dot(a - t.position(), t.forward()) < glm::dot(b - t.position(), t.forward());
        });
        if (all.size() > 2) all.resize(2);
        return all;
    }
};

TEST_F(ChaseView, TyresShowUnderTheTailFromBehind) {
    std::string error;
    auto r = MakeRenderer(1280, 720, &error);
    if (!r) GTEST_SKIP() << "no GL context here: " << error;
    GLRenderer* gl = r.get();
    engine.SetRenderer(std::move(r));
    ASSERT_NO_FATAL_FAILURE(Open());
    Frames(30);
    ASSERT_NE(car(), nullptr);
    Picture pic = Read(*gl);
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/ChaseView-" + VideoDriver() + ".png"));
    Camera* camera = Find("Main Camera")->GetComponent<Camera>();
    ASSERT_EQ(Find("Main Camera")->GetComponent<VehicleCamera>()->view(), 0) << "the default view";
    const std::vector<Vector3> rear = RearWheels();
    ASSERT_EQ(rear.size(), 2u);
    for (const Vector3& wheel : rear) {
        // Up the tyre from where it meets the road: some of it dark, not road.
        const Vector3 foot = camera->WorldToScreenPoint(Vector3(wheel.x, wheel.y - 0.3f, wheel.z), 1280, 720);
        const Vector3 hub = camera->WorldToScreenPoint(wheel, 1280, 720);
        int tyre = 0;
        for (float y = std::min(foot.y, hub.y); y <= std::max(foot.y, hub.y); y += 1) {
            const Color c = pic.At(Vector2(foot.x, y));
            if (0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.11f) ++tyre;
        }
        EXPECT_GE(tyre, 4) << "tyre pixels under the body at " << foot.x << ", " << foot.y;
    }
}

TEST_F(ChaseView, AWallBehindTheCarPullsTheCameraInFrontOfIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Frames(10);
    ASSERT_NE(car(), nullptr);
    GameObject* cam = Find("Main Camera");
    const Transform& t = car()->gameObject()->transform();
    Vector3 back = -t.forward();
    back.y = 0;
    back = glm::normalize(back);
    const float free = glm::dot(cam->transform().position() - t.position(), back);
    ASSERT_GT(free, 5.0f) << "the chase camera stands well behind the car";
    // A wall across the way, half as far back as the camera stood.
    GameObject* wall = scene->CreateObject("Wall");
    wall->transform().SetPosition(t.position() + back * (free / 2) + Vector3(0, 2, 0));
    wall->transform().SetRotation(t.rotation());
    wall->AddComponent<BoxCollider>()->size = Vector3(12, 4, 0.4f);
    Frames(3);
    const float now = glm::dot(cam->transform().position() - t.position(), back);
    EXPECT_LT(now, free / 2 - 0.2f) << "the camera stays on the car's side of the wall";
    EXPECT_GT(now, 0.5f);
    // Gone again: the camera eases back out.
    scene->MarkForDestroy(wall);
    Frames(90);
    EXPECT_NEAR(glm::dot(cam->transform().position() - t.position(), back), free, 1.0f);
}

}  // namespace
