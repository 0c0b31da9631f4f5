/*
 * Measures cars by driving them. MeasureCar puts one vehicle on a flat strip, holds full throttle
 * while it steps the engine frame by frame, and returns the time to 100 km/h and the top speed.
 * MeasureCarPerformance uses it on the catalogue's cars, stock and fully upgraded, and on one
 * chosen car at the levels between; PrintCarPerformance turns the results into tables and takes
 * its verdict from bounded(). The runs share the scene manager, the time scale and the handling
 * profile, so they must go one after another.
 */
#include "tools/CarPerformance.h"

#include <cstdio>
#include <ostream>

#include "content/CarCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "platform/vehicle/VehicleSettings.h"

namespace {

// The car starts 50 m in from one end, which leaves 11,950 m ahead. Over kMaxSeconds that allows
// an average of about 478 km/h before the ground ends; raise one constant and the other may have
// to follow.
constexpr float kStripHalf = 6000;  // m: room for a minute and more flat out
constexpr float kMaxSeconds = 90;
constexpr float kMinGain0To100 = 0.20f, kMaxGain0To100 = 0.30f;
constexpr float kMinGainTop = 0.10f, kMaxGainTop = 0.15f;

// The share of the stock time saved: 10 s down to 7.5 s gives 0.25. If either run never reached
// 100 km/h the result is 0, which lies under the lower bound, so bounded() turns that car down.
float Gain0To100(const CarPerformanceRow& r) {
    return r.stock.zeroTo100 > 0 && r.upgraded.zeroTo100 > 0 ? 1.0f - r.upgraded.zeroTo100 / r.stock.zeroTo100 : 0.0f;
}
// 200 km/h raised to 225 gives 0.125. A stock car that never moved gives 0 instead of a division
// by zero.
float GainTop(const CarPerformanceRow& r) {
    return r.stock.topSpeed > 0 ? r.upgraded.topSpeed / r.stock.topSpeed - 1.0f : 0.0f;
}

}  // namespace

