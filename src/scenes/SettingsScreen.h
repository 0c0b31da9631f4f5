#pragma once
// The settings screen's objects: a full-screen panel "Settings" under the
// given canvas, hidden until its opener shows it (the main menu's and the
// pause menu's SettingsBtn); its BackBtn hides it again. Over the menus'
// island the panel lets the view through (`seeThrough`).
class Scene;
class GameObject;

GameObject* BuildSettingsScreen(Scene& s, GameObject* canvas, bool seeThrough = false);
