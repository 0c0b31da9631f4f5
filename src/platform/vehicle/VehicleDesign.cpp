/*
 * Turns a car's catalogue ratings, geometry and upgrade levels into the numbers the simulation
 * runs on, and turns those numbers back into ratings for display. From works in stages that build
 * on each other: stock figures, then upgrades as factors on them, then the drift profile's
 * changes. VehicleRatings::Of runs From with and without the upgrades and inverts its formulas, so
 * a changed constant in one must change in the other. From does not call Validate; it only clamps
 * the upgrade levels.
 */
#include "platform/vehicle/VehicleDesign.h"

#include <algorithm>
#include <cmath>

namespace {
bool Rating(float v) { return std::isfinite(v) && v >= 0 && v <= 100; }
// The finiteness test is what refuses infinity, which would pass the comparison; NaN fails it
// anyway.
bool Positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

std::string UpgradeGains::Validate() const {
    // A level may add at most a tenth of the stock figure: ten of them double it.
    auto share = [](float v, float hi) { return std::isfinite(v) && v >= 0 && v <= hi; };
    if (!share(engineTorque, 0.1f)) return "engineTorque: must be 0..0.1 a level";
    if (!share(turboTorque, 0.1f)) return "turboTorque: must be 0..0.1 a level";
    if (!share(tireGrip, 0.1f)) return "tireGrip: must be 0..0.1 a level";
    // Ten levels at 0.09 leave a tenth of the stock time; at 0.1 the factor in From would reach
    // zero.
    if (!share(shiftTime, 0.09f)) return "shiftTime: must be 0..0.09 a level";
    // Ten levels at 0.05 give a spread of 0.5, which keeps the divisor 1 - spread in From well
    // above zero.
    if (!share(ratioSpread, 0.05f)) return "ratioSpread: must be 0..0.05 a level";
    if (!share(suspensionStiffness, 0.1f)) return "suspensionStiffness: must be 0..0.1 a level";
    if (!share(suspensionRoll, 0.09f)) return "suspensionRoll: must be 0..0.09 a level";
    if (!share(nitroTorque, 0.2f)) return "nitroTorque: must be 0..0.2 a level";
    if (!std::isfinite(nitroSeconds) || nitroSeconds <= 0 || nitroSeconds > 30) return "nitroSeconds: must be above 0, at most 30";
    if (!std::isfinite(nitroRecharge) || nitroRecharge <= 0 || nitroRecharge > 600)
        return "nitroRecharge: must be above 0, at most 600";
    return {};
}

UpgradeLevels UpgradeLevels::Clamped() const {
    auto c = [](int v) { return std::clamp(v, 0, kTop); };
    // The values fill the struct by position, so they must follow its declaration order.
    return {c(engine), c(turbo), c(tires), c(transmission), c(suspension), c(nitro)};
}

std::string VehicleDesign::Validate() const {
    if (!Rating(speed)) return "speed: must be a rating 0..100";
    if (!Rating(handling)) return "handling: must be a rating 0..100";
    if (!Rating(acceleration)) return "acceleration: must be a rating 0..100";
    if (!Positive(mass)) return "mass: must be above 0";
    if (!Positive(bodySize.x) || !Positive(bodySize.y) || !Positive(bodySize.z)) return "bodySize: must be above 0";
    if (!Positive(wheelRadius)) return "wheelRadius: must be above 0";
    if (!Positive(wheelWidth)) return "wheelWidth: must be above 0";
    if (!Positive(wheelBase)) return "wheelBase: must be above 0";
    if (!Positive(track)) return "track: must be above 0";
    if (!std::isfinite(groundClearance) || groundClearance < 0) return "groundClearance: must be 0 or more";
    if (!std::isfinite(suspensionDistance) || suspensionDistance < 0 || suspensionDistance > 1)
        return "suspensionDistance: must be 0..1";
    if (!std::isfinite(camber) || std::abs(camber) > 45) return "camber: must be -45..45 degrees";
    // The prefix keeps the path to the field, as in "gains.tireGrip: must be 0..0.1 a level".
    if (std::string g = gains.Validate(); !g.empty()) return "gains." + g;
    return {};
}

VehicleHandling VehicleHandling::From(const VehicleDesign& s, Handling profile) {
    VehicleHandling h;
    const float g = 9.81f;
    const float spd = s.speed, hnd = s.handling, acc = s.acceleration;
    h.topSpeedKmh = 140.0f + 1.6f * spd;
    // Power to weight from the acceleration rating: ~90 W/kg for the
    // hatchback, ~250 W/kg for the hypercar.
    h.peakPowerW = s.mass * std::max(40.0f, 3.1f * acc - 46.0f);
    const float omegaRedline = h.redlineRpm * 2.0f * 3.14159265f / 60.0f;
    // The torque curve peaks in power near the redline (0.82 of peak torque).
    h.peakTorqueNm = h.peakPowerW / (0.82f * omegaRedline);
    const float vTop = h.topSpeedKmh / 3.6f;
    // Puts the redline in top gear 3% above the top speed. A speed rating of 50 gives 220 km/h or
    // 61.1 m/s, and with 0.34 m wheels a final drive of about 5.08.
    h.finalDrive = omegaRedline * s.wheelRadius / (h.gearRatios[h.gearCount - 1] * vTop * 1.03f);
    // Drag power grows with the cube of speed, so this makes it 85% of peak power at top speed.
    h.dragCoefficient = 0.85f * h.peakPowerW / (vTop * vTop * vTop);
    // Downforce grows with the square of speed and reaches a quarter of the car's weight at top
    // speed.
    h.downforceCoefficient = 0.25f * s.mass * g / (vTop * vTop);
    h.brakeForce = s.mass * g * (0.95f + 0.003f * hnd);
    h.handbrakeForce = s.mass * g * 0.6f;
    h.maxSteerDeg = 30.0f + 0.1f * hnd;
    h.minSteerDeg = 6.0f + 0.05f * hnd;
    h.steerRateDeg = 120.0f + 1.5f * hnd;
    h.frontGrip = 1.05f + 0.006f * hnd;
    // Slightly more grip behind makes the front let go first, which keeps the stock car stable.
    h.rearGrip = h.frontGrip * 1.05f;
    h.handbrakeGrip = 0.45f;
    h.suspensionStiffness = 28.0f + 0.1f * hnd;
    // Critical damping per unit mass; the dampers are set as fractions of it.
    const float crit = 2.0f * std::sqrt(h.suspensionStiffness);
    h.dampingCompression = 0.3f * crit;
    h.dampingRelaxation = 0.45f * crit;
    h.rollInfluence = 0.12f;

    // The garage's upgrades, on top of the stock car.
    const UpgradeLevels u = s.upgrades.Clamped();
    const UpgradeGains& k = s.gains;
    h.peakTorqueNm *= 1.0f + k.engineTorque * static_cast<float>(u.engine);
    h.turboShare = k.turboTorque * static_cast<float>(u.turbo);
    h.frontGrip *= 1.0f + k.tireGrip * static_cast<float>(u.tires);
    h.rearGrip *= 1.0f + k.tireGrip * static_cast<float>(u.tires);
    h.shiftTime *= 1.0f - k.shiftTime * static_cast<float>(u.transmission);
    // Spread the gears about the middle ones: first lower, top taller. The
    // final drive stays the stock car's, so the taller top gear reaches
    // redline (and the limiter) that much faster.
    const float spread = k.ratioSpread * static_cast<float>(u.transmission);
    for (int i = 0; i < h.gearCount; ++i) {
        // Needs at least two gears. With a spread of 0.12 the first ratio goes from 3.3 to 3.696
        // and the top one from 0.78 to 0.686.
        const float t = 1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(h.gearCount - 1);  // 1 first .. -1 top
        h.gearRatios[i] *= 1.0f + spread * t;
    }
    // Matches the top gear's factor of 1 - spread: 220 km/h at 0.12 becomes 250.
    h.topSpeedKmh /= 1.0f - spread;
    h.suspensionStiffness *= 1.0f + k.suspensionStiffness * static_cast<float>(u.suspension);
    // Recomputed from the stiffer springs, so the damping fractions stay as they were.
    const float stiff = 2.0f * std::sqrt(h.suspensionStiffness);
    h.dampingCompression = 0.3f * stiff;
    h.dampingRelaxation = 0.45f * stiff;
    h.rollInfluence *= 1.0f - k.suspensionRoll * static_cast<float>(u.suspension);
    // Without a level all three nitro fields stay 0, which means none fitted.
    if (u.nitro > 0) {
        h.nitroShare = k.nitroTorque * static_cast<float>(u.nitro);
        h.nitroSeconds = k.nitroSeconds;
        h.nitroRecharge = k.nitroRecharge;
    }
    if (profile == Handling::Drift) {
        // The rear lets go easily and the front steers further to catch it.
        h.rearGrip = h.frontGrip * 0.72f;
        // Replaces the stock factor, while the steering limits below are raised from those the
        // handling rating gave.
        h.handbrakeGrip = 0.3f;
        h.maxSlipDeg = 40.0f;
        h.maxSteerDeg += 6.0f;
        h.minSteerDeg += 4.0f;
    }
    return h;
}

VehicleRatings VehicleRatings::Of(const VehicleDesign& s) {
    // Inverts the stock rules of From: top speed, power to weight, grip.
    const VehicleHandling stock = VehicleHandling::From([&] {
        VehicleDesign d = s;
        // Cleared on a copy, so the caller's design keeps its levels.
        d.upgrades = UpgradeLevels();
        return d;
    }(), Handling::Custom);
    const VehicleHandling up = VehicleHandling::From(s, Handling::Custom);
    VehicleRatings r;
    r.speed = (up.topSpeedKmh - 140.0f) / 1.6f;
    // The turbo counts at half: it works only at high revs.
    const float power = std::max(40.0f, 3.1f * s.acceleration - 46.0f) * (up.peakTorqueNm / stock.peakTorqueNm) *
                        (1.0f + 0.5f * up.turboShare);
    r.acceleration = (power + 46.0f) / 3.1f;
    // A handling rating of 50 gives a grip of 1.35; ten tire levels at 0.01 make it 1.485, which
    // reads as 72.5.
    r.handling = (up.frontGrip - 1.05f) / 0.006f;
    // The stock rating is the lower bound, so it must not exceed 100, or std::clamp has no valid
    // range.
    r.speed = std::clamp(r.speed, s.speed, 100.0f);
    r.acceleration = std::clamp(r.acceleration, s.acceleration, 100.0f);
    r.handling = std::clamp(r.handling, s.handling, 100.0f);
    return r;
}