CarRun MeasureCar(Engine& engine, const VehicleDesign& design, float frameTime) {
    CarRun run;
    VehicleController* car = nullptr;
    // The builder captures design and car by reference, so this scene may only be loaded while
    // this call is running.
    SceneManager::Register("CarPerformanceStrip", [&](Scene& s) {
        auto* ground = s.CreateObject("Ground")->AddComponent<MeshCollider>();
        const float h = kStripHalf;
        // Both triangles are wound so that the cross product of their edges points up, towards the
        // car.
        ground->SetTriangles({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
        GameObject* o = BuildVehicle(s, design, "Car");
        o->transform().SetPosition(Vector3(0, 0.3f, -h + 50));
        car = o->GetComponent<VehicleController>();
        car->useExternalInput = true;
    });
    // The profile and the time scale are global. Both are put back after the run, even when the
    // scene did not load; in that case the result keeps its defaults, -1 and 0.
    const Handling profile = VehicleSettings::Instance().HandlingProfile;
    VehicleSettings::Instance().HandlingProfile = Handling::Custom;
    const float timeScale = Time::timeScale;
    Time::timeScale = 1;  // a level run before may have left the game stopped
    if (SceneManager::LoadSceneNow("CarPerformanceStrip") && car) {
        engine.StepFrames(60, frameTime);  // settle on the springs
        car->SetAiInput(1, 0, 0, 0);
        // The clock starts with the throttle, so the settling frames don't count. The time to 100
        // is taken at the end of a step and is therefore a whole number of frames.
        float t = 0, best = 0, bestAt = 0;
        while (t < kMaxSeconds) {
            engine.StepFrames(1, frameTime);
            t += frameTime;
            if (run.zeroTo100 < 0 && car->Speed >= 100) run.zeroTo100 = t;
            // Settled: no new best for 5 s.
            if (car->Speed > best + 0.05f) {
                // The best only moves when it is beaten by more than 0.05 km/h, so a tiny creep
                // cannot hold the loop open until kMaxSeconds.
                best = car->Speed;
                bestAt = t;
            } else if (t - bestAt > 5) {
                // A car that never moves also ends here, just after 5 s, with a top speed of 0 and
                // zeroTo100 still at -1.
                break;
            }
        }
        run.topSpeed = best;
    }
    VehicleSettings::Instance().HandlingProfile = profile;
    Time::timeScale = timeScale;
    SceneManager::UnloadAll();
    return run;
}

CarPerformance MeasureCarPerformance(Engine& engine, const CarCatalog& cars, int stepCar, float frameTime) {
    CarPerformance p;
    p.stepCar = stepCar;
    for (const CarDef& c : cars.cars) {
        CarPerformanceRow row;
        row.index = c.index;
        row.name = c.name;
        VehicleDesign d = c.Design();
        row.stock = MeasureCar(engine, d, frameTime);
        d.upgrades = UpgradeLevels::Full();
        row.upgraded = MeasureCar(engine, d, frameTime);
        p.cars.push_back(row);
        if (c.index != stepCar) continue;
        for (int level = 0; level <= UpgradeLevels::kTop; ++level) {
            UpgradeStep s;
            s.level = level;
            VehicleDesign ds = c.Design();
            ds.upgrades = {level, level, level, level, level, level};
            // Level 0 and the top level reuse the two runs above; only the levels between need
            // another drive. For the price below, a base of 500 makes level 3 cost 6 x 500 x 4 =
            // 12,000 coins.
            s.run = level == 0 ? row.stock : level == UpgradeLevels::kTop ? row.upgraded : MeasureCar(engine, ds, frameTime);
            // Six upgrades, each at base x 2^(level - 1) for this level.
            s.coins = level == 0 ? 0 : 6 * (static_cast<int64_t>(c.upgradeBasePrice) << (level - 1));
            p.steps.push_back(s);
        }
    }
    return p;
}

bool CarPerformance::bounded() const {
    if (cars.empty()) return false;
    for (const CarPerformanceRow& r : cars) {
        const float a = Gain0To100(r), v = GainTop(r);
        // The slack of 0.001 absorbs rounding at the edges: a 0-100 gain of 0.1995 still passes,
        // 0.198 does not.
        if (a < kMinGain0To100 - 1e-3f || a > kMaxGain0To100 + 1e-3f || v < kMinGainTop - 1e-3f || v > kMaxGainTop + 1e-3f)
            return false;
    }
    return true;
}

void PrintCarPerformance(const CarPerformance& p, std::ostream& out) {
    char buf[240];
    out << "full throttle on the flat, stock and with every upgrade at level " << UpgradeLevels::kTop << ":\n";
    std::snprintf(buf, sizeof buf, "%4s  %-9s %10s %10s %7s %11s %11s %7s\n", "car", "name", "0-100", "upgraded", "gain",
                  "top speed", "upgraded", "gain");
    out << buf;
    for (const CarPerformanceRow& r : p.cars) {
        std::snprintf(buf, sizeof buf, "%4d  %-9s %8.2f s %8.2f s %5.0f %% %7.0f km/h %6.0f km/h %5.1f %%\n", r.index,
                      r.name.c_str(), static_cast<double>(r.stock.zeroTo100), static_cast<double>(r.upgraded.zeroTo100),
                      static_cast<double>(Gain0To100(r) * 100), static_cast<double>(r.stock.topSpeed),
                      static_cast<double>(r.upgraded.topSpeed), static_cast<double>(GainTop(r) * 100));
        out << buf;
    }
    std::snprintf(buf, sizeof buf, "%s: every full upgrade %.0f-%.0f %% quicker to 100 and %.0f-%.0f %% faster\n",
                  p.bounded() ? "bounded" : "NOT bounded", static_cast<double>(kMinGain0To100 * 100),
                  static_cast<double>(kMaxGain0To100 * 100), static_cast<double>(kMinGainTop * 100),
                  static_cast<double>(kMaxGainTop * 100));
    out << buf;
    if (p.steps.empty()) return;
    const std::string name = p.stepCar < static_cast<int>(p.cars.size()) ? p.cars[static_cast<size_t>(p.stepCar)].name : "?";
    out << "\nthe " << name << "'s upgrades, all six bought level by level:\n";
    std::snprintf(buf, sizeof buf, "%5s %11s %9s %11s %14s %16s\n", "level", "step coins", "0-100", "top speed",
                  "coins per km/h", "coins per s 0-100");
    out << buf;
    for (size_t i = 0; i < p.steps.size(); ++i) {
        const UpgradeStep& s = p.steps[i];
        std::string perKmh = "-", perSecond = "-";
        if (i > 0) {
            const UpgradeStep& b = p.steps[i - 1];
            // Both differences are positive for an improvement, so the time is subtracted the
            // other way round. 12,000 coins for 4 km/h more print as 3000 per km/h.
            const float dv = s.run.topSpeed - b.run.topSpeed, dt = b.run.zeroTo100 - s.run.zeroTo100;
            char v[32];
            if (dv > 0.05f) {
                std::snprintf(v, sizeof v, "%.0f", static_cast<double>(s.coins) / static_cast<double>(dv));
                perKmh = v;
            }
            // A gain too small to matter, or a loss, keeps the dash; this also keeps the divisor
            // away from zero.
            if (dt > 0.005f) {
                std::snprintf(v, sizeof v, "%.0f", static_cast<double>(s.coins) / static_cast<double>(dt));
                perSecond = v;
            }
        }
        std::snprintf(buf, sizeof buf, "%5d %11lld %7.2f s %6.0f km/h %14s %16s\n", s.level,
                      static_cast<long long>(s.coins), static_cast<double>(s.run.zeroTo100),
                      static_cast<double>(s.run.topSpeed), perKmh.c_str(), perSecond.c_str());
        out << buf;
    }
}
