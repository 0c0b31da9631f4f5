#include "gameplay/RunReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/CarCatalog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/GhostRace.h"
#include "platform/FreeOrbitCamera.h"
#include "platform/vehicle/VehicleCamera.h"
#include "progress/GameManager.h"
#include "progress/Records.h"

RunReplay* RunReplay::Instance = nullptr;

namespace {
void Show(GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void RunReplay::Awake() {
    if (!Instance) Instance = this;
}

void RunReplay::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool RunReplay::Available() const {
    // Only the level's own: a cop or race mode records no run of its own.
    const GhostRun* run = Ghost ? Ghost->lastRun() : nullptr;
    return run && !run->empty() && run->level == GameManager::Instance().CurrentLevel;
}

void RunReplay::Watch(GameObject* dialog) {
    if (m_active || !Available() || !Screen) return;
    m_run = *Ghost->lastRun();
    const CarDef* def = CarCatalog::Instance().Find(m_run.car);
    if (!def) def = CarCatalog::Instance().Find(0);
    if (!def || !BuildCar) return;
    // One model a car; built again when the run was driven in another.
    GameObject* same = m_car && m_carIndex == def->index ? m_car : nullptr;
    if (m_car && !same) {
        m_car->SetActive(false);
        GameObject::Destroy(m_car);
    }
    m_car = BuildCar(def->index, same);
    if (!m_car) return;
    m_carIndex = def->index;

    m_active = true;
    m_dialog = dialog;
    Show(m_dialog, false);
    m_wasShown.clear();
    std::vector<GameObject*> hide = Hidden;
    hide.push_back(Ghost->GhostCar);
    for (GameObject* o : hide)
        if (o && o->activeSelf()) {
            m_wasShown.push_back(o);
            o->SetActive(false);
        }
    // The car that drove it stands at the finish: out of sight, where it is.
    m_carRenderers.clear();
    if (GameObject* player = Ghost->GP ? Ghost->GP->player : nullptr)
        for (MeshRenderer* r : player->GetComponentsInChildren<MeshRenderer>(false))
            if (r->enabled()) {
                r->SetEnabled(false);
                m_carRenderers.push_back(r);
            }
    if (auto* chase = Camera ? Camera->GetComponent<VehicleCamera>() : nullptr) {
        m_cameraTarget = chase->targetCar();
        m_readCameraButton = chase->readCameraButton;
        chase->readCameraButton = false;  // the camera button switches the replay's cameras
    }
    m_car->SetActive(true);
    m_speed = kNormalSpeed;
    m_paused = false;
    m_time = 0;
    m_wheelTurn = 0;
    m_lastPosition = m_run.Smooth(0).position;
    m_lastAhead = m_run.Smooth(0).rotation * Vector3(0, 0, 1);
    m_steer = 0;
    Pose();
    UseCamera(false);
    MarkGates();
    Show(Screen, true);
    Refresh();
    Log::Info("Replay: level " + std::to_string(m_run.level) + ", " + Records::Clock(m_run.seconds, true) + ", " +
              std::to_string(m_run.splits.size()) + " gates");
}

void RunReplay::Leave() {
    if (!m_active) return;
    m_active = false;
    Show(Screen, false);
    Show(m_car, false);
    if (m_orbit) m_orbit->SetEnabled(false);
    if (auto* chase = Camera ? Camera->GetComponent<VehicleCamera>() : nullptr) {
        chase->SetEnabled(true);
        chase->readCameraButton = m_readCameraButton;
        chase->SetTargetCar(m_cameraTarget);
    }
    for (MeshRenderer* r : m_carRenderers) r->SetEnabled(true);
    m_carRenderers.clear();
    for (GameObject* o : m_wasShown) o->SetActive(true);
    m_wasShown.clear();
    Show(m_dialog, true);
    m_dialog = nullptr;
}

void RunReplay::TogglePause() {
    if (!m_active) return;
    // Play at the end starts again from the top.
    if (m_paused && m_time >= length()) Seek(0);
    m_paused = !m_paused;
    Refresh();
}

void RunReplay::Slower() {
    m_speed = std::max(0, m_speed - 1);
    Refresh();
}

void RunReplay::Faster() {
    m_speed = std::min(static_cast<int>(std::size(kSpeeds)) - 1, m_speed + 1);
    Refresh();
}

void RunReplay::Seek(float seconds) {
    if (!m_active) return;
    const float from = m_time;
    m_time = std::clamp(seconds, 0.0f, length());
    // A jump puts the chase camera behind the car at once, no swing across.
    if (std::abs(m_time - from) > 0.5f && !m_free && Camera)
        if (auto* chase = Camera->GetComponent<VehicleCamera>()) chase->Snap();
    if (m_time >= length()) m_paused = true;
    Pose();
    Refresh();
}

void RunReplay::NextGate() {
    for (const GhostSplit& s : m_run.splits)
        if (s.time > m_time + 1e-3f) return Seek(s.time);
    Seek(length());
}

void RunReplay::PreviousGate() {
    // Pressed again just after a gate, it goes on to the one before.
    for (auto s = m_run.splits.rbegin(); s != m_run.splits.rend(); ++s)
        if (s->time < m_time - 0.5f) return Seek(s->time);
    Seek(0);
}

void RunReplay::ToggleCamera() {
    if (!m_active) return;
    UseCamera(!m_free);
    Refresh();
}

void RunReplay::UseCamera(bool free) {
    m_free = free;
    auto* chase = Camera ? Camera->GetComponent<VehicleCamera>() : nullptr;
    if (!free) {
        if (m_orbit) m_orbit->SetEnabled(false);
        if (chase) {
            chase->SetEnabled(true);
            chase->SetTargetCar(m_car);
        }
        return;
    }
    if (chase) chase->SetEnabled(false);
    if (!Camera) return;
    if (!m_orbit) {
        m_orbit = Camera->AddComponent<FreeOrbitCamera>();
        m_orbit->followTarget = true;
        m_orbit->targetOffset = Vector3(0, 0.8f, 0);
        m_orbit->minDistance = 3;
        m_orbit->maxDistance = 40;
        m_orbit->minPitch = 3;
        m_orbit->maxPitch = 85;
    }
    m_orbit->target = m_car;
    m_orbit->SetEnabled(true);
    // Behind the car and above it, whatever the chase camera was doing: the
    // player moves it from there.
    Vector3 back = -m_car->transform().forward();
    back.y = 0;
    back = glm::length(back) > 1e-3f ? glm::normalize(back) : Vector3(0, 0, -1);
    Camera->transform().SetPosition(m_orbit->Pivot() + back * kFreeDistance + Vector3(0, kFreeDistance * 0.45f, 0));
    m_orbit->Orbit(0, 0);
}

void RunReplay::MarkGates() {
    for (GameObject* m : m_marks) GameObject::Destroy(m);
    m_marks.clear();
    auto* track = Timeline ? Timeline->GetComponent<RectTransform>() : nullptr;
    if (!track || length() <= 0) return;
    // Where the handle stands at each gate's moment: its travel is inset by
    // half its height at both ends.
    const Vector2 size = track->sizeDelta;
    const float inset = size.y / 2, travel = std::max(0.0f, size.x - size.y);
    for (const GhostSplit& g : m_run.splits) {
        GameObject* m = Timeline->scene()->CreateObject("GateMark", Timeline->gameObject());
        auto* rt = m->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->sizeDelta = {4, size.y * 0.6f};
        rt->anchoredPosition = {inset + travel * std::clamp(g.time / length(), 0.0f, 1.0f), 0};
        auto* img = m->AddComponent<Image>();
        img->color = Color(1.0f, 0.78f, 0.2f, 0.9f);
        img->raycastTarget = false;
        m_marks.push_back(m);
    }
}

float RunReplay::cameraBearing() const {
    if (!Camera || !m_car) return 0;
    const Transform& car = m_car->transform();
    const Vector3 off = Camera->transform().position() - car.position();
    const Vector3 back = -car.forward(), right = car.rotation() * Vector3(1, 0, 0);
    return glm::degrees(std::atan2(glm::dot(off, right), glm::dot(off, back)));
}

float RunReplay::cameraDistance() const {
    return Camera && m_car ? glm::length(Camera->transform().position() - m_car->transform().position()) : 0;
}

void RunReplay::ReadKeys() {
    // The back key and the buttons go through the screen's buttons (Back,
    // and the pad's D-pad and A); these are the shortcuts.
    if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::K)) TogglePause();
    if (Input::GetKeyDown(KeyCode::Up)) Faster();
    if (Input::GetKeyDown(KeyCode::Down)) Slower();
    if (Input::GetButtonDown(DriveButton::Camera)) ToggleCamera();
    const float real = Time::unscaledDeltaTime;
    const float scrub = (Input::GetKey(KeyCode::L) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::J) ? 1.0f : 0.0f);
    if (scrub != 0) Seek(m_time + scrub * kScrubRate * real);
    if (!m_free || !m_orbit) return;
    // Steering turns the free camera round the car, throttle and brake tip
    // it up and down, the gear buttons bring it in and out: the keys, the
    // pad's stick and triggers and the touch pedals each drive those.
    const float turn = Input::GetAxis(DriveAxis::Steer);
    const float tip = Input::GetAxis(DriveAxis::Throttle) - Input::GetAxis(DriveAxis::Brake);
    if (turn != 0 || tip != 0) m_orbit->Orbit(-turn * kTurnRate * real, tip * kTurnRate * 0.5f * real);
    if (Input::GetButtonDown(DriveButton::ShiftUp)) m_orbit->Zoom(-kZoomStep);
    if (Input::GetButtonDown(DriveButton::ShiftDown)) m_orbit->Zoom(kZoomStep);
}

