/*
 * Maps scene values to names and back through one table indexed by the enumerator's number, so the
 * table must keep the enum's order; a miss gives an empty result either way.
 */
#include "progress/Scenes.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 5> kNames = {"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection",
                                                    "GamePlay"};
}

std::string SceneName(Scenes scene) {
    auto index = static_cast<int>(scene);
    if (index < 0 || index >= static_cast<int>(kNames.size())) return std::string();
    return std::string(kNames[static_cast<size_t>(index)]);
}

std::optional<Scenes> SceneFromName(std::string_view name) {
    for (size_t k = 0; k < kNames.size(); ++k)
        if (kNames[k] == name) return static_cast<Scenes>(k);
    return std::nullopt;
}
