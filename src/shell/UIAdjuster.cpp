/*
 * Sets the reference resolution of the listed canvases once, at start, from the screen size at
 * that moment; later size changes are not followed.
 */
#include "shell/UIAdjuster.h"

#include "engine/core/Application.h"
#include "engine/ui/UI.h"

void UIAdjuster::Start() {
    for (Canvas* canvas : canvases) {
        if (!canvas || Application::screenHeight < kLargeScreenHeight) continue;
        canvas->referenceResolution = Vector2(static_cast<float>(Application::screenWidth),
                                              static_cast<float>(Application::screenHeight));
    }
}
