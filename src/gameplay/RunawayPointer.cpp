/*
 * Picks the rival to chase and, once a frame, lays the arrow and the distance label out on the
 * canvas. LateUpdate finds the active rival, projects a point above it into canvas units and also
 * takes that point in camera space. It hands both to PlacePointer, a pure function that chooses
 * between marking the car and pointing from the edge of the free area. The returned place then
 * drives the arrow's position and rotation and the label beside it.
 */
#include "gameplay/RunawayPointer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Strings.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Render.h"
#include "gameplay/GamePlayWork.h"
#include "progress/GameManager.h"

PointerPlace PlacePointer(Vector2 seen, bool inFront, Vector2 side, float ahead, const RectTransform::Rect& free) {
    PointerPlace out;
    if (inFront && free.Contains(seen)) {
        out.at = seen;
        out.angle = 180;
        out.over = true;
        return out;
    }
    const Vector2 centre(free.x + free.w * 0.5f, free.y + free.h * 0.5f), half(free.w * 0.5f, free.h * 0.5f);
    // In sight but behind the map or the buttons: the way to its point.
    // Out of sight: the way across the view, and down for one behind.
    Vector2 d = inFront ? seen - centre : side;
    // Example: side (3, 1) and ahead -8 give d = (3, -4), so a rival behind points to the lower
    // edge even when it is higher up.
    if (!inFront || ahead < 0) d.y = std::min(d.y, 0.0f) - std::abs(ahead) * 0.5f;
    if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f) d = Vector2(0, -1);
    // Scales d until it meets the nearer side of the rectangle; 1e9 takes an axis with almost no
    // travel out of the choice and avoids dividing by zero. With half (560, 365) and d (3, -4),
    // reach is min(186.7, 91.25) = 91.25, so the arrow lands on the bottom edge.
    const float reach = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f, std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
    out.at = centre + d * reach;
    out.angle = std::atan2(-d.x, d.y) * Mathf::Rad2Deg;
    return out;
}

void RunawayPointer::LateUpdate() {
    GameObject* rival = nullptr;
    for (GameObject* r : rivals)
        if (r && r->activeInHierarchy()) rival = r;
    GameObject* car = work ? work->player : nullptr;
    Camera* cam = Camera::main();
    auto* canvas = gameObject()->GetComponentInParent<Canvas>();
    const bool on = GameManager::Instance().CopMode && rival && car && car->activeInHierarchy() && cam && canvas;
    for (GameObject* o : {arrow, distance ? distance->gameObject() : nullptr})
        if (o && o->activeSelf() != on) o->SetActive(on);
    if (!on) return;
    const float w = static_cast<float>(Application::screenWidth), h = static_cast<float>(Application::screenHeight);
    const Vector3 target = rival->transform().position() + Vector3(0, above, 0);
    const Vector3 px = cam->WorldToScreenPoint(target, w, h);
    const Vector2 size = canvas->CanvasSize(w, h);
    const Vector3 local = cam->transform().InverseTransformPoint(target);
    const Vector2 seen = canvas->ScreenToCanvas(Vector2(px.x, px.y), w, h);
    // The floor of 40 keeps the area from turning negative: a canvas 700 wide less two margins of
    // 400 would give -100.
    const RectTransform::Rect free{marginX, marginBottom, std::max(40.0f, size.x - 2 * marginX), std::max(40.0f, size.y - marginBottom - marginTop)};
    const PointerPlace place = PlacePointer(seen, px.z > 0, Vector2(local.x, local.y), local.z, free);
    if (auto* rt = arrow ? arrow->GetComponent<RectTransform>() : nullptr) rt->anchoredPosition = place.at;
    if (auto* img = arrow ? arrow->GetComponent<Image>() : nullptr) img->rotation = place.angle;
    if (distance) {
        // Beside the arrow on the side towards the middle; over the car, above it.
        const float a = place.angle * Mathf::Deg2Rad;
        const Vector2 back = place.over ? Vector2(0, 34) : Vector2(std::sin(a), -std::cos(a)) * 40.0f;
        if (auto* rt = distance->GetComponent<RectTransform>()) rt->anchoredPosition = place.at + back;
        // Height is left out, so the label shows the distance over the ground: 30 across and 40
        // along reads 50.
        const Vector3 gap = rival->transform().position() - car->transform().position();
        const long long metres = std::llround(std::sqrt(gap.x * gap.x + gap.z * gap.z));
        distance->text = Strings::Format("hud.metres", {{"metres", std::to_string(metres)}});
    }
}
