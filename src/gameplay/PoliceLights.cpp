#include "gameplay/PoliceLights.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/CarModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/LampGlow.h"
#include "platform/ProceduralTextures.h"

namespace {
const Color kLit[2] = {Color(1.0f, 0.08f, 0.06f, 1), Color(0.12f, 0.35f, 1.0f, 1)};
const Color kDim[2] = {Color(0.32f, 0.03f, 0.03f, 1), Color(0.03f, 0.06f, 0.28f, 1)};

std::shared_ptr<Material> Mat(const std::string& name, Color c, const char* shader) {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->shader = shader;
    return m;
}

GameObject* Piece(Scene& s, const std::string& name, GameObject* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    GameObject* o = s.CreateObject(name, parent);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = o->AddComponent<MeshRenderer>();
    r->sharedMaterials = {std::move(mat)};
    r->castShadows = false;
    return o;
}
}  // namespace

Vector2 PoliceLights::Flash(float t) {
    // 0.7 s a round: red, red, a breath, blue, blue, a breath.
    const float x = t - 0.7f * std::floor(t / 0.7f);
    auto lit = [x](float from) { return (x >= from && x < from + 0.07f) || (x >= from + 0.12f && x < from + 0.19f); };
    return Vector2(lit(0.0f) ? 1.0f : 0.0f, lit(0.35f) ? 1.0f : 0.0f);
}

void PoliceLights::SetOn(bool on) {
    if (on && !m_bar) Build();
    m_on = on && m_bar;
    if (m_bar && m_bar->activeSelf() != m_on) m_bar->SetActive(m_on);
    if (!m_on) m_siren->on = false;  // it dies away; the voice stays while the car does
    if (m_on && isActiveAndEnabled() && !m_siren->registered()) m_siren->Register();
}

void PoliceLights::OnEnable() {
    if (m_on) m_siren->Register();
}

void PoliceLights::OnDisable() { m_siren->Unregister(); }

void PoliceLights::Build() {
    auto* roof = gameObject()->GetComponentInChildren<CarRoof>(true);
    if (!roof) return;  // a car without a model has no roof to carry it
    Scene& s = *gameObject()->scene();
    const float w = std::clamp(roof->width * 0.8f, 0.7f, 1.3f), depth = 0.24f, baseH = 0.06f, lensH = 0.1f;
    m_bar = s.CreateObject("LightBar", roof->gameObject());
    m_bar->transform().SetLocalPosition(roof->top);
    Piece(s, "Base", m_bar, ProceduralMesh::Box(Vector3(w, baseH, depth), Vector3(0, baseH * 0.5f, 0)),
          Mat("LightBar_Base", Color(0.12f, 0.12f, 0.13f, 1), "Standard"));
    const float lensW = w * 0.5f - 0.05f;
    for (int k = 0; k < 2; ++k) {
        const float side = k == 0 ? -1.0f : 1.0f;  // red on the driver's left, blue on the right
        const Vector3 centre(side * (lensW * 0.5f + 0.02f), baseH + lensH * 0.5f, 0);
        auto lens = Mat(k == 0 ? "LightBar_Red" : "LightBar_Blue", kDim[k], "Unlit");
        m_lens[k] = lens.get();
        Piece(s, k == 0 ? "Red" : "Blue", m_bar, ProceduralMesh::Box(Vector3(lensW, lensH, depth - 0.02f), centre), lens);
        // Halos seen from behind, ahead and the side: the chase camera and
        // the cars around both see the flash.
        std::vector<LampGlow::Spot> spots;
        for (Vector3 facing : {Vector3(0, 0, -1), Vector3(0, 0, 1), Vector3(side, 0, 0)}) {
            LampGlow::Spot spot;
            spot.facing = facing;
            spot.centre = centre + Vector3(facing.x * lensW * 0.5f, 0, facing.z * depth * 0.5f);
            spot.halfSize = Vector2(lensW * 0.9f + 0.2f, 0.32f);
            spots.push_back(spot);
        }
        auto halo = Mat(k == 0 ? "LightBar_RedGlow" : "LightBar_BlueGlow", kLit[k], "Additive");
        halo->SetTexture("_MainTex", ProceduralTextures::GlowSpot());
        auto mesh = LampGlow::MakeMesh(spots);
        m_glow[k] = Piece(s, k == 0 ? "RedGlow" : "BlueGlow", m_bar, mesh, halo);
        auto* glow = m_glow[k]->AddComponent<LampGlow>();
        glow->spots = std::move(spots);
        glow->mesh = std::move(mesh);
    }
    m_siren->spatialBlend = 1.0f;
    // A siren is made to carry: at full strength to 40 m (an engine only to
    // 6 m), so the interceptor 100 m behind is heard over the player's own
    // engine; it fades out by 600 m.
    m_siren->minDistance = 40.0f;
    m_siren->maxDistance = 600.0f;
    m_siren->ducksMusic = false;
    m_siren->gain = 0.45f;
    Light(0);
}

void PoliceLights::Light(float t) {
    const Vector2 f = Flash(t);
    for (int k = 0; k < 2; ++k) {
        const bool lit = (k == 0 ? f.x : f.y) > 0.5f;
        if (m_lens[k]) m_lens[k]->color = lit ? kLit[k] : kDim[k];
        if (m_glow[k] && m_glow[k]->activeSelf() != lit) m_glow[k]->SetActive(lit);
    }
}

void PoliceLights::LateUpdate() {
    if (!m_on) return;
    m_time += Time::deltaTime;
    Light(m_time);
    m_siren->on = SirenSound::Wanted() && Time::timeScale > 0;
    m_siren->position = transform().position();
    if (auto* body = GetComponent<Rigidbody>()) m_siren->velocity = body->velocity();
}
