// Bodies, colliders, triggers and contact events on the real Bullet world.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Render.h"

namespace {

// Steps real bodies and colliders at 60 frames a second and checks where they end up, which events
// their objects receive and what rays hit. Tests build a small scene from Ball and Zone, attach an
// EventLog where events matter, call Frames, then compare positions, velocities or logged lines.
// Changes made by game code, such as a moved transform, a resized box or a hidden object, are read
// back only after at least one further step. Expected values follow from the sizes: a box 1 m high
// centred at 0 has its top at 0.5, so a ball of radius 0.5 rests with its centre at 1.
class PhysicsWorldTest : public PhysicsTest {
protected:
    // A floating ball body, tagged, optionally moving.
    Rigidbody* Ball(const Vector3& at, const std::string& tag = "Player", float radius = 0.5f) {
        GameObject* o = scene->CreateObject("Ball");
        o->tag = tag;
        o->transform().SetPosition(at);
        auto* rb = o->AddComponent<Rigidbody>();
        // Floating is the default here, so a ball moves only by the velocity a test gives it;
        // tests about falling switch gravity on themselves.
        rb->useGravity = false;
        rb->mass = 10;
        o->AddComponent<SphereCollider>()->radius = radius;
        return rb;
    }
    // A trigger box centred on `at` with no body of its own, so it stands still and takes part
    // only through overlaps. The tag is what the other side's log shows.
    GameObject* Zone(const Vector3& at, const Vector3& size, const std::string& tag = "Zone") {
        GameObject* z = scene->CreateObject("Zone");
        z->tag = tag;
        z->transform().SetPosition(at);
        auto* box = z->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return z;
    }
};

TEST_F(PhysicsWorldTest, TriggerReportsEnterAndExitToBothSidesWithTags) {
    // Spans z from 8 to 12. At 10 m/s the ball is at its centre after 60 frames and well past it,
    // at 20, after 120.
    GameObject* zone = Zone(Vector3(0, 0, 10), Vector3(4, 4, 4));
    auto* zoneLog = zone->AddComponent<EventLog>();
    Rigidbody* ball = Ball(Vector3(0, 0, 0));
    auto* ballLog = ball->gameObject()->AddComponent<EventLog>();
    ball->SetVelocity(Vector3(0, 0, 10));
    Frames(60);  // 0 .. 10 m: inside
    EXPECT_EQ(zoneLog->lines, std::vector<std::string>{"enter Player"});
    EXPECT_EQ(ballLog->lines, std::vector<std::string>{"enter Zone"});
    Frames(60);  // on to 20 m: out again
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter Player", "exit Player"}));
    EXPECT_EQ(ballLog->lines, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    // A trigger pushes nothing: the ball kept its speed.
    EXPECT_NEAR(ball->velocity().z, 10.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, HiddenTriggerOrHiddenVisitorReportsNoExit) {
    struct Case {
        const char* name;
        bool hideZone;
    } cases[] = {{"zone hidden", true}, {"ball hidden", false}};
    for (const Case& c : cases) {
        GameObject* zone = Zone(Vector3(0, 0, 0), Vector3(4, 4, 4));
        auto* log = zone->AddComponent<EventLog>();
        Rigidbody* ball = Ball(Vector3(0, 0, 0));
        // The ball starts in the middle of the zone, so the overlap is reported without any
        // movement.
        Frames(2);
        ASSERT_EQ(log->lines, std::vector<std::string>{"enter Player"}) << c.name;
        // Either side can vanish during an overlap; in both cases the zone's log is the one
        // checked.
        GameObject* hidden = c.hideZone ? zone : ball->gameObject();
        hidden->SetActive(false);
        Frames(5);
        EXPECT_EQ(log->lines, std::vector<std::string>{"enter Player"}) << c.name << ": no exit";
        hidden->SetActive(true);  // back in the world: a fresh overlap
        Frames(2);
        EXPECT_EQ(log->lines, (std::vector<std::string>{"enter Player", "enter Player"})) << c.name;
        // Both go before the next case, and the frame lets that take effect, so no old ball can
        // enter the new zone.
        GameObject::Destroy(zone);
        GameObject::Destroy(ball->gameObject());
        Frames(1);
    }
}

TEST_F(PhysicsWorldTest, CollisionEnterReachesBothObjectsOnceWithImpactSpeed) {
    GameObject* ground = scene->CreateObject("Floor");
    ground->tag = "Ground";
    ground->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
    auto* groundLog = ground->AddComponent<EventLog>();
    Rigidbody* ball = Ball(Vector3(0, 5, 0));
    ball->useGravity = true;
    auto* ballLog = ball->gameObject()->AddComponent<EventLog>();
    // Two seconds: the fall takes about 0.9 s and the rest leaves time to settle, so a contact
    // reported again while resting would show as a second line.
    Frames(120);
    EXPECT_EQ(ballLog->lines, std::vector<std::string>{"hit Ground"});
    EXPECT_EQ(groundLog->lines, std::vector<std::string>{"hit Player"});
    // Fell about 4 m: close to 8.9 m/s at the contact.
    EXPECT_NEAR(ballLog->lastImpactSpeed, 8.9f, 1.0f);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.1f) << "rests on the floor";
}

TEST_F(PhysicsWorldTest, BodyFallsOnlyOnceItsGravityIsSwitchedOn) {
    // A street light: standing, no gravity, until a car knocks it.
    Rigidbody* light = Ball(Vector3(0, 3, 0), "Lights");
    Frames(120);
    EXPECT_NEAR(light->transform().position().y, 3.0f, 1e-4f);
    light->useGravity = true;
    // Half a second of free fall is about 1.2 m, which takes the ball from 3 to below 2.
    Frames(30);
    EXPECT_LT(light->transform().position().y, 2.0f);
    // Gravity zone: switched off mid-fall it keeps its momentum.
    light->useGravity = false;
    // Taken after gravity is off again, about -4.9 m/s; with no force acting it must not change
    // over the next 30 frames.
    float vy = light->velocity().y;
    Frames(30);
    EXPECT_NEAR(light->velocity().y, vy, 1e-3f);
    // The override points upwards and acts only once useGravity is on again. One second of it adds
    // about 9.8 m/s, well over the 5 asked for.
    light->SetGravityOverride(Vector3(0, 9.81f, 0));
    light->useGravity = true;
    Frames(60);
    EXPECT_GT(light->velocity().y, vy + 5.0f) << "its own gravity pulls it up";
}

TEST_F(PhysicsWorldTest, TransformMovedByGameCodeMovesTheBodyAndKeepsItsVelocity) {
    Rigidbody* ball = Ball(Vector3(0, 0, 0));
    ball->SetVelocity(Vector3(1, 0, 0));
    Frames(30);
    ball->transform().SetPosition(Vector3(100, 50, 0));  // respawn
    Frames(1);
    // The step after the move still adds 1 m/s for 1/60 s, so the body continues from its new
    // place instead of being pulled back or stopped there.
    EXPECT_NEAR(ball->transform().position().x, 100.0f + 1.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, 50.0f, 1e-4f);
    EXPECT_NEAR(ball->velocity().x, 1.0f, 1e-4f);
    // A parent moved by game code carries the body along as well.
    GameObject* holder = scene->CreateObject("Holder");
    // The holder still stands at the origin here, so taking the ball in does not move it; only the
    // holder's own move carries it to z = 500.
    ball->gameObject()->SetParent(holder);
    holder->transform().SetPosition(Vector3(0, 0, 500));
    Frames(1);
    EXPECT_NEAR(ball->transform().position().z, 500.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, HiddenColliderLeavesTheSimulationAndReturnsWhenShown) {
    GameObject* floor = scene->CreateObject("Floor");
    floor->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
    floor->SetActive(false);
    Rigidbody* ball = Ball(Vector3(0, 3, 0));
    ball->useGravity = true;
    // One second of falling is about 4.9 m, from 3 to below 0, whereas a floor still in the world
    // would have held the ball at 1.
    Frames(60);
    EXPECT_LT(ball->transform().position().y, 0.0f) << "fell through the hidden floor";
    ball->transform().SetPosition(Vector3(0, 3, 0));
    // The ball is falling at nearly 10 m/s by now, and moving its transform does not cancel that
    // speed.
    ball->SetVelocity(Vector3(0));
    floor->SetActive(true);
    Frames(120);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.1f);
}

TEST_F(PhysicsWorldTest, HandlersMayDestroyAndEventsReachTheBodyRoot) {
    // The body's collider sits on a child; the root hears its events too.
    GameObject* car = scene->CreateObject("Car");
    car->tag = "Player";
    // The root has the body but no collider; the shell below has the collider but no body. An
    // event on the shell must therefore be passed up to the root's log.
    auto* rb = car->AddComponent<Rigidbody>();
    rb->useGravity = false;
    GameObject* shell = scene->CreateObject("Shell", car);
    shell->tag = "Player";
    shell->AddComponent<BoxCollider>()->size = Vector3(2, 1, 4);
    auto* rootLog = car->AddComponent<EventLog>();
    GameObject* pickup = Zone(Vector3(0, 0, 5), Vector3(1, 1, 1), "Gem");
    std::vector<std::string> picked;
    // Destroys its own object from inside the event it is handling, while other events of the same
    // step may still be waiting.
    pickup->AddComponent<EventLog>()->onEnter = [pickup, &picked](Collider& other) {
        picked.push_back(other.gameObject()->tag);
        GameObject::Destroy(pickup);
    };
    // At the same place as the first pickup, so the car meets both together and this handler runs
    // with the first object already marked for destruction.
    GameObject* second = Zone(Vector3(0, 0, 5), Vector3(1, 1, 1), "Gem2");
    second->AddComponent<EventLog>()->onEnter = [](Collider& other) {
        // The other side of the event is still whole while the handler runs.
        EXPECT_NE(other.attachedRigidbody(), nullptr);
        // Takes the visiting car out of the world in the middle of the event delivery.
        other.attachedRigidbody()->gameObject()->SetActive(false);
    };
    // The shell reaches 2 m ahead and the pickups begin at z = 4.5, so at 5 m/s they meet after
    // about half a second, within the 60 frames.
    rb->SetVelocity(Vector3(0, 0, 5));
    Frames(60);
    EXPECT_EQ(picked, std::vector<std::string>{"Player"});
    ASSERT_FALSE(rootLog->lines.empty());
    EXPECT_EQ(rootLog->lines.front(), "enter Gem");
    EXPECT_FALSE(car->activeInHierarchy());
    Frames(10);
    EXPECT_EQ(scene->FindWithTag("Gem"), nullptr) << "the pickup destroyed itself";
}

TEST_F(PhysicsWorldTest, RaycastsSeeCollidersAndStaticRaysSkipBodies) {
    GameObject* floor = scene->CreateObject("Floor");
    floor->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
    Ball(Vector3(0, 3, 0));
    Zone(Vector3(0, 6, 0), Vector3(2, 2, 2));
    PhysicsWorld* world = PhysicsWorld::Of(scene);
    RaycastHit hit;
    // Straight down from y = 10 the ray first meets the zone (top 7), then the ball (top 3.5),
    // then the floor (top 0.5). By default triggers are passed through, so the ball is hit after
    // 10 - 3.5 = 6.5 m.
    ASSERT_TRUE(world->Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Ball");
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // The last argument lets triggers count, which makes the zone the nearest hit.
    ASSERT_TRUE(world->Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), 20, hit, true));
    EXPECT_EQ(hit.collider->gameObject()->name, "Zone");
    // Only static solid geometry counts here: neither the trigger nor the ball, which has a body,
    // may stop the ray.
    ASSERT_TRUE(world->RaycastStatic(Vector3(0, 10, 0), Vector3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Floor");
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(world->Raycast(Vector3(0, 10, 0), Vector3(0, 1, 0), 20, hit));
    // Static geometry moved by game code follows from the next step on.
    floor->transform().SetPosition(Vector3(0, -3, 0));
    // The collider takes over the new pose in a step; a ray cast before it may still meet the old
    // one.
    Frames(1);
    ASSERT_TRUE(world->RaycastStatic(Vector3(0, 10, 0), Vector3(0, -1, 0), 20, hit));
    EXPECT_NEAR(hit.point.y, -2.5f, 1e-3f);
    floor->transform().SetLocalScale(Vector3(1, 3, 1));  // a new size rebuilds the shape
    Frames(1);
    ASSERT_TRUE(world->RaycastStatic(Vector3(0, 10, 0), Vector3(0, -1, 0), 20, hit));
    // Scaled by 3 the box is 3 m high, so its top is at -3 + 1.5 = -1.5.
    EXPECT_NEAR(hit.point.y, -1.5f, 1e-3f);
}

// Static geometry deep in a hierarchy follows its top moving, a re-parenting
// and the old top's destruction.
TEST_F(PhysicsWorldTest, StaticGeometryFollowsItsHierarchy) {
    GameObject* town = scene->CreateObject("Town");
    // Two levels below the town, so a change at the top has to reach a collider whose own local
    // transform never changed.
    GameObject* block = scene->CreateObject("Block", scene->CreateObject("Street", town));
    block->AddComponent<BoxCollider>()->size = Vector3(4, 1, 4);
    PhysicsWorld* world = PhysicsWorld::Of(scene);
    RaycastHit hit;
    auto topAt = [&](float x) {
        // A miss gives -100, far from any expected height, so it fails the comparison instead of
        // passing on an old hit point.
        return world->RaycastStatic(Vector3(x, 10, 0), Vector3(0, -1, 0), 20, hit) ? hit.point.y : -100.0f;
    };
    Frames(1);
    EXPECT_NEAR(topAt(0), 0.5f, 1e-3f);
    town->transform().SetPosition(Vector3(0, 2, 0));
    Frames(1);
    EXPECT_NEAR(topAt(0), 2.5f, 1e-3f) << "the town's top moved";
    GameObject* park = scene->CreateObject("Park");
    park->transform().SetPosition(Vector3(30, 0, 0));
    // With false the block keeps its local position, which is zero, and so lands at the park's x =
    // 30 instead of staying at the town.
    block->SetParent(park, false);
    // The block is no longer below the town and must survive this; the rays that follow would miss
    // otherwise.
    GameObject::Destroy(town);
    Frames(2);
    EXPECT_NEAR(topAt(30), 0.5f, 1e-3f) << "moved with its new parent";
    park->transform().SetPosition(Vector3(30, -1, 0));
    Frames(1);
    EXPECT_NEAR(topAt(30), -0.5f, 1e-3f) << "follows the new top";
}

TEST_F(PhysicsWorldTest, ChangedColliderFieldsTakeEffectOnTheNextStep) {
    GameObject* floor = scene->CreateObject("Floor");
    auto* box = floor->AddComponent<BoxCollider>();
    box->size = Vector3(20, 1, 20);
    Rigidbody* ball = Ball(Vector3(0, 3, 0));
    ball->useGravity = true;
    Frames(120);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.1f);
    // Only the field is written, with no call to tell the world. The top goes from 0.5 to 1.5, and
    // the resting ball from 1 to 2.
    box->size = Vector3(20, 3, 20);
    Frames(120);
    EXPECT_NEAR(ball->transform().position().y, 2.0f, 0.1f) << "the taller box lifted it";
    box->isTrigger = true;
    Frames(60);
    EXPECT_LT(ball->transform().position().y, 0.0f) << "a trigger holds nothing up";
    // A mesh whose geometry changes (version bumped) is rebuilt as well.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-50, -20, -50}, {50, -20, -50}, {50, -20, 50}, {-50, -20, 50}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    GameObject* road = scene->CreateObject("Road");
    road->AddComponent<MeshCollider>()->sharedMesh = mesh;
    Frames(1);
    RaycastHit hit;
    // The ray starts inside the floor's box, which is a trigger by now and is ignored, so the road
    // is the first thing it meets.
    ASSERT_TRUE(PhysicsWorld::Of(scene)->RaycastStatic(Vector3(5, 0, 5), Vector3(0, -1, 0), 100, hit));
    EXPECT_NEAR(hit.point.y, -20.0f, 1e-3f);
    // The vertices change inside the same Mesh object, so the pointer held by the collider looks
    // unchanged and the version is what reveals the edit.
    for (auto& v : mesh->vertices) v.y = -10;
    mesh->version++;
    Frames(1);
    ASSERT_TRUE(PhysicsWorld::Of(scene)->RaycastStatic(Vector3(5, 0, 5), Vector3(0, -1, 0), 100, hit));
    EXPECT_NEAR(hit.point.y, -10.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, AMeshColliderWithoutTrianglesTakesTheMeshShownOnItsObject) {
    auto floorAt = [](float y) {
        auto m = std::make_shared<Mesh>();
        m->vertices = {{-50, y, -50}, {50, y, -50}, {50, y, 50}, {-50, y, 50}};
        m->indices = {0, 2, 1, 0, 3, 2};
        return m;
    };
    GameObject* road = scene->CreateObject("Road");
    auto* shown = road->AddComponent<MeshFilter>();
    shown->mesh = floorAt(-20);
    // Neither SetTriangles nor sharedMesh is used, which leaves the MeshFilter on the same object
    // as the source of the geometry.
    road->AddComponent<MeshCollider>();
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::Of(scene)->RaycastStatic(Vector3(5, 0, 5), Vector3(0, -1, 0), 100, hit));
    EXPECT_NEAR(hit.point.y, -20.0f, 1e-3f);
    // The opposite of an edit in place: a different Mesh object whose version was never raised, so
    // the swap itself has to be noticed.
    shown->mesh = floorAt(-10);  // a re-bent strip swaps in a new mesh
    Frames(1);
    ASSERT_TRUE(PhysicsWorld::Of(scene)->RaycastStatic(Vector3(5, 0, 5), Vector3(0, -1, 0), 100, hit));
    EXPECT_NEAR(hit.point.y, -10.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ZeroTimeScaleStopsEverything) {
    Rigidbody* ball = Ball(Vector3(0, 10, 0));
    ball->useGravity = true;
    Frames(10);
    Vector3 p = ball->transform().position();
    Time::timeScale = 0;
    Frames(60);
    // Compared exactly, as not even a tiny step may be simulated while time stands still.
    EXPECT_EQ(ball->transform().position(), p);
    // The scale is global, not part of the scene, so it has to be put back for the ball to fall
    // again and for whatever runs next.
    Time::timeScale = 1;
    Frames(10);
    EXPECT_LT(ball->transform().position().y, p.y);
}

TEST_F(PhysicsWorldTest, BrokenMeshColliderSaysWhatIsWrong) {
    LogCapture log;
    GameObject* o = scene->CreateObject("Road");
    // Two vertices allow the indices 0 and 1 only; the 5 would read past the end of the list.
    o->AddComponent<MeshCollider>()->SetTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1, 5});
    Frames(1);
    EXPECT_TRUE(log.Contains("MeshCollider on Road: triangle index 5 is past the 2 vertices", LogLevel::Error));
    // The faulty mesh is kept out of the simulation altogether, not added without its bad
    // triangle.
    EXPECT_FALSE(o->GetComponent<MeshCollider>()->inWorld());
}

}  // namespace

