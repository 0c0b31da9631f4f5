/*
 * Start records each canvas's reference resolution before Adjust first overwrites it, and
 * LateUpdate runs Adjust again whenever the screen size changes.
 */
#include "shell/UIAdjuster.h"

#include "engine/core/Application.h"
#include "engine/ui/UI.h"

void UIAdjuster::Start() {
    // A null canvas gets a placeholder, so m_configured[i] keeps matching canvases[i].
    for (Canvas* canvas : canvases) m_configured.push_back(canvas ? canvas->referenceResolution : Vector2(0, 0));
    Adjust();
}

void UIAdjuster::LateUpdate() {
    if (Application::screenWidth != m_w || Application::screenHeight != m_h) Adjust();
}

void UIAdjuster::Adjust() {
    m_w = Application::screenWidth;
    m_h = Application::screenHeight;
    const bool large = m_h >= kLargeScreenHeight;
    for (size_t i = 0; i < canvases.size(); ++i) {
        if (!canvases[i]) continue;
        canvases[i]->referenceResolution =
            large ? Vector2(static_cast<float>(m_w), static_cast<float>(m_h)) : m_configured[i];
    }
}
