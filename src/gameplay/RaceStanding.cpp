/*
 * Measures how far the player's car and the active rival have come along the rival's waypoints,
 * and writes the player's place and the gap to the HUD. LateUpdate rebuilds the route from the
 * waypoints, advances one RouteProgress per car over it, then compares their metres. Each
 * RouteProgress carries its segment and lap count from call to call, so both start afresh when the
 * rival changes or the panel has been off.
 */
#include "gameplay/RaceStanding.h"

#include <cmath>
#include <limits>
#include <string>

#include "content/Strings.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "gameplay/GamePlayWork.h"
#include "platform/vehicle/AiVehicleController.h"
#include "progress/GameManager.h"

namespace {
// Nearest point of segment a-b on the ground to p: the share along it and the squared distance.
std::pair<float, float> Nearest(const Vector3& a, const Vector3& b, const Vector3& p) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    // Two points within a millimetre of each other would divide by almost zero; the share stays 0
    // and the distance is taken to a.
    float t = len2 > 1e-6f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.0f;
    t = Mathf::Clamp01(t);
    const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
    return {t, ex * ex + ez * ez};
}

float Flat(const Vector3& a, const Vector3& b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z)); }
}  // namespace

void RouteProgress::Advance(const std::vector<Vector3>& route, bool loop, const Vector3& at) {
    const int n = static_cast<int>(route.size());
    const int segments = loop ? n : n - 1;
    if (segments < 1) return;
    int lo = 0, hi = segments - 1;
    // A car must be advanced often enough not to pass a whole segment between calls, or the search
    // loses it. lo may be -1 and hi may equal segments here.
    if (segment >= 0) lo = segment - 1, hi = segment + 1;
    int best = segment < 0 ? 0 : segment;
    float bestD = std::numeric_limits<float>::max(), bestT = 0;
    for (int k = lo; k <= hi; ++k) {
        int s = k;
        // The second % is needed because C++ keeps the sign: with 5 segments, k = -1 gives -1,
        // then 4.
        if (loop) s = ((k % segments) + segments) % segments;
        else if (s < 0 || s >= segments) continue;
        const auto [t, d] = Nearest(route[static_cast<size_t>(s)], route[static_cast<size_t>((s + 1) % n)], at);
        if (d < bestD) bestD = d, best = s, bestT = t;
    }
    if (loop && segment >= 0) {
        if (segment == segments - 1 && best == 0) ++laps;
        if (segment == 0 && best == segments - 1 && laps > 0) --laps;
    }
    segment = best;
    float along = 0, total = 0;
    for (int s = 0; s < segments; ++s) {
        const float len = Flat(route[static_cast<size_t>(s)], route[static_cast<size_t>((s + 1) % n)]);
        if (s < best) along += len;
        if (s == best) along += len * bestT;
        total += len;
    }
    // Two laps of a 400 m loop plus 30 m make 830.
    metres = static_cast<float>(laps) * total + along;
}

void RaceStanding::LateUpdate() {
    GameObject* rival = nullptr;
    for (GameObject* r : rivals)
        if (r && r->activeInHierarchy()) rival = r;
    GameObject* car = work ? work->player : nullptr;
    AiVehicleController* ai = rival ? rival->GetComponent<AiVehicleController>() : nullptr;
    const bool on = GameManager::Instance().RaceMode && car && car->activeInHierarchy() && ai && ai->waypoints.size() >= 2;
    if (panel && panel->activeSelf() != on) panel->SetActive(on);
    if (!on) {
        m_rival = nullptr;
        return;
    }
    if (rival != m_rival) {
        m_rival = rival;
        m_player = {};
        m_opponent = {};
    }
    std::vector<Vector3> route;
    for (Transform* t : ai->waypoints)
        if (t) route.push_back(t->position());
    m_player.Advance(route, ai->loop, car->transform().position());
    m_opponent.Advance(route, ai->loop, rival->transform().position());
    const float lead = m_player.metres - m_opponent.metres;
    if (position) position->text = Strings::Get(lead >= 0 ? "hud.race_first" : "hud.race_second");
    if (gap) {
        // A lead of -12.6 shows second place and "-13"; a dead heat counts as first.
        const long long m = std::llround(std::abs(lead));
        gap->text = Strings::Format("hud.race_gap", {{"gap", (lead >= 0 ? "+" : "-") + std::to_string(m)}});
    }
}
