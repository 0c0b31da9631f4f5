/*
 * Converts between Euler angles and quaternions, builds a rotation from a view direction, and
 * converts colours between RGB and HSV. Euler and ToEuler depend on the same Y * X * Z order, so
 * they must change together.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Mathf {

Quaternion Euler(const Vector3& d) {
    Quaternion qx = glm::angleAxis(d.x * Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(d.y * Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(d.z * Deg2Rad, Vector3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

static float Wrap360(float a) {
    // fmod keeps the sign, so -30 stays -30 here and becomes 330 below.
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9995f) a = 0;  // keep -0.0001 from showing as 360
    return a;
}

Vector3 ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Inverse of R = Ry * Rx * Rz.
    Matrix4 m = glm::mat4_cast(q);
    float sx = -m[2][1];  // row 1, column 2 of the rotation
    // Rounding can push the value just past 1, where asin would give NaN.
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 degrees either way, Y and Z turn about the same axis, so the whole turn
        // goes into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : Vector3(0, 0, 1);
    Vector3 r = glm::cross(up, f);
    // The cross product vanishes when up is parallel to forward; world Z stands in for up, and if
    // forward lies along Z too, the right axis is X.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace Mathf

Color HsvToRgb(float h, float s, float v, float alpha) {
    h = h - std::floor(h);
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    float c = v * s, x = c * (1 - std::abs(std::fmod(h * 6, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    // The remainder matters when a tiny negative hue rounds to exactly 1: sector 6 becomes 0.
    switch (static_cast<int>(h * 6) % 6) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, alpha};
}

void RgbToHsv(const Color& c, float& h, float& s, float& v) {
    float r = Mathf::Clamp01(c.r), g = Mathf::Clamp01(c.g), b = Mathf::Clamp01(c.b);
    float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
        return;
    }
    // Hues just below red come out negative: (1, 0, 0.5) gives -0.5, then -0.083, and wraps to
    // 0.917.
    if (mx == r) h = std::fmod((g - b) / d, 6.0f);
    else if (mx == g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h /= 6;
    if (h < 0) h += 1;
}
