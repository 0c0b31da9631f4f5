/*
 * Keeps a Bullet world matched to the scene's colliders and bodies, steps it, and turns contacts
 * into events. Enlist queues a component and Flush gives it Bullet objects: solid colliders under
 * a body become children of its compound shape, the others get an object of their own in
 * m_statics. A step goes in fixed order: Flush, copy changed Transforms and fields into Bullet,
 * simulate, copy moved bodies back, compare contact pairs with the previous step. Events wait for
 * AfterFixedUpdate and name colliders by id, so one that has left is simply not found.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace {
// Collision groups: static geometry never meets static geometry or triggers,
// triggers never meet each other, so a map full of zones costs nothing until
// something moves into one.
constexpr int kDynamic = 1, kStatic = 2, kKinematic = 4, kTrigger = 8;
// Bullet pairs two objects when each one's group is in the other's mask, so these tables must
// agree in both directions. Static against trigger fails because kMaskStatic (1) & kTrigger (8) is
// 0; two kinematic bodies fail because 9 & 4 is 0.
constexpr int kMaskDynamic = kDynamic | kStatic | kKinematic | kTrigger;
constexpr int kMaskStatic = kDynamic;
constexpr int kMaskKinematic = kDynamic | kTrigger;
constexpr int kMaskTrigger = kDynamic | kKinematic;
// Bullet keeps points a little apart as well; these count as touching.
constexpr float kTouch = 0.005f;
// userIndex of Bullet objects: which of ours it is.
constexpr int kOwnCollider = 0, kBody = 1;

// Hashes the address and version of the Transform and of each ancestor, so moving a parent or
// hanging the object under another one changes the result as well. The value is only good for an
// equality test against an earlier one.
uint64_t PoseSignature(const Transform& t) {
    uint64_t h = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->parent()) {
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
        h = (h ^ p->version()) * 1099511628211ull;
    }
    return h;
}

// Finds the nearest active body on the collider's object or above it. A disabled body is passed
// over, so an outer body, or none at all, takes its colliders.
Rigidbody* Resolve(Collider* c) {
    for (GameObject* o = c->gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// World pose of a collider's shape (its centre offset scaled with the object).
void ColliderPose(Collider* c, Vector3& pos, Quaternion& rot) {
    const Transform& t = c->transform();
    pos = c->center == Vector3(0) ? t.position() : t.TransformPoint(c->center);
    rot = t.rotation();
}
}  // namespace

// A ray against a box, exactly (slab test in the box's frame). Bullet's own
// ray test treats a box as a general convex shape and converges to within a
// tolerance; on a box hundreds of metres wide (the ground, a road) the wheel
// contacts jitter by centimetres, which rocks a car and pulls it off a
// straight line. A ray that starts inside hits at once, on the nearest face.
static bool RayBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to, float& fraction,
            btVector3& normal) {
    const btTransform inv = pose.inverse();
    // In the box's frame the ray is a + t * d with t from 0 to 1, and the box spans -h to h on
    // each axis.
    const btVector3 a = inv(from), d = inv(to) - a;
    const btVector3 h = box.getHalfExtentsWithMargin();
    // Starting at 0 and 1 limits the test to the segment. A box behind the start pulls leave below
    // 0 and a box past the end pushes enter above 1; both are misses.
    float enter = 0, leave = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so dividing by d would blow up. It either
        // stays between them the whole way or misses the box.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        // Where the ray crosses the two faces of this axis. With h = 1, a = 3 and d = -4 this
        // gives t0 = 1 and t1 = 0.5; swapped, the ray enters at 0.5 through the positive face, so
        // s becomes 1.
        float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        float s = -1;  // the face the ray enters through, in this axis
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The last slab to be entered decides the face that is hit. If no slab is entered after
        // the start, axis stays -1 and the start is inside the box or on its surface.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    btVector3 n(0, 0, 0);
    if (axis >= 0) {
        n[axis] = sign;
    } else {  // inside: the face nearest to the start
        // The fraction stays 0 here and only the normal is chosen. With h = 1 and a = 0.8 on an
        // axis, the gaps are 0.2 to the positive face and 1.8 to the negative one.
        float best = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i)
            for (float s : {-1.0f, 1.0f}) {
                float gap = h[i] - s * a[i];
                if (gap < best) {
                    best = gap;
                    n = btVector3(0, 0, 0);
                    n[i] = s;
                }
            }
    }
    fraction = enter;
    normal = pose.getBasis() * n;
    return true;
}

// Member order matters: the world holds pointers to config, dispatcher, broadphase and solver, so
// it has to be built after them and destroyed before them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDbvt staticTree;  // static, non-trigger colliders, for wheel rays
    std::unordered_map<uint32_t, Collider*> byId;
    std::vector<Rigidbody*> dirtyBodies;

    // Collects the nearest hit over the tree leaves whose bounds the ray crosses. Leaves may come
    // in any order, since a hit is kept only if its fraction is below best. The caller starts with
    // a fresh object, because best and hit carry over from one leaf to the next.
    struct StaticRay : btDbvt::ICollide {
        btVector3 from, to;
        btTransform fromT, toT;
        float best = 1.0f;
        btVector3 point, normal;
        Collider* hit = nullptr;
        void Process(const btDbvtNode* leaf) override {
            auto* c = static_cast<Collider*>(leaf->data);
            btCollisionObject* obj = OwnObject(c);
            if (obj->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                float f;
                btVector3 n;
                if (RayBox(*static_cast<const btBoxShape*>(obj->getCollisionShape()), obj->getWorldTransform(), from, to,
                           f, n) &&
                    f < best) {
                    best = f;
                    point = from.lerp(to, f);
                    normal = n;
                    hit = c;
                }
                return;
            }
            if (auto* terrain = dynamic_cast<TerrainCollider*>(c)) {
                // Straight against the grid: a wheel's ray crosses a cell or two.
                const btTransform inv = obj->getWorldTransform().inverse();
                const btVector3 lf = inv * from, lt = inv * to;
                // The pose from ColliderPose already contains the centre offset, so it is added
                // back to the local points before the terrain gets them.
                const Vector3 shift = terrain->center;
                float f;
                Vector3 n;
                bool tooLong = false;
                if (terrain->RayLocal(Vector3(lf.x(), lf.y(), lf.z()) + shift, Vector3(lt.x(), lt.y(), lt.z()) + shift, f, n,
                                      tooLong)) {
                    if (f < best) {
                        best = f;
                        point = from.lerp(to, f);
                        normal = obj->getWorldTransform().getBasis() * btVector3(n.x, n.y, n.z);
                        hit = c;
                    }
                    return;
                }
                // A plain miss is final. Only a ray that RayLocal reports as too long goes on to
                // Bullet's general test below.
                if (!tooLong) return;
            }
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            // Starting from the best fraction so far lets Bullet drop anything farther away than a
            // hit already found.
            cb.m_closestHitFraction = best;
            btCollisionWorld::rayTestSingle(fromT, toT, obj, obj->getCollisionShape(), obj->getWorldTransform(), cb);
            if (cb.hasHit() && cb.m_closestHitFraction < best) {
                best = cb.m_closestHitFraction;
                point = cb.m_hitPointWorld;
                normal = cb.m_hitNormalWorld;
                hit = c;
            }
        }
    };

    // Fills in both forms of the ray, since the tree and RayBox take points while Bullet's
    // single-object test takes transforms. An empty tree has no root to walk and counts as a miss.
    bool CastStatic(const btVector3& from, const btVector3& to, StaticRay& ray) {
        ray.from = from;
        ray.to = to;
        ray.fromT.setIdentity();
        ray.fromT.setOrigin(from);
        ray.toT.setIdentity();
        ray.toT.setOrigin(to);
        if (!staticTree.m_root) return false;
        btDbvt::rayTest(staticTree.m_root, from, to, ray);
        return ray.hit != nullptr;
    }

    // Lets Bullet vehicles cast their wheel rays through the static tree, so wheels do not see
    // triggers or colliders that belong to a body. The pointer handed back is the hit collider's
    // own Bullet object; null means the wheel is in the air.
    struct VehicleRays : btVehicleRaycaster {
        Impl* impl = nullptr;
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            StaticRay ray;
            if (!impl->CastStatic(from, to, ray)) return nullptr;
            result.m_hitPointInWorld = ray.point;
            result.m_hitNormalInWorld = ray.normal.normalized();
            result.m_distFraction = ray.best;
            return OwnObject(ray.hit);
        }
    } vehicleRays;

    Impl() {
        vehicleRays.impl = this;
        world.setGravity(btVector3(0, 0, 0));  // each body gets its own
        // Bounds of what sleeps or stands still stay as they are: the map's
        // thousands of static boxes would otherwise be refitted every step.
        // Static colliders the game moves are refitted where they move.
        world.setForceUpdateAllAabbs(false);
    }
};

// Null for a solid collider that is part of a body: it has a child shape in the compound and no
// object of its own.
btRigidBody* PhysicsWorld::OwnObject(Collider* c) { return c->m_object.get(); }

// Bodies resting on geometry that moves or goes sleep through the change
// unless woken.
static void WakeAround(btBroadphaseInterface& broadphase, const btCollisionObject* obj) {
    // Activates the movable bodies whose bounds overlap the object's bounds, padded by 0.1 on
    // every side. The bounds come from the object's present shape and pose, so the call has to
    // come before either is taken away.
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!o->isStaticOrKinematicObject()) o->activate();
            return true;
        }
    } waker;
    btVector3 lo, hi;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
    btVector3 pad(0.1f, 0.1f, 0.1f);
    broadphase.aabbTest(lo - pad, hi + pad, waker);
}

PhysicsWorld::PhysicsWorld() : m(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Bodies still listed belong to components that outlive us (should not
    // happen: scenes free their objects first); take them out cleanly.
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_body) m->world.removeRigidBody(rb->m_body.get());
        rb->m_inWorld = false;
        rb->m_world = nullptr;
    }
    for (Collider* c : m_statics) {
        // The Bullet objects are owned by the components while this world still points at them, so
        // they have to come out before the world is destroyed.
        if (c->m_object) m->world.removeRigidBody(c->m_object.get());
        c->m_world = nullptr;
        c->m_id = 0;
    }
}

// Creates the scene's physics world on first use. Find is the variant that leaves a scene without
// one as it is and also accepts a null scene.
PhysicsWorld* PhysicsWorld::Of(Scene* scene) {
    if (auto* w = scene->GetService<PhysicsWorld>()) return w;
    return scene->AddService<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find(const Scene* scene) { return scene ? scene->GetService<PhysicsWorld>() : nullptr; }

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return m->world; }
btVehicleRaycaster* PhysicsWorld::staticVehicleRaycaster() { return &m->vehicleRays; }

void PhysicsWorld::SetGravity(const Vector3& g) { m_gravity = g; }

// Ids work as weak references: Detach erases them and Attach hands out the next number, so a
// stored id of a collider that left gives null even if the same collider has since come back under
// a new one.
Collider* PhysicsWorld::FindCollider(uint32_t id) const {
    auto it = m->byId.find(id);
    return it == m->byId.end() ? nullptr : it->second;
}

// Adding the same listener twice has no effect. One added during a step's loop is reached by that
// loop, which reads the size again on every turn.
void PhysicsWorld::AddStepListener(PhysicsStepListener* l) {
    if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end()) m_listeners.push_back(l);
}

void PhysicsWorld::RemoveStepListener(PhysicsStepListener* l) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), l);
    // Erasing here would shift the later entries under a running loop and make it skip one, so the
    // slot is only emptied.
    if (it != m_listeners.end()) *it = nullptr;  // compacted after the step's loop
}

// --- membership -----------------------------------------------------------

void PhysicsWorld::Enlist(Collider* c) {
    c->m_world = this;
    // A collider that is queued or already has an id is left alone, so repeated calls do no harm.
    // Bullet learns of a new one at the next Flush.
    if (c->m_pending || c->m_id != 0) return;
    c->m_pending = true;
    m_pendingColliders.push_back(c);
}

void PhysicsWorld::Withdraw(Collider* c) {
    // Covers both states: a collider still waiting in the queue is struck from it, and a live one
    // is taken out of the world at once.
    if (c->m_pending) {
        c->m_pending = false;
        m_pendingColliders.erase(std::remove(m_pendingColliders.begin(), m_pendingColliders.end(), c),
                                 m_pendingColliders.end());
    }
    if (c->m_id != 0) Detach(c);
}

void PhysicsWorld::Enlist(Rigidbody* rb) {
    rb->m_world = this;
    if (rb->m_pending || rb->m_inWorld) return;
    rb->m_pending = true;
    m_pendingBodies.push_back(rb);
}

void PhysicsWorld::Withdraw(Rigidbody* rb) {
    if (rb->m_pending) {
        rb->m_pending = false;
        m_pendingBodies.erase(std::remove(m_pendingBodies.begin(), m_pendingBodies.end(), rb), m_pendingBodies.end());
    }
    m->dirtyBodies.erase(std::remove(m->dirtyBodies.begin(), m->dirtyBodies.end(), rb), m->dirtyBodies.end());
    // Leaving the world first clears m_inWorld, so the Detach calls below do not rebuild the
    // compound once for each collider.
    if (rb->m_inWorld) RemoveBodyFromWorld(rb);
    // Its colliders look for a new home: an outer body, or static geometry.
    std::vector<Collider*> orphans = rb->m_colliders;
    // Triggers riding on the body are kept in m_statics, not in its collider list. All of them are
    // gathered into a separate vector first, because Detach erases from both lists.
    for (Collider* c : m_statics)
        if (c->m_rb == rb) orphans.push_back(c);
    for (Collider* c : orphans) {
        Detach(c);
        if (c->isActiveAndEnabled()) Enlist(c);
    }
    rb->m_colliders.clear();
    // The compound holds bare pointers to shapes that Detach has just freed, so no child may stay
    // in it.
    if (rb->m_compound)
        while (rb->m_compound->getNumChildShapes() > 0)
            rb->m_compound->removeChildShapeByIndex(rb->m_compound->getNumChildShapes() - 1);
}

// Makes the Bullet body with an empty compound and stand-by mass and inertia. RebuildShape fills
// the compound later, and ApplyFields sets the real mass before the first step.
void PhysicsWorld::EnsureBody(Rigidbody* rb) {
    if (rb->m_body) return;
    rb->m_compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rb->m_compound.get(), btVector3(1, 1, 1));
    rb->m_body = std::make_unique<btRigidBody>(info);
    rb->m_body->setUserPointer(rb);
    rb->m_body->setUserIndex(kBody);
    // Without this flag, adding the body to the world would overwrite its gravity with the
    // world's, which is zero. RebuildShape takes bodies out and puts them back without setting
    // gravity again, so they would stop falling.
    rb->m_body->setFlags(rb->m_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
}

// The order matters: bodies exist before the colliders attach, so the colliders find them, and a
// new body enters the world only when its colliders are listed, so its compound is built once.
// Bodies that were already in the world and gained colliders are rebuilt last.
void PhysicsWorld::Flush() {
    if (m_pendingBodies.empty() && m_pendingColliders.empty() && m->dirtyBodies.empty()) return;
    // The queue is moved out first, so anything enlisted while the loop runs goes into a fresh
    // list instead of the one being walked.
    auto bodies = std::move(m_pendingBodies);
    m_pendingBodies.clear();
    for (Rigidbody* rb : bodies) {
        rb->m_pending = false;
        if (!rb->isActiveAndEnabled()) continue;
        EnsureBody(rb);
        // Colliders already in the world below it now belong to it.
        for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
            if (c->m_id != 0 && c->m_rb != rb && Resolve(c) == rb) {
                // The queued collider is attached further down in this same Flush, now under the
                // new body.
                Detach(c);
                Enlist(c);
            }
    }
    auto colliders = std::move(m_pendingColliders);
    m_pendingColliders.clear();
    for (Collider* c : colliders) {
        c->m_pending = false;
        if (c->isActiveAndEnabled()) Attach(c);
    }
    for (Rigidbody* rb : bodies)
        if (rb->isActiveAndEnabled() && !rb->m_inWorld) {
            // RebuildShape, called from AddBodyToWorld, clears this flag again, so the dirty loop
            // below passes over the body instead of building its shape a second time.
            rb->m_shapeDirty = true;
            AddBodyToWorld(rb);
        }
    auto dirty = std::move(m->dirtyBodies);
    m->dirtyBodies.clear();
    // A body that is not in the world drops off the list but keeps its dirty flag. That is why
    // Attach checks the list as well as the flag before it adds a body.
    for (Rigidbody* rb : dirty)
        if (rb->m_shapeDirty && rb->m_inWorld) RebuildShape(rb);
}

void PhysicsWorld::Attach(Collider* c) {
    Rigidbody* rb = Resolve(c);
    // Only the size of the scale counts: a mirrored object with scale (-2, 1, 1) gets the same
    // shape as one with (2, 1, 1).
    Vector3 scale = glm::abs(c->transform().lossyScale());
    c->m_builtTrigger = c->isTrigger;
    c->m_builtCenter = c->center;
    c->m_shape = c->CreateShape(scale);
    // The id is still 0 and the collider is in neither m_statics nor a body's list, so it stays
    // out of the world until it is enlisted again.
    if (!c->m_shape) return;  // the collider said what is wrong
    c->m_shapeScale = scale;
    c->m_id = m_nextId++;
    m->byId[c->m_id] = c;
    c->m_rb = rb;
    // Solid colliders of a body stop here: they only join its list, and RebuildShape places them
    // later. Triggers go on to get an object of their own even under a body, since a compound has
    // a single contact response for all its children.
    if (rb && !c->isTrigger) {
        EnsureBody(rb);
        rb->m_colliders.push_back(c);
        if (!rb->m_shapeDirty) {
            rb->m_shapeDirty = true;
            m->dirtyBodies.push_back(rb);
        } else if (std::find(m->dirtyBodies.begin(), m->dirtyBodies.end(), rb) == m->dirtyBodies.end()) {
            m->dirtyBodies.push_back(rb);
        }
        return;
    }
    Vector3 pos;
    Quaternion rot;
    ColliderPose(c, pos, rot);
    // A mass of zero makes the object static in Bullet.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c->m_shape.get());
    info.m_friction = c->friction;
    info.m_restitution = c->bounciness;
    c->m_object = std::make_unique<btRigidBody>(info);
    btRigidBody* obj = c->m_object.get();
    obj->setWorldTransform(ToBt(pos, rot));
    obj->setUserPointer(c);
    obj->setUserIndex(kOwnCollider);
    int group = kStatic, mask = kMaskStatic;
    if (c->isTrigger) {
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        group = kTrigger;
        mask = kMaskTrigger;
    }
    if (rb) {
        // A trigger riding on a body: moved by us after every step.
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        obj->setActivationState(DISABLE_DEACTIVATION);
        // Its own body is always inside it: not worth a test or an event.
        if (rb->m_body) obj->setIgnoreCollisionCheck(rb->m_body.get(), true);
        Vector3 bp = rb->transform().position();
        Quaternion br = rb->transform().rotation();
        // The pose relative to the body is fixed at this moment. SyncAfterStep puts the trigger
        // back at this offset from wherever the body has gone.
        c->m_localRot = glm::inverse(br) * rot;
        c->m_localPos = glm::inverse(br) * (pos - bp);
    }
    m->world.addRigidBody(obj, group, mask);
    if (!c->isTrigger && !rb) {
        // The tree leaf points back to the collider, which is how StaticRay gets from a crossed
        // box to the thing it hit. Triggers are left out, so wheels pass through them.
        btVector3 lo, hi;
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
        c->m_treeLeaf = m->staticTree.insert(btDbvtVolume::FromMM(lo, hi), c);
    }
    // The signature matches the pose just used, and the null root makes the next SyncBeforeStep
    // look at the collider once and note its top Transform.
    c->m_poseSig = PoseSignature(c->transform());
    c->m_poseRoot = nullptr;
    m_statics.push_back(c);
}

// Undoes Attach on either route and may be called for a collider that is not attached. Its id goes
// first, so events still queued for it find nothing.
void PhysicsWorld::Detach(Collider* c) {
    if (c->m_id != 0) m->byId.erase(c->m_id);
    c->m_id = 0;
    Rigidbody* rb = c->m_rb;
    c->m_rb = nullptr;
    if (c->m_object) {
        // Must come before the removal, while the object still has the shape and pose that tell
        // which bodies may have rested on it.
        WakeAround(m->broadphase, c->m_object.get());
        m->world.removeRigidBody(c->m_object.get());
        if (c->m_treeLeaf) m->staticTree.remove(static_cast<btDbvtNode*>(c->m_treeLeaf));
        c->m_treeLeaf = nullptr;
        m_statics.erase(std::remove(m_statics.begin(), m_statics.end(), c), m_statics.end());
        c->m_object.reset();
    } else if (rb) {
        auto& list = rb->m_colliders;
        auto it = std::find(list.begin(), list.end(), c);
        if (it != list.end()) {
            list.erase(it);
            // Rebuilding now takes the shape out of the compound before it is freed at the end.
            // The collider has to be off the list by then, or it would be added straight back.
            if (rb->m_inWorld) RebuildShape(rb);
        }
    }
    c->m_child = -1;
    c->m_shape.reset();
}

// Fills the compound again from the body's collider list and puts the body at its Transform.
// Children are added in list order, so a child's index is also its index in m_colliders;
// ColliderOf depends on that.
void PhysicsWorld::RebuildShape(Rigidbody* rb) {
    btCompoundShape* comp = rb->m_compound.get();
    while (comp->getNumChildShapes() > 0) comp->removeChildShapeByIndex(comp->getNumChildShapes() - 1);
    Vector3 bp = rb->transform().position();
    Quaternion br = rb->transform().rotation();
    Quaternion inv = glm::inverse(br);
    rb->m_appliedCom = rb->centerOfMass;
    for (size_t i = 0; i < rb->m_colliders.size(); ++i) {
        Collider* c = rb->m_colliders[i];
        Vector3 pos;
        Quaternion rot;
        ColliderPose(c, pos, rot);
        c->m_localPos = inv * (pos - bp);
        c->m_localRot = inv * rot;
        // Bullet takes a body's origin as its centre of mass, so children are shifted the other
        // way. With centerOfMass (0, -0.5, 0), a collider at local (0, 1, 0) becomes a child at
        // (0, 1.5, 0), and the body's origin goes 0.5 below the object's.
        comp->addChildShape(ToBt(c->m_localPos - rb->centerOfMass, c->m_localRot), c->m_shape.get());
        c->m_child = static_cast<int>(i);
    }
    btRigidBody* b = rb->m_body.get();
    // Going out and back in drops the contacts and pairs of the old shape, whose child indices may
    // no longer fit, and gives the body new bounds.
    if (rb->m_inWorld) m->world.removeRigidBody(b);
    b->setCollisionShape(comp);
    if (!rb->m_colliders.empty()) {
        // A Bullet body has one friction and one restitution, so the first collider in the list
        // sets them for the whole body.
        b->setFriction(rb->m_colliders[0]->friction);
        b->setRestitution(rb->m_colliders[0]->bounciness);
    }
    rb->m_appliedMass = -1;  // mass properties follow the new shape
    rb->m_shapeDirty = false;
    b->setWorldTransform(ToBt(bp + br * rb->centerOfMass, br));
    b->setInterpolationWorldTransform(b->getWorldTransform());
    if (rb->m_inWorld) {
        bool kin = rb->m_appliedKinematic;
        m->world.addRigidBody(b, kin ? kKinematic : kDynamic, kin ? kMaskKinematic : kMaskDynamic);
        if (!kin) b->activate();
    }
}

void PhysicsWorld::AddBodyToWorld(Rigidbody* rb) {
    EnsureBody(rb);
    btRigidBody* b = rb->m_body.get();
    rb->m_appliedKinematic = rb->isKinematic;
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb->isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    // A plain setActivationState is ignored once a body is in DISABLE_DEACTIVATION; forcing it
    // lets a body that was kinematic or kept awake become able to sleep again.
    b->forceActivationState(rb->isKinematic || rb->neverSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Has to be set before RebuildShape, which puts the body into the Bullet world only if this is
    // true.
    rb->m_inWorld = true;
    m_bodies.push_back(rb);
    RebuildShape(rb);  // also adds it to the Bullet world
    rb->m_gravityApplied = false;
    // Velocities stored while the body was out of the world are used once and then cleared.
    b->setLinearVelocity(ToBt(rb->m_pendingVelocity));
    b->setAngularVelocity(ToBt(rb->m_pendingAngular));
    rb->m_pendingVelocity = rb->m_pendingAngular = Vector3(0);
    b->clearForces();
    rb->m_poseSig = PoseSignature(rb->transform());
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody* rb) {
    m->world.removeRigidBody(rb->m_body.get());
    rb->m_inWorld = false;
    // Shown again it starts at rest where its Transform then is.
    rb->m_pendingVelocity = rb->m_pendingAngular = Vector3(0);
    m_bodies.erase(std::remove(m_bodies.begin(), m_bodies.end(), rb), m_bodies.end());
}

// Carries the Transform's pose into Bullet. The applied centre of mass is used, not the field,
// because the compound was built around the applied one.
void PhysicsWorld::SyncPoseNow(Rigidbody* rb) {
    if (!rb->m_inWorld) return;
    btRigidBody* b = rb->m_body.get();
    Vector3 p = rb->transform().position();
    Quaternion q = rb->transform().rotation();
    b->setWorldTransform(ToBt(p + q * rb->m_appliedCom, q));
    // A kinematic body keeps its previous pose as the interpolation pose:
    // Bullet turns the difference into the velocity it pushes others with.
    if (!rb->m_appliedKinematic) b->setInterpolationWorldTransform(b->getWorldTransform());
    // The world does not refit every object's bounds by itself, so a moved one is refitted here;
    // otherwise queries could still look for it at the old place.
    m->world.updateSingleAabb(b);
    b->activate();
    rb->m_poseSig = PoseSignature(rb->transform());
}

// --- stepping ---------------------------------------------------------------

void PhysicsWorld::ApplyFields(Rigidbody* rb, btDiscreteDynamicsWorld& world, const Vector3& worldGravity) {
    btRigidBody* b = rb->m_body.get();
    const bool kin = rb->isKinematic;
    const bool kinChanged = kin != rb->m_appliedKinematic;
    // Zero means immovable to Bullet, so a dynamic body with a mass of zero or less gets 0.001
    // instead. Since the result is never negative, the -1 that RebuildShape leaves in
    // m_appliedMass is sure to differ and mass properties are set again.
    const float mass = kin ? 0.0f : std::max(rb->mass, 1e-3f);
    if (kinChanged || mass != rb->m_appliedMass) {
        // Bullet decides at add time whether a body is simulated, so a
        // switch between kinematic and dynamic goes out and back in.
        if (kinChanged) world.removeRigidBody(b);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            // An empty compound has no volume to work from. A mass of 2 then gives 0.4 * 2 * 0.25
            // = 0.2 about each axis, the inertia of a solid ball of radius 0.5.
            if (rb->m_compound->getNumChildShapes() > 0)
                rb->m_compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // no shape: a small ball
        }
        b->setMassProps(mass, inertia);
        b->updateInertiaTensor();
        // Zero mass marks a body static in Bullet; ours is kinematic instead.
        int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setCollisionFlags(flags);
        if (kinChanged) {
            b->forceActivationState(kin || rb->neverSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->setInterpolationWorldTransform(b->getWorldTransform());
            world.addRigidBody(b, kin ? kKinematic : kDynamic, kin ? kMaskKinematic : kMaskDynamic);
            rb->m_appliedKinematic = kin;
        }
        rb->m_appliedMass = mass;
        rb->m_gravityApplied = false;  // Bullet keeps gravity as a force
    }
    if (rb->drag != rb->m_appliedDrag || rb->angularDrag != rb->m_appliedAngularDrag) {
        // Bullet reads damping as the share of velocity lost per second, hence the limits of 0 and
        // 1.
        b->setDamping(Mathf::Clamp01(rb->drag), Mathf::Clamp01(rb->angularDrag));
        rb->m_appliedDrag = rb->drag;
        rb->m_appliedAngularDrag = rb->angularDrag;
    }
    Vector3 g = rb->useGravity ? (rb->m_hasGravityOverride ? rb->m_gravityOverride : worldGravity) : Vector3(0);
    // Bullet multiplies gravity by the mass when it is set, so after a mass change the same g must
    // be sent again: at 10 m/s2, going from 1 to 2 kg has to raise the force from 10 to 20 N.
    if (!rb->m_gravityApplied || g != rb->m_appliedGravity) {
        b->setGravity(ToBt(g));
        // The first setting leaves the activation state alone; a later change wakes the body,
        // which would otherwise hang asleep under its old gravity.
        if (rb->m_gravityApplied && !rb->isKinematic) b->activate();
        rb->m_appliedGravity = g;
        rb->m_gravityApplied = true;
    }
}

// Replaces a collider's shape and gives it a new id. A pair it was part of ends without an exit
// event, and if the two still touch after the next step, an enter event comes again. Dirty bodies
// are rebuilt at once, because the Flush of this step has already run.
void PhysicsWorld::Reattach(Collider* c) {
    Detach(c);
    Attach(c);
    auto dirty = std::move(m->dirtyBodies);
    m->dirtyBodies.clear();
    for (Rigidbody* rb : dirty)
        if (rb->m_shapeDirty && rb->m_inWorld) RebuildShape(rb);
}

// Brings Bullet up to date with what the game changed since the last step: first shapes, fields
// and poses of bodies, then shapes and poses of the separate colliders.
void PhysicsWorld::SyncBeforeStep() {
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody* rb = m_bodies[i];
        // Reattach moves the collider to the end of the list or out of it, so the scan starts
        // over. Setting k to the largest value makes the ++k of the loop wrap to 0.
        for (size_t k = 0; k < rb->m_colliders.size(); ++k)
            if (rb->m_colliders[k]->Changed()) {
                Reattach(rb->m_colliders[k]);
                k = static_cast<size_t>(-1);  // the list was rebuilt: look again
            }
        ApplyFields(rb, m->world, m_gravity);
        btRigidBody* b = rb->m_body.get();
        if (rb->centerOfMass != rb->m_appliedCom) RebuildShape(rb);
        if (PoseSignature(rb->transform()) != rb->m_poseSig) SyncPoseNow(rb);
        // Kept for the collision events: by the time contacts are read, the solver has already
        // changed the velocities.
        rb->m_preStepVelocity = FromBt(b->getLinearVelocity());
    }
    // Static boxes come in runs on one object (a block of the town): its
    // pose is looked up once per run. A collider whose hierarchy is as it
    // was and nothing under whose top has moved needs no look at all.
    const bool sameHierarchy = m_staticsEpoch == Transform::hierarchyEpoch;
    m_staticsEpoch = Transform::hierarchyEpoch;
    const Transform* lastPose = nullptr;
    const Transform* lastRoot = nullptr;
    uint64_t lastSig = 0;
    for (size_t i = 0; i < m_statics.size(); ++i) {
        Collider* c = m_statics[i];
        if (c->Changed()) {
            // Reattach erases this slot and appends the collider at the end if its shape could be
            // built. Stepping i back makes the loop visit whatever moved into the slot; at i = 0
            // it wraps and the ++i brings it back to 0.
            Reattach(c);  // leaves this slot to the next one
            --i;
            lastPose = nullptr;
            continue;
        }
        if (c->m_rb) continue;  // rides on a body: placed after the step
        if (sameHierarchy && c->m_poseRoot && c->m_poseRoot->treeVersion() == c->m_rootVersion) continue;
        const Transform& pose = c->transform();
        // Colliders that follow each other on one object share the signature and the top Transform
        // found for the first of them.
        if (&pose != lastPose) {
            lastPose = &pose;
            lastSig = PoseSignature(pose);
            lastRoot = &pose;
            while (Transform* up = lastRoot->parent()) lastRoot = up;
        }
        // Stored even if the pose turns out unchanged: another branch under the same top may have
        // moved, and without the new version the quick test above would fail on every later step.
        c->m_poseRoot = lastRoot;
        c->m_rootVersion = lastRoot->treeVersion();
        uint64_t sig = lastSig;
        if (sig == c->m_poseSig) continue;
        // Differences up to 0.0001 on an axis keep the shape, so rounding in a turning hierarchy
        // does not cause rebuilds. From 1 to 1.00005 only the pose is updated; from 1 to 1.01 the
        // shape is built anew.
        Vector3 scale = glm::abs(c->transform().lossyScale());
        if (glm::any(glm::greaterThan(glm::abs(scale - c->m_shapeScale), Vector3(1e-4f)))) {
            // A new size needs a new shape; it rejoins with a fresh id.
            Reattach(c);
            --i;
            continue;
        }
        c->m_poseSig = sig;
        Vector3 pos;
        Quaternion rot;
        ColliderPose(c, pos, rot);
        btRigidBody* obj = OwnObject(c);
        // Done at the old pose for bodies that rested on the object, and again after the move for
        // those it now touches.
        WakeAround(m->broadphase, obj);
        obj->setWorldTransform(ToBt(pos, rot));
        m->world.updateSingleAabb(obj);
        WakeAround(m->broadphase, obj);
        // Triggers have no leaf. For the others the tree's bounds must follow too, or wheel rays
        // would still look at the old place.
        if (c->m_treeLeaf) {
            btVector3 lo, hi;
            obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
            btDbvtVolume vol = btDbvtVolume::FromMM(lo, hi);
            m->staticTree.update(static_cast<btDbvtNode*>(c->m_treeLeaf), vol);
        }
    }
}

// Writes simulated poses back to the Transforms, then moves the triggers that ride on bodies. The
// bodies come first, but the triggers take their pose from Bullet and do not depend on the
// Transforms.
void PhysicsWorld::SyncAfterStep() {
    for (Rigidbody* rb : m_bodies) {
        btRigidBody* b = rb->m_body.get();
        // Kinematic bodies are led by their Transform, and a sleeping body has not moved, so
        // neither is written back.
        if (rb->m_appliedKinematic || !b->isActive()) continue;
        const btTransform& t = b->getWorldTransform();
        Quaternion q = glm::normalize(FromBt(t.getRotation()));
        // Bullet's origin is the centre of mass; turning the offset and subtracting it gives the
        // object's own position. It is the reverse of the placement in SyncPoseNow.
        Vector3 p = FromBt(t.getOrigin()) - q * rb->m_appliedCom;
        rb->transform().SetPositionAndRotation(p, q);
        // Recorded after the write, so the next SyncBeforeStep does not take the simulation's own
        // movement for one made by the game.
        rb->m_poseSig = PoseSignature(rb->transform());
    }
    for (Collider* c : m_statics) {
        if (!c->m_rb) continue;
        Rigidbody* rb = c->m_rb;
        const btTransform& bt = rb->m_body->getWorldTransform();
        Quaternion br = FromBt(bt.getRotation());
        Vector3 bp = FromBt(bt.getOrigin()) - br * rb->m_appliedCom;
        btRigidBody* obj = OwnObject(c);
        obj->setWorldTransform(ToBt(bp + br * c->m_localPos, br * c->m_localRot));
        m->world.updateSingleAabb(obj);
    }
}

// Maps a Bullet object to our collider. For a body, index is the child in its compound; one out of
// range, such as -1, falls back to the first collider, and a body without colliders gives null.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == kBody) {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        const auto& list = rb->colliders();
        if (list.empty()) return nullptr;
        if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
        return list[static_cast<size_t>(index)];
    }
    return static_cast<Collider*>(o->getUserPointer());
}

// Turns Bullet's contact points into one entry per touching pair and compares the pairs with those
// of the last step to find what began and what ended.
void PhysicsWorld::CollectPairs() {
    struct Found {
        Pair pair;
        Event ev;
    };
    // Kept between calls, so its memory is reused from step to step; it has to be emptied first.
    static thread_local std::vector<Found> found;
    found.clear();
    btCollisionDispatcher& d = m->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* mf = d.getManifoldByIndexInternal(i);
        const int np = mf->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = mf->getBody0();
        const btCollisionObject* o1 = mf->getBody1();
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = mf->getContactPoint(j);
            if (pt.getDistance() > kTouch) continue;
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || c0->m_id == 0 || c1->m_id == 0) continue;
            if (c0->m_rb && c0->m_rb == c1->m_rb) continue;  // parts of one body
            // The lower id becomes a, so a pair has the same key whichever way round Bullet lists
            // it. With c0 = 7 and c1 = 3 the pair is (3, 7), and normal, point and velocities are
            // swapped to match. The point lies on a's surface in both cases.
            bool swap = c1->m_id < c0->m_id;
            Found f;
            f.pair = {swap ? c1->m_id : c0->m_id, swap ? c0->m_id : c1->m_id, trigger};
            f.ev.kind = trigger ? Event::TriggerEnter : Event::CollisionEnter;
            f.ev.a = f.pair.a;
            f.ev.b = f.pair.b;
            // Bullet's normal points from body1 to body0; ours from b to a.
            f.ev.normalOnB = FromBt(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            f.ev.point = FromBt(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
            f.ev.separation = pt.getDistance();
            f.ev.impulse = pt.getAppliedImpulse();
            Rigidbody* r0 = c0->m_rb;
            Rigidbody* r1 = c1->m_rb;
            Vector3 v0 = r0 ? r0->m_preStepVelocity : Vector3(0);
            Vector3 v1 = r1 ? r1->m_preStepVelocity : Vector3(0);
            f.ev.velA = swap ? v1 : v0;
            f.ev.velB = swap ? v0 : v1;
            found.push_back(f);
        }
    }
    // Brings the contacts of a pair together and leaves m_curPairs sorted, which the binary
    // searches here and in the next step rely on.
    std::stable_sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.pair < y.pair; });
    m_curPairs.clear();
    std::vector<Event> enters;
    for (size_t i = 0; i < found.size();) {
        size_t j = i;
        size_t best = i;
        while (j < found.size() && found[j].pair == found[i].pair) {
            // The event carries the contact with the largest impulse. With equal impulses the
            // first one found stays.
            if (found[j].ev.impulse > found[best].ev.impulse) best = j;
            ++j;
        }
        m_curPairs.push_back(found[i].pair);
        if (!std::binary_search(m_prevPairs.begin(), m_prevPairs.end(), found[i].pair)) enters.push_back(found[best].ev);
        i = j;
    }
    // Pairs gone since the last step leave, unless one side left the world
    // (hidden or destroyed): that reports nothing.
    for (const Pair& p : m_prevPairs) {
        // Only trigger pairs report an end; solid contacts end without an event.
        if (!p.trigger || std::binary_search(m_curPairs.begin(), m_curPairs.end(), p)) continue;
        if (!FindCollider(p.a) || !FindCollider(p.b)) continue;
        Event e{};
        e.kind = Event::TriggerExit;
        e.a = p.a;
        e.b = p.b;
        m_events.push_back(e);
    }
    // The queue gets exits first, then trigger enters, then collisions, so a collider going from
    // one zone into the next leaves the first before it enters the second.
    for (const Event& e : enters)
        if (e.kind == Event::TriggerEnter) m_events.push_back(e);
    for (const Event& e : enters)
        if (e.kind == Event::CollisionEnter) m_events.push_back(e);
    // The next step compares against these pairs. The old list only lends its memory and is
    // cleared before use.
    std::swap(m_prevPairs, m_curPairs);
}

// Runs one step of dt. Listeners act between the two syncs: what they do before the step works on
// bodies already up to date, and afterwards they find the new poses in the Transforms. The events
// found are queued here, not delivered.
void PhysicsWorld::FixedStep(float dt) {
    Flush();
    SyncBeforeStep();
    m_stepping = true;
    // Walks by index because a callback may add a listener, which can move the vector's storage,
    // or remove one, which leaves a null slot.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        if (m_listeners[i]) m_listeners[i]->PrePhysicsStep(dt);
    // With zero substeps Bullet advances by exactly dt in one go, without saving up time or
    // interpolating poses.
    m->world.stepSimulation(dt, 0, dt);
    SyncAfterStep();
    for (size_t i = 0; i < m_listeners.size(); ++i)
        if (m_listeners[i]) m_listeners[i]->PostPhysicsStep(dt);
    m_stepping = false;
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr), m_listeners.end());
    CollectPairs();
    ++m_steps;
}

// --- events -------------------------------------------------------------------

namespace {
// Lists who hears about a contact: the components on the collider's object, then those on its
// body's object if that is a different one. The list is copied, so components added by a handler
// are not called for this event.
void Receivers(Collider* self, std::vector<Component*>& out) {
    out.clear();
    for (auto& c : self->gameObject()->components()) out.push_back(c.get());
    Rigidbody* rb = self->attachedRigidbody();
    if (rb && rb->gameObject() != self->gameObject())
        for (auto& c : rb->gameObject()->components()) out.push_back(c.get());
}
}  // namespace

// Tells both sides about one event, a first. Handlers may remove either collider, so the ids are
// looked up again for each side and before each component; once one is gone, the remaining calls
// are dropped.
void PhysicsWorld::Deliver(const Event& e) {
    std::vector<Component*> receivers;
    for (int side = 0; side < 2; ++side) {
        Collider* self = FindCollider(side == 0 ? e.a : e.b);
        Collider* other = FindCollider(side == 0 ? e.b : e.a);
        if (!self || !other) return;  // a handler took one out of the world
        Receivers(self, receivers);
        Collision col;
        if (e.kind == Event::CollisionEnter) {
            col.collider = other;
            col.gameObject = other->gameObject();
            col.rigidbody = other->m_rb;
            // Each side sees its own motion relative to the other. If a drives at 10 m/s into a
            // static b, a is told 10 along its path and b is told -10. The normal is turned round
            // for b in the same way.
            col.relativeVelocity = side == 0 ? e.velA - e.velB : e.velB - e.velA;
            col.impulse = e.impulse;
            col.contact.point = e.point;
            col.contact.normal = side == 0 ? e.normalOnB : -e.normalOnB;
            col.contact.separation = e.separation;
        }
        for (Component* comp : receivers) {
            if (FindCollider(e.a) == nullptr || FindCollider(e.b) == nullptr) return;
            if (!comp->isActiveAndEnabled()) continue;
            switch (e.kind) {
                case Event::TriggerEnter: comp->OnTriggerEnter(*other); break;
                case Event::TriggerExit: comp->OnTriggerExit(*other); break;
                case Event::CollisionEnter: comp->OnCollisionEnter(col); break;
            }
        }
    }
}

void PhysicsWorld::AfterFixedUpdate() {
    // Taken out before delivery, so an event queued by a handler waits for the next call instead
    // of growing the list being walked.
    auto events = std::move(m_events);
    m_events.clear();
    for (const Event& e : events) Deliver(e);
}

void PhysicsWorld::OnObjectDestroyed(GameObject* object) {
    // Its colliders and bodies left in OnDisable; anything still queued goes.
    auto gone = [object](Component* c) { return c->gameObject() == object; };
    m_pendingColliders.erase(std::remove_if(m_pendingColliders.begin(), m_pendingColliders.end(), gone),
                             m_pendingColliders.end());
    m_pendingBodies.erase(std::remove_if(m_pendingBodies.begin(), m_pendingBodies.end(), gone), m_pendingBodies.end());
}

// --- queries ------------------------------------------------------------------

namespace {
struct ClosestWithPart : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int part = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound, Bullet puts the child's index in m_triangleIndex; for a static mesh the
        // same field holds a triangle number. That is why the callers use it only when a body was
        // hit.
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) {
    // Brings in colliders enlisted since the last step, so a new one can be hit at once.
    // Transforms that were moved are not read here.
    Flush();
    float len = glm::length(direction);
    if (len < 1e-6f || maxDistance <= 0) return false;
    // The direction may have any length: (0, -2, 0) with maxDistance 10 ends 10 below the origin,
    // and a hit at fraction 0.25 is 2.5 away. A direction too short to divide by was turned down
    // above.
    Vector3 to = origin + direction / len * maxDistance;
    ClosestWithPart cb(ToBt(origin), ToBt(to));
    // The ray poses as a dynamic body, because kDynamic is in the mask of all four groups. Its own
    // mask then decides whether triggers can be hit.
    cb.m_collisionFilterGroup = kDynamic;
    cb.m_collisionFilterMask = hitTriggers ? kMaskDynamic : (kMaskDynamic & ~kTrigger);
    m->world.rayTest(ToBt(origin), ToBt(to), cb);
    if (!cb.hasHit()) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = ColliderOf(cb.m_collisionObject, cb.m_collisionObject->getUserIndex() == kBody ? cb.part : -1);
    return hit.collider != nullptr;
}

// Sweeps a ball along the path and reports the nearest solid collider, leaving out the ignore
// object and everything below it. With a null ignore nothing is left out.
bool PhysicsWorld::SphereCast(const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
                              RaycastHit& hit, const GameObject* ignore) {
    Flush();
    const float len = glm::length(direction);
    if (len < 1e-6f || maxDistance <= 0 || radius <= 0) return false;
    const Vector3 to = origin + direction / len * maxDistance;
    struct Closest : btCollisionWorld::ClosestConvexResultCallback {
        Closest(const btVector3& a, const btVector3& b, const GameObject* skip)
            : ClosestConvexResultCallback(a, b), ignore(skip) {}
        const GameObject* ignore;
        Collider* collider = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = ColliderOf(r.m_hitCollisionObject, r.m_hitCollisionObject->getUserIndex() == kBody ? part : -1);
            // Returning the present closest fraction drops this hit without shortening the sweep,
            // so something behind an ignored object can still be found.
            if (!c) return m_closestHitFraction;
            for (const GameObject* o = c->gameObject(); o; o = o->parent())
                if (o == ignore) return m_closestHitFraction;
            collider = c;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
    } cb(ToBt(origin), ToBt(to), ignore);
    cb.m_collisionFilterGroup = kDynamic;
    cb.m_collisionFilterMask = kMaskDynamic & ~kTrigger;
    btSphereShape ball(radius);
    btTransform from, till;
    from.setIdentity();
    till.setIdentity();
    from.setOrigin(ToBt(origin));
    till.setOrigin(ToBt(to));
    m->world.convexSweepTest(&ball, from, till, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    // This is how far the ball's centre travelled until it touched, not the distance from the
    // origin to hit.point. A ball of radius 1 sent straight at a wall 5 away stops at about 4.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = cb.collider;
    return true;
}

// Searches only the static tree, so bodies, their colliders and triggers are not seen. Boxes get
// the exact test here, as for the wheels, and a ray that starts inside one reports distance 0.
bool PhysicsWorld::RaycastStatic(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) {
    Flush();
    float len = glm::length(direction);
    if (len < 1e-6f || maxDistance <= 0) return false;
    Vector3 to = origin + direction / len * maxDistance;
    Impl::StaticRay ray;
    if (!m->CastStatic(ToBt(origin), ToBt(to), ray)) return false;
    hit.point = FromBt(ray.point);
    hit.normal = FromBt(ray.normal.normalized());
    hit.distance = ray.best * maxDistance;
    hit.collider = ray.hit;
    return true;
}
