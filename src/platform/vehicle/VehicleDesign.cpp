/*
 * Checks a car design and turns its ratings and geometry into the numbers the simulation runs on.
 * Validate reports only the first bad field. From does no checking itself and divides by figures
 * built from the design, so a design should pass Validate first.
 */
#include "platform/vehicle/VehicleDesign.h"

#include <algorithm>
#include <cmath>

namespace {
bool Rating(float v) { return std::isfinite(v) && v >= 0 && v <= 100; }
bool Positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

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
    // Puts the redline in the last gear 3% past top speed: a speed rating of 50 gives 220 km/h,
    // with the redline at about 227.
    h.finalDrive = omegaRedline * s.wheelRadius / (h.gearRatios[h.gearCount - 1] * vTop * 1.03f);
    // Drag power grows with the cube of speed, so this makes it take 85% of peak power at top
    // speed.
    h.dragCoefficient = 0.85f * h.peakPowerW / (vTop * vTop * vTop);
    h.downforceCoefficient = 0.25f * s.mass * g / (vTop * vTop);
    h.brakeForce = s.mass * g * (0.95f + 0.003f * hnd);
    h.handbrakeForce = s.mass * g * 0.6f;
    h.maxSteerDeg = 30.0f + 0.1f * hnd;
    h.minSteerDeg = 6.0f + 0.05f * hnd;
    h.steerRateDeg = 120.0f + 1.5f * hnd;
    h.frontGrip = 1.05f + 0.006f * hnd;
    h.rearGrip = h.frontGrip * 1.05f;
    h.handbrakeGrip = 0.45f;
    h.suspensionStiffness = 28.0f + 0.1f * hnd;
    // Critical damping per unit mass, of which the dampers get 30% and 45%. Handling 50 gives
    // stiffness 33, critical about 11.5, dampings about 3.4 and 5.2.
    const float crit = 2.0f * std::sqrt(h.suspensionStiffness);
    h.dampingCompression = 0.3f * crit;
    h.dampingRelaxation = 0.45f * crit;
    h.rollInfluence = 0.12f;
    // Must follow the general values, which it replaces or adds to: at handling 50 rear grip falls
    // from about 1.42 to 0.97, against 1.35 in front.
    if (profile == Handling::Drift) {
        // The rear lets go easily and the front steers further to catch it.
        h.rearGrip = h.frontGrip * 0.72f;
        h.handbrakeGrip = 0.3f;
        h.maxSlipDeg = 40.0f;
        h.maxSteerDeg += 6.0f;
        h.minSteerDeg += 4.0f;
    }
    return h;
}
