#pragma once
// Vector maths for the whole game: GLM under short names.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Hue, saturation and value in 0..1 (hue wraps).
Color HsvToRgb(float h, float s, float v, float alpha = 1);
void RgbToHsv(const Color& c, float& h, float& s, float& v);

namespace Mathf {
constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Euler angles in degrees, applied Z, then X, then Y (the usual engine order).
Quaternion Euler(const Vector3& degrees);
Vector3 ToEuler(const Quaternion& q);  // degrees, each in [0, 360)
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
}  // namespace Mathf
