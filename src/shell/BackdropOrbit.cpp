#include "shell/BackdropOrbit.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"

void BackdropOrbit::Start() { Place(); }

void BackdropOrbit::LateUpdate() {
    const bool still = Application::display.quality <= kStillQuality;
    if (!still) {
        angle = std::fmod(angle + degreesPerSecond * Time::unscaledDeltaTime, 360.0f);
        Place();
        m_drawnFrames = 0;
    }
    if (!camera) return;
    // The first frames draw live: the car's wheels and the look settle in
    // them, and the kept picture should show them settled.
    if (still && m_drawnFrames < 3) ++m_drawnFrames;
    const bool keep = still && m_drawnFrames >= 3;
    if (keep && !camera->still) camera->RedrawStill();
    camera->still = keep;
}

void BackdropOrbit::Place() {
    const float a = glm::radians(angle);
    const Vector3 at = pivot + Vector3(std::sin(a) * distance, height, std::cos(a) * distance);
    Transform& t = gameObject()->transform();
    t.SetPosition(at);
    t.LookAt(pivot);
    if (!camera || screenX == 0.5f || Application::screenHeight <= 0) return;
    // Turned away from the pivot by the angle that puts it at screenX.
    const float aspect = static_cast<float>(Application::screenWidth) / static_cast<float>(Application::screenHeight);
    const float halfWidth = std::tan(glm::radians(camera->fieldOfView) / 2) * aspect;
    const float turn = -std::atan(halfWidth * (2 * screenX - 1));
    t.SetRotation(glm::angleAxis(turn, Vector3(0, 1, 0)) * t.rotation());
}