namespace {

TEST_F(PhysicsWorldTest, LeavingOneZoneIntoTheNextReportsTheExitFirst) {
    // A gap narrower than one step's travel: the ball leaves A and enters B
    // in the same step.
    Zone(Vector3(0, 0, 0), Vector3(4, 4, 4), "A");
    // A ends at z = 2 and B begins at 2.3. At 30 m/s the ball, 0.1 in radius, moves 0.5 m a step:
    // at 2.0 it still touches A, at 2.5 it touches only B.
    Zone(Vector3(0, 0, 4.3f), Vector3(4, 4, 4), "B");
    Rigidbody* ball = Ball(Vector3(0, 0, 1), "Player", 0.1f);
    auto* log = ball->gameObject()->AddComponent<EventLog>();
    // Lets the ball enter A while at rest, so that line is logged before the crossing begins.
    Frames(2);
    ball->SetVelocity(Vector3(0, 0, 30));
    Frames(5);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
}

TEST_F(PhysicsWorldTest, KinematicBodyFollowsItsTransformAndPushes) {
    GameObject* pusher = scene->CreateObject("Barrier");
    pusher->transform().SetPosition(Vector3(-3, 0, 0));
    auto* rb = pusher->AddComponent<Rigidbody>();
    // Moved only by its transform: neither gravity nor the weight of the ball may shift it.
    rb->isKinematic = true;
    pusher->AddComponent<BoxCollider>()->size = Vector3(1, 2, 2);
    Rigidbody* ball = Ball(Vector3(0, 0, 0));
    for (int f = 0; f < 60; ++f) {
        // 60 steps of 0.1 m lead from -3 to 3. The front face ends at 3.5, so a ball that was
        // pushed must be beyond 3.2.
        pusher->transform().Translate(Vector3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-3f) << "physics leaves a kinematic pose alone";
    EXPECT_GT(ball->transform().position().x, 3.2f) << "pushed along";
    rb->isKinematic = false;  // let go: now gravity has it
    Frames(30);
    EXPECT_LT(pusher->transform().position().y, -1.0f);
    // The speed gained in the fall must not carry on; the new position has to hold for 30 frames.
    rb->isKinematic = true;  // caught again: it stays where it is put
    pusher->transform().SetPosition(Vector3(0, 10, 0));
    Frames(30);
    EXPECT_NEAR(pusher->transform().position().y, 10.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, SameInputsGiveTheSameRun) {
    auto run = [this] {
        // Both runs must start from the same state, without bodies or contacts left from the one
        // before. The `scene` member is renewed too, because Ball creates its objects through it.
        SceneManager::LoadSceneNow("Physics");  // a fresh scene and world
        scene = SceneManager::GetActiveScene();
        GameObject* floor = scene->CreateObject("Floor");
        floor->AddComponent<BoxCollider>()->size = Vector3(400, 1, 400);
        std::vector<Rigidbody*> balls;
        for (int i = 0; i < 5; ++i) {
            // Spaced 0.7 m apart but 1 m wide, the balls can touch each other as they land, so the
            // comparison covers contacts between bodies as well as with the floor.
            Rigidbody* ball = Ball(Vector3(static_cast<float>(i) * 0.7f, 2.0f + static_cast<float>(i), 0));
            ball->useGravity = true;
            ball->SetVelocity(Vector3(0.3f, 0, 1));
            ball->SetAngularVelocity(Vector3(0, 2, 0));
            balls.push_back(ball);
        }
        Frames(240);
        std::vector<Vector3> at;
        // Positions are copied out, since the bodies themselves do not outlive the next scene
        // load.
        for (auto* b : balls) at.push_back(b->transform().position());
        return at;
    };
    std::vector<Vector3> first = run(), second = run();
    ASSERT_EQ(first.size(), second.size());
    // Exact equality, no tolerance: the smallest difference would grow with every further contact.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "ball " << i;
}

}  // namespace

namespace {

// Counts the steps it is called for, which shows whether a service added during a step takes part
// afterwards.
struct LateService : SceneService {
    int afterSteps = 0;
    void AfterFixedUpdate() override { ++afterSteps; }
};

TEST_F(PhysicsWorldTest, TriggerOnABodyIgnoresItsOwnBodyAndHandlersMayAddServices) {
    GameObject* car = scene->CreateObject("Car");
    car->tag = "Player";
    auto* rb = car->AddComponent<Rigidbody>();
    rb->useGravity = false;
    car->AddComponent<BoxCollider>()->size = Vector3(2, 1, 4);
    GameObject* sensor = scene->CreateObject("Sensor", car);
    sensor->transform().SetLocalPosition(Vector3(0, 0, 4));
    auto* box = sensor->AddComponent<BoxCollider>();
    // Centred 4 m ahead and 6 m long, it spans z from 1 to 7 and overlaps the car's box, which
    // ends at 2. That overlap must never be reported.
    box->size = Vector3(2, 1, 6);  // reaches back into the car
    box->isTrigger = true;
    auto* log = sensor->AddComponent<EventLog>();
    // Its near side is at 11.5, so the sensor's front, starting at 7 and moving at 6 m/s, reaches
    // it after 0.75 s.
    Rigidbody* ahead = Ball(Vector3(0, 0, 12), "Traffic");
    LateService* added = nullptr;
    log->onEnter = [&](Collider&) {
        // Adds to the scene's services while the step is still delivering events, so the list may
        // grow in the middle of its use. The check keeps it to one service.
        if (!added) added = scene->AddService<LateService>();  // the first tween of a scene does this
    };
    rb->SetVelocity(Vector3(0, 0, 6));
    Frames(60);
    EXPECT_EQ(log->lines, std::vector<std::string>{"enter Traffic"}) << "the sensor rides along, never sees its own car";
    // Starting 4 m ahead and carried 6 m by the car, the sensor ends near z = 10; left behind, it
    // would still be at 4.
    EXPECT_GT(sensor->transform().position().z, 9.0f);
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->afterSteps, 0);
    (void)ahead;
}

}  // namespace
