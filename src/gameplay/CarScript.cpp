/*
 * Scores the player's car from its position and wheel contacts, and pays coins for drifts and
 * jumps. Update runs the odometer, then the drift scoring and the jump check, all on one position
 * read at the start of the frame. A drift or jump grows in DriftMeters or JumpVal while it lasts;
 * when it ends, the totals, the car's record and the run's best take it, the coins go to SaveData
 * and the fields return to zero. The ending code repeats on later frames, so it relies on those
 * zeros to pay once. Collisions arrive separately.
 */
#include "gameplay/CarScript.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>

#include "content/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "gameplay/GamePlayWork.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"

namespace {
// The two overloads let a caller pass a field whether it holds an object or a component. A null
// component gives a null object, which Child, SetText and Show accept.
GameObject* ObjectOf(GameObject* o) { return o; }
GameObject* ObjectOf(Component* c) { return c ? c->gameObject() : nullptr; }

GameObject* Child(GameObject* o, int i) { return o ? o->GetChild(i) : nullptr; }
void SetText(GameObject* o, const std::string& s) {
    if (auto* t = o ? o->GetComponent<Text>() : nullptr) t->text = s;
}
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
// The child-0 fill image of a bar (drift meter, cop hit bar).
Image* BarImage(GameObject* bar) {
    GameObject* c = Child(bar, 0);
    return c ? c->GetComponent<Image>() : nullptr;
}

// The running car's record, or null when CurrentPlayer is no catalogue index.
CarsData* CurrentCarData() {
    if (!SaveData::Instance) return nullptr;
    int i = GameManager::Instance().CurrentPlayer;
    auto& cars = SaveData::Instance->CarData;
    if (i < 0 || i >= static_cast<int>(cars.size())) return nullptr;
    // Points at the save's own record, so what DriftEnded and JumpCheck write through it changes
    // the save data directly.
    return &cars[static_cast<size_t>(i)];
}
}  // namespace

