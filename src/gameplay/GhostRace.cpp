/*
 * Release resets m_run and stamps m_release, the zero of the clock shared by recording and ghost.
 * Each Tick then samples the player's car into m_run and poses GhostCar from m_replay at the same
 * elapsed time. Recording and replaying are separate switches, so a run is recorded even with
 * ghosts off. GatePassed compares the two runs at a gate and leaves the gap for the HUD to read.
 * Won and Stop both close the recording, but only Won can write it to disk.
 */
#include "gameplay/GhostRace.h"

#include <algorithm>
#include <cmath>

#include "content/CarCatalog.h"
#include "content/CarModel.h"
#include "content/LevelDefs.h"
#include "content/Strings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "gameplay/GamePlayWork.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"

GhostRace* GhostRace::Instance = nullptr;

void GhostRace::Awake() {
    if (!Instance) Instance = this;
}

void GhostRace::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool GhostRace::Enabled() { return Prefs::GetInt(kPrefKey, 1) != 0; }

float GhostRace::elapsed() const { return static_cast<float>(Time::time - m_release); }

GhostPose GhostRace::PlayerPose() const {
    GameObject* car = GP ? GP->player : nullptr;
    if (!car) return {};
    return {car->transform().position(), car->transform().rotation()};
}

void GhostRace::Release(int level) {
    // Closes a run still open and hides its ghost before the early return below, so a level
    // without a record or a car starts with nothing running.
    Stop();
    const LevelDef* def = LevelDefs::Instance().Find(level);
    if (!def || !GP || !GP->player) return;
    GameManager& gm = GameManager::Instance();
    m_run = GhostRun{};
    m_run.level = level;
    m_run.car = gm.CurrentPlayer;
    if (SaveData::Instance && gm.CurrentPlayer >= 0 && static_cast<size_t>(gm.CurrentPlayer) < SaveData::Instance->CarData.size())
        m_run.paint = SaveData::Instance->CarData[static_cast<size_t>(gm.CurrentPlayer)].FullBody;
    // An alpha of zero or less counts as no paint: the catalogue colour steps in, or white for a
    // car without an entry.
    if (m_run.paint.a <= 0) {
        const CarDef* c = CarCatalog::Instance().Find(gm.CurrentPlayer);
        m_run.paint = c ? c->color : Color(1, 1, 1, 1);
    }
    m_run.paint.a = 1;
    m_run.route = GhostFile::RouteFingerprint(*def);
    m_release = Time::time;
    m_recording = true;
    m_lastPose = PlayerPose();
    m_lastTime = 0;
    // Pose 0 is the car at time 0; Sample works out each later pose's time from the number already
    // stored.
    m_run.poses.push_back(m_lastPose);
    m_gapGate = 0;
    m_ghostAtGate = 0;
    if (Enabled()) StartReplay(*def);
}

void GhostRace::StartReplay(const LevelDef& level) {
    // The player's own best, else the bot's rival run.
    m_rival = false;
    if (!GhostFile::Load(GhostFile::PlayerPath(level.Level), level, m_replay, true)) {
        m_rival = GhostFile::Load(GhostFile::RivalPath(level.Level), level, m_replay, false);
        if (!m_rival) return;
    }
    m_replaying = true;
    ShowGhost();
}

void GhostRace::SetEnabled(bool on) {
    Prefs::SetInt(kPrefKey, on ? 1 : 0);
    GhostRace* g = Instance;
    if (!g) return;
    // Recording goes on when the ghost is switched off, so switching it back on can join the same
    // run.
    if (!on && g->m_replaying) {
        g->m_replaying = false;
        if (g->GhostCar) g->GhostCar->SetActive(false);
        Log::Info("Ghost: switched off");
    } else if (on && g->m_recording && !g->m_replaying) {
        if (const LevelDef* def = LevelDefs::Instance().Find(g->m_run.level)) g->StartReplay(*def);
        g->Tick();  // where it is on the clock now, not at the line
    }
}

void GhostRace::GatePassed(int gate) {
    if (!m_recording) return;
    const Vector3 at = PlayerPose().position;
    // The split is stored before the ghost checks, so runs without a ghost have splits too.
    m_run.splits.push_back({gate, elapsed(), at});
    if (!m_replaying || gate <= m_gapGate) return;
    // The ghost's time at the very place the car is now, on its stretch
    // past the last gate: the same measure for both, whatever the trigger.
    const float t = m_replay.TimeNearest(at, m_ghostAtGate, kGapReach);
    // A negative time gives no gap here; the previous gap and gate stand.
    if (t < 0) return;
    m_ghostAtGate = t;
    m_gapGate = gate;
    // Reaching a place at 31.2 s that the ghost reached at 32.6 s gives -1.4: ahead.
    m_gap = elapsed() - t;
    m_gapTime = Time::time;
}

