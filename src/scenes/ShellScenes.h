#pragma once
// The start-up screens: consent, "SplashScreen" and "MainMenu", and the ad
// service's settings from assets/shell.json.
void RegisterShellScenes();