// Clamped before the cast, because casting an out-of-range value is undefined; widened to double
// because the int32 maximum has no exact float. 20.5 gives 20, 21.5 gives 22 and NaN gives 0.
int32_t CarScript::RoundToInt(float v) {
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(static_cast<double>(v));
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// An upper bound belongs to the lower rating: 50 is still good, 50.5 is nice. Zero and lengths
// over 300 give an empty string, at which the caller leaves the pop-up's rating alone.
std::string CarScript::DriftRating(float m) {
    if (m > 0 && m <= 50) return Strings::Get("hud.rating.drift.good");
    if (m > 50 && m <= 100) return Strings::Get("hud.rating.drift.nice");
    if (m > 100 && m <= 200) return Strings::Get("hud.rating.drift.awesome");
    if (m > 200 && m <= 300) return Strings::Get("hud.rating.drift.amazing");
    return "";
}

std::string CarScript::JumpRating(float m) {
    if (m > 0 && m <= 50) return Strings::Get("hud.rating.jump.good");
    if (m > 50 && m <= 100) return Strings::Get("hud.rating.jump.nice");
    if (m > 100 && m <= 200) return Strings::Get("hud.rating.jump.awesome");
    if (m > 200 && m <= 300) return Strings::Get("hud.rating.jump.amazing");
    return "";
}

VehicleController* CarScript::Car() const { return GetComponent<VehicleController>(); }

void CarScript::Awake() {
    // Without this the first odometer step would measure from the world origin: a car placed at
    // (300, 0, 400) would start with 500 m.
    DistPos = transform().position();
    DriftPos = transform().position();
}

void CarScript::Update() {
    VehicleController* car = Car();
    if (!car) return;
    const Vector3 pos = transform().position();
    Odometer(pos, *car);
    if (car->IsDrifting)
        Drifting(pos);
    else
        DriftEnded();
    JumpCheck(pos, *car);
}

void CarScript::Odometer(const Vector3& pos, const VehicleController& car) {
    // DistPos stays put at a crawl, so that ground is not dropped: the next faster frame adds it
    // as one straight line.
    if (car.Speed <= 2.0f) return;
    meters += glm::distance(DistPos, pos);
    GameManager::Instance().TotalDistance = meters;
    DistPos = pos;
}

void CarScript::Drifting(const Vector3& pos) {
    GameObject* popup = ObjectOf(distance);
    Show(popup, true);
    // The first frame of a drift measures from where the car is now; otherwise the drive since the
    // last drift would count as drifted.
    if (temp) {
        DriftPos = pos;
        temp = false;
    }
    DriftMeters += glm::distance(DriftPos, pos);
    SetText(popup, std::to_string(RoundToInt(DriftMeters)));
    if (const std::string rating = DriftRating(DriftMeters); !rating.empty()) SetText(Child(popup, 0), rating);
    if (DriftMeters > 20) {
        Show(Child(popup, 1), true);
        // Replaced each frame, not added to, so a drift of 34.6 m is worth 35 coins in all.
        // DriftEnded pays it.
        DriftReward = RoundToInt(DriftMeters);
        SetText(Child(popup, 1), Strings::Format("hud.popup_coins", {{"coins", std::to_string(DriftReward)}}));
    }
    DriftPos = pos;
    UpdateVal = true;
}

// Runs on every frame without a drift, not just the first. UpdateVal keeps the meter's tween to
// one start per drift, and the zeroed fields make the repeats add and pay nothing.
void CarScript::DriftEnded() {
    GameManager& gm = GameManager::Instance();
    TotalDrift += DriftMeters;
    if (UpdateVal) {
        UpdateVal = false;
        // Outside drift levels nothing is required; a zero requirement must
        // not turn the meter into NaN.
        FillBarVal = gm.LevelDrift > 0 ? TotalDrift / gm.LevelDrift : 0.0f;
        // TotalDrift already includes the drift just ended. It may exceed the requirement: 450
        // against 300 gives 1.5, which the clamp shows as a full bar.
        if (Image* fill = GP ? BarImage(ObjectOf(GP->driftMeter)) : nullptr)
            Tween::Fill(fill, Mathf::Clamp01(FillBarVal), 0.15f);
    }
    temp = true;
    gm.TotalDrift += DriftMeters;
    if (CarsData* data = CurrentCarData(); data && DriftMeters > static_cast<float>(data->BestDrift))
        data->BestDrift = RoundToInt(DriftMeters);
    RunBestDrift = std::max(RunBestDrift, DriftMeters);
    // Cleared only after the totals, the car's record and the run's best have read it.
    DriftMeters = 0;
    FillBarVal = 0;
    GameObject* popup = ObjectOf(distance);
    Show(popup, false);
    SetText(Child(popup, 1), Strings::Format("hud.popup_coins", {{"coins", "0"}}));
    Show(Child(popup, 1), false);
    if (SaveData::Instance) SaveData::Instance->AddCoins(DriftReward);
    DriftReward = 0;
}

void CarScript::JumpCheck(const Vector3& pos, const VehicleController& car) {
    GameManager& gm = GameManager::Instance();
    // Front right, front left, rear right, rear left.
    hit = car.FrontRightWheel.HasGroundContact();
    // One wheel on the ground is enough to count as grounded; a jump needs all four in the air.
    bool grounded = hit;
    hit = car.FrontLeftWheel.HasGroundContact();
    grounded |= hit;
    hit = car.RearRightWheel.HasGroundContact();
    grounded |= hit;
    hit = car.RearLeftWheel.HasGroundContact();
    grounded |= hit;

    GameObject* popup = ObjectOf(JumpDist);
    // Only the take-off frame enters here. Later airborne frames match neither branch and go on to
    // the measuring below, with lastPos still at the take-off point.
    if (!grounded && !Jump) {
        Jump = true;
        lastPos = pos;
    } else if (grounded) {
        // Repeats on every grounded frame. JumpVal and JumpReward are zero after the landing
        // frame, so the repeats change no total and pay no coins.
        Jump = false;
        gm.TotalJump += JumpVal;
        if (CarsData* data = CurrentCarData(); data && JumpVal > static_cast<float>(data->BestJump))
            data->BestJump = RoundToInt(JumpVal);
        RunBestJump = std::max(RunBestJump, JumpVal);
        JumpVal = 0;
        Show(popup, false);
        SetText(Child(popup, 1), Strings::Format("hud.popup_coins", {{"coins", "0"}}));
        Show(Child(popup, 1), false);
        if (SaveData::Instance) SaveData::Instance->AddCoins(JumpReward);
        JumpReward = 0;
    }
    if (!Jump) return;
    // The straight line from take-off to the car now, height included, rather than a sum of steps
    // as for drifts.
    JumpVal = glm::distance(lastPos, pos);
    if (JumpVal > 5) {
        Show(popup, true);
        if (const std::string rating = JumpRating(JumpVal); !rating.empty()) SetText(Child(popup, 0), rating);
        // Two thresholds: a hop of 5 m or less stays hidden, one of 8 m shows its length and
        // rating, and one of 12.4 m also earns 12 coins.
        if (JumpVal > 10) {
            Show(Child(popup, 1), true);
            JumpReward = RoundToInt(JumpVal);
            SetText(Child(popup, 1), Strings::Format("hud.popup_coins", {{"coins", std::to_string(JumpReward)}}));
        }
    }
    SetText(popup, std::to_string(RoundToInt(JumpVal)));
}

void CarScript::FixedUpdate() {
    // The factor turns km/h into metres per second: 72 km/h is 20 m/s, or 0.4 m in a step of 0.02
    // s.
    if (VehicleController* car = Car())
        GameManager::Instance().TotalDistance += Time::fixedDeltaTime * car->Speed * 1000.0f / 3600.0f;
}

void CarScript::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    // A part of another car reports as that car.
    if (other && other->CompareTag("Untagged") && collision.rigidbody) other = collision.rigidbody->gameObject();
    HitObject(other);
}

void CarScript::HitObject(GameObject* other) {
    if (!other) return;
    if (other->CompareTag("Lights")) {
        // A street light hangs in place until it is hit; gravity then brings it down.
        if (auto* body = other->GetComponent<Rigidbody>()) body->useGravity = true;
        return;
    }
    if (other->CompareTag("EnemyCar")) {
        // Each contact adds to what the bar shows now, so the bar itself holds the count: two hits
        // from empty give 0.3.
        if (Image* bar = GP ? BarImage(ObjectOf(GP->CopBar)) : nullptr)
            bar->SetFillAmount(bar->fillAmount() + 0.15f);
    }
}
