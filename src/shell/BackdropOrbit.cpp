#include "shell/BackdropOrbit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "engine/ui/WidgetRect.h"

void BackdropOrbit::Start() { Place(); }

void BackdropOrbit::LateUpdate() {
    const bool still = Application::display.quality <= kStillQuality && ready;
    if (!still) {
        angle = std::fmod(angle + degreesPerSecond * Time::unscaledDeltaTime, 360.0f);
        m_drawnFrames = 0;
    }
    // Placed every frame all the same: a new window size frames it anew
    // (and the kept picture is drawn again at that size).
    Place();
    if (!camera) return;
    // The first frames draw live: the car's wheels and the look settle in
    // them, and the kept picture should show them settled.
    if (still && m_drawnFrames < 3) ++m_drawnFrames;
    const bool keep = still && m_drawnFrames >= 3;
    if (keep && !camera->still) camera->RedrawStill();
    camera->still = keep;
}

void BackdropOrbit::FollowFrame() {
    Rect2 r;
    const Canvas* canvas = nullptr;
    if (!ui::WidgetRect(*frame, r, canvas) || !canvas) return;
    const Vector2 size = canvas->CanvasSize(static_cast<float>(Application::screenWidth), static_cast<float>(Application::screenHeight));
    if (size.x <= 0) return;
    screenX = r.Center().x / size.x;
    frameWidth = r.w / size.x;
}

void BackdropOrbit::Place() {
    if (frame) FollowFrame();
    // Half the view's width at a metre away.
    const float aspect = Application::screenHeight > 0
                             ? static_cast<float>(Application::screenWidth) / static_cast<float>(Application::screenHeight)
                             : 16.0f / 9.0f;
    const float halfWidth = camera ? std::tan(glm::radians(camera->fieldOfView) / 2) * aspect : 1.0f;
    float away = distance;
    // The fit takes four fifths of the frame, a margin either side.
    if (fit > 0 && frameWidth > 0) away = std::max(away, fit / (2 * halfWidth * frameWidth * 0.8f));
    const float a = glm::radians(angle);
    const Vector3 at = pivot + Vector3(std::sin(a) * away, height, std::cos(a) * away);
    Transform& t = gameObject()->transform();
    t.SetPosition(at);
    t.LookAt(pivot);
    if (screenX == 0.5f) return;
    // Turned away from the pivot by the angle that puts it at screenX.
    const float turn = -std::atan(halfWidth * (2 * screenX - 1));
    t.SetRotation(glm::angleAxis(turn, Vector3(0, 1, 0)) * t.rotation());
}
