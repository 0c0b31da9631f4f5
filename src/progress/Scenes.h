#pragma once
// The scenes the menus and controllers load. A scene is always loaded by the
// name of its value, so the names here are the registered scene names.
#include <optional>
#include <string>
#include <string_view>

enum class Scenes { SplashScreen = 0, MainMenu = 1, LevelSelection = 2, PlayerSelection = 3, GamePlay = 4 };

// "SplashScreen" for Scenes::SplashScreen and so on; empty for a value
// outside the enumeration.
std::string SceneName(Scenes scene);
// The value named name (scene configuration in assets/ names them so).
std::optional<Scenes> SceneFromName(std::string_view name);
