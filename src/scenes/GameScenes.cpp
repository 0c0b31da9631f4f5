#include "scenes/GameScenes.h"

#include "scenes/EngineDemoScene.h"

void RegisterGameScenes() {
    RegisterEngineDemoScene();
}

std::string FirstSceneName() { return "EngineDemo"; }

std::string TourScript() {
    return R"(# The built-in tour: a walk through the game, headless.
expect scene == EngineDemo
press Canvas/CountBtn
press Canvas/CountBtn
expect text Canvas/CountText == "Clicks: 2"
wait-until fill Canvas/Bar >= 1 within 5
expect-log "EngineDemo: bar full"
)";
}