void RunReplay::Update() {
    const bool can = Available();
    for (GameObject* b : WatchButtons) Show(b, can);
    if (!m_active) return;
    ReadKeys();
    if (!m_active) return;
    // In real time: the game behind the replay stays stopped.
    if (!m_paused) {
        m_time += Time::unscaledDeltaTime * speed();
        if (m_time >= length()) {
            m_time = length();
            m_paused = true;
        }
    }
    Pose();
    Refresh();
}

void RunReplay::Pose() {
    if (!m_car) return;
    const GhostPose p = m_run.Smooth(m_time);
    m_car->transform().SetPosition(p.position);
    m_car->transform().SetRotation(p.rotation);
    // The wheels roll with the ground covered (backwards too), and the
    // front ones steer into the curve driven: its bend over the wheelbase.
    const CarDef* def = CarCatalog::Instance().Find(m_carIndex);
    const VehicleDesign design = def ? def->Design() : VehicleDesign{};
    const Vector3 ahead = p.rotation * Vector3(0, 0, 1);
    const float moved = glm::dot(p.position - m_lastPosition, ahead);
    m_wheelTurn = std::fmod(m_wheelTurn + moved / std::max(0.1f, design.wheelRadius), 6.2831853f);
    if (std::abs(moved) > 0.01f && std::abs(moved) < 10) {
        const float turned = std::atan2(m_lastAhead.z * ahead.x - m_lastAhead.x * ahead.z, glm::dot(m_lastAhead, ahead));
        m_steer = std::clamp(std::atan(design.wheelBase * turned / moved), -kMaxSteer, kMaxSteer);
    }
    m_lastPosition = p.position;
    m_lastAhead = ahead;
    GameObject* wheels = m_car->Find("Wheels");
    if (!wheels) return;
    const Quaternion roll = glm::angleAxis(m_wheelTurn, Vector3(1, 0, 0));
    for (GameObject* w : wheels->children()) {
        const bool front = w->name == "FL" || w->name == "FR";
        w->transform().SetLocalRotation(front ? glm::angleAxis(m_steer, Vector3(0, 1, 0)) * roll : roll);
    }
}

void RunReplay::Refresh() {
    if (Timeline) Timeline->SetValueWithoutNotify(length() > 0 ? m_time / length() : 0);
    if (Clock) Clock->text = Records::Clock(m_time, true) + " / " + Records::Clock(length(), true);
    if (SpeedText) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(speed()));
        std::string s = SpeedFormat;
        if (size_t at = s.find("{speed}"); at != std::string::npos) s.replace(at, 7, buf);
        SpeedText->text = s;
    }
    if (PauseLabel) PauseLabel->text = m_paused ? PlayText : PauseText;
    if (CameraLabel) CameraLabel->text = m_free ? ChaseText : FreeText;
}