std::string GhostRace::GapText(float seconds) {
    // Rounded before the sign is chosen, so -0.04 shows no minus; -1.37 becomes 14 tenths, written
    // with a minus, 1 and 4.
    const long long tenths = std::llround(std::abs(static_cast<double>(seconds)) * 10.0);
    const std::string sign = tenths == 0 ? "" : seconds < 0 ? "-" : "+";
    return Strings::Format("hud.ghost_gap",
                           {{"sign", sign}, {"seconds", std::to_string(tenths / 10)}, {"tenths", std::to_string(tenths % 10)}});
}

void GhostRace::ShowGhost() {
    if (!GhostCar) return;
    const CarDef* c = CarCatalog::Instance().Find(m_replay.car);
    if (!c) c = CarCatalog::Instance().Find(0);
    // One model a car and paint: built again only when the ghost changes.
    if (c && (m_builtCar != c->index || !(m_builtPaint == m_replay.paint))) {
        // A copy of the list, so the loop doesn't depend on what Destroy does to the children.
        const std::vector<GameObject*> old = GhostCar->children();
        for (GameObject* o : old) GameObject::Destroy(o);
        m_builtCar = c->index;
        m_builtPaint = m_replay.paint;
        CarModelParams model = SimpleCarModelParams(c->Design(), "Ghost", m_replay.paint);
        GameObject* built = BuildCarModel(*GhostCar->scene(), GhostCar, model);
        // See-through, and casting nothing: it is not there.
        m_looks.clear();
        for (MeshRenderer* r : built->GetComponentsInChildren<MeshRenderer>(true)) {
            r->castShadows = false;
            for (auto& m : r->sharedMaterials)
                if (m) m_looks.push_back(m);
        }
        // No fade yields -1, so the Fade below is sure to write its alpha to the new materials.
        m_alpha = -1;
    }
    // Posed and faded before it is activated, so it doesn't appear where the last run left it.
    const GhostPose p = m_replay.At(0);
    GhostCar->transform().SetPosition(p.position);
    GhostCar->transform().SetRotation(p.rotation);
    Fade(p.position);
    GhostCar->SetActive(true);
    Log::Info(std::string("Ghost: racing ") + (m_rival ? "the rival" : "your best") + " run of level " +
              std::to_string(m_replay.level) + ", " + std::to_string(m_replay.seconds) + " s");
}

void GhostRace::Update() { Tick(); }

// Calling this twice at the same game time adds no extra pose, so SetEnabled may call it beside
// Update.
void GhostRace::Tick() {
    if (m_recording) Sample();
    if (m_replaying && GhostCar) {
        const GhostPose p = m_replay.At(elapsed());
        GhostCar->transform().SetPosition(p.position);
        GhostCar->transform().SetRotation(p.rotation);
        Fade(p.position);
    }
}

void GhostRace::Fade(const Vector3& at) {
    const Camera* camera = Camera::main();
    // Without a camera the ghost gets its full kAlpha. At 5.5 m the factor is 2.5 / 5, so alpha is
    // 0.175.
    const float d = camera ? glm::length(camera->transform().position() - at) : kFadeFar;
    const float a = kAlpha * std::clamp((d - kFadeNear) / (kFadeFar - kFadeNear), 0.0f, 1.0f);
    if (a == m_alpha) return;
    m_alpha = a;
    for (auto& m : m_looks) m->color.a = a;
}

void GhostRace::Sample() {
    const double now = Time::time - m_release;
    const GhostPose cur = PlayerPose();
    // Poses at exact multiples of 1/20 s, between this frame and the last.
    while (true) {
        // With 3 poses stored the next is due at 0.15 s; frames at 0.14 and 0.16 s give u = 0.5. A
        // long frame adds several poses in one call.
        const double at = static_cast<double>(m_run.poses.size()) / GhostRun::kRate;
        if (at > now + 1e-9) break;
        const double span = now - m_lastTime;
        // When no time has passed since the last sample, the current pose is taken whole instead
        // of dividing by zero.
        const float u = span > 1e-9 ? static_cast<float>((at - m_lastTime) / span) : 1.0f;
        m_run.poses.push_back({m_lastPose.position + (cur.position - m_lastPose.position) * u,
                               glm::slerp(m_lastPose.rotation, cur.rotation, u)});
    }
    m_lastPose = cur;
    m_lastTime = now;
}

void GhostRace::Won(bool best) {
    if (!m_recording) return;
    // Catches up to this moment, since the win may come before this frame's Tick. It must precede
    // clearing m_recording.
    Sample();
    m_run.seconds = elapsed();
    // m_replaying stays set, so the ghost drives on after the win until Stop or the switch ends
    // it.
    m_recording = false;
    m_kept = best && !m_run.poses.empty() && GhostFile::Save(GhostFile::PlayerPath(m_run.level), m_run);
    if (m_kept) Log::Info("Ghost: kept this run as the ghost of level " + std::to_string(m_run.level));
}

void GhostRace::Stop() {
    // After Won this is skipped, so the winning time stays as it was; m_kept is still cleared.
    if (m_recording) {
        // Kept for the replay, never as a ghost.
        Sample();
        m_run.seconds = elapsed();
    }
    m_recording = false;
    m_kept = false;
    m_replaying = false;
    if (GhostCar) GhostCar->SetActive(false);
}
