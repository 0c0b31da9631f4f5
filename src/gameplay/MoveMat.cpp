#include "gameplay/MoveMat.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Render.h"
#include "platform/SplineMesh.h"

void MoveMat::Update() {
    if (Mat) Mat->SetTextureOffset("_MainTex", Vector2(static_cast<float>(Time::time) * Speed, 0));
}

void MoveMat::StartFreeze() {
    if (firstTime) return;
    firstTime = true;
    StartSequence(Freeze());
}

// A strip hidden before its freeze came due would otherwise never freeze:
// the wait dies with the hiding, so the next showing schedules it anew.
void MoveMat::OnDisable() {
    if (!m_frozen) firstTime = false;
}

Sequence MoveMat::Freeze() {
    co_await Wait(delay);
    FreezeNow();
}

void MoveMat::FreezeNow() {
    auto* generator = GetComponent<SplineMeshGenerator>();
    if (!generator) return;
    m_frozen = true;
    Spline* spline = generator->spline ? generator->spline : GetComponent<Spline>();
    const std::vector<GameObject*> meshes = generator->CreateMeshes();
    for (GameObject* o : meshes) {
        if (auto* bender = o->GetComponent<SplineMeshBender>()) Component::Destroy(bender);
        // Off and on again: the collider takes up the final bent mesh.
        if (auto* collider = o->GetComponent<MeshCollider>()) {
            collider->convex = false;
            collider->Refresh();
            collider->convex = true;
            collider->Refresh();
        }
    }
    Component::Destroy(generator);
    if (spline) Component::Destroy(spline);
}
