/*
 * Moves a single alpha value towards a target and paints it on a full-screen image that Awake
 * builds under this object. FadeOut and FadeIn only set the target and rate; Update then takes one
 * step per frame, while SetAlpha moves value and target together. Each change ends in Apply, the
 * one place that touches the image.
 */
#include "platform/ScreenFader.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"

namespace {
ScreenFader* g_instance = nullptr;
}

ScreenFader* ScreenFader::Instance() { return g_instance; }

void ScreenFader::Awake() {
    g_instance = this;
    GameObject* canvasObj = scene()->CreateObject("FaderCanvas", gameObject());
    canvasObj->AddComponent<RectTransform>()->Stretch();
    canvasObj->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    GameObject* coverObj = scene()->CreateObject("Cover", canvasObj);
    coverObj->AddComponent<RectTransform>()->Stretch();
    m_cover = coverObj->AddComponent<Image>();
    Apply();
}

void ScreenFader::OnDestroy() {
    // A newer fader may have replaced this one in Awake, so only the current holder clears the
    // pointer.
    if (g_instance == this) g_instance = nullptr;
}

void ScreenFader::FadeOut(float seconds) { StartFade(1, seconds); }
void ScreenFader::FadeIn(float seconds) { StartFade(0, seconds); }

void ScreenFader::SetAlpha(float a) {
    m_alpha = m_target = Mathf::Clamp01(a);
    Apply();
}

void ScreenFader::StartFade(float target, float seconds) {
    m_target = target;
    // Full range over `seconds`, whatever the cover shows now.
    m_rate = seconds > 0 && std::isfinite(seconds) ? 1.0f / seconds : 0;
    if (m_rate == 0) m_alpha = target;
    Apply();
}

void ScreenFader::Update() {
    if (m_alpha == m_target) return;
    float step = m_rate * Time::unscaledDeltaTime;
    // Clamping to the target makes the two values exactly equal at the end, which is what stops
    // Update.
    if (m_alpha < m_target) m_alpha = std::min(m_target, m_alpha + step);
    else m_alpha = std::max(m_target, m_alpha - step);
    Apply();
}

void ScreenFader::Apply() {
    if (!m_cover) return;
    m_cover->color = Color(fadeColor.r, fadeColor.g, fadeColor.b, fadeColor.a * m_alpha);
    m_cover->raycastTarget = m_alpha > 0;
    // Only the cover is switched off, not this object, so Update still runs and can bring it back.
    m_cover->gameObject()->SetActive(m_alpha > 0);
}
