#pragma once
// The command line of `tarmac`, parsed once in main().
#include <string>

#include "engine/render/GLRenderer.h"

struct AppOptions {
    bool headless = false;
    std::string script;      // scenario file; empty: the built-in tour when headless
    bool tour = false;       // the tour even on a data folder that holds progress
    int frames = -1;         // stop after this many frames (-1: run on)
    float fps = 60.0f;       // fixed frame rate of headless runs
    std::string dataDir;     // overrides the persistent data folder
    std::string screenshot;  // write a PNG after `frames` frames
    std::string scene;       // start in this scene instead of the consent screen
    // The window's size; 0: the saved setting (1280x720 at first).
    int width = 0, height = 0;
    // The OpenGL to ask for; auto also reads TARMAC_GL.
    GLApi gl = GLApi::Auto;
    // Drive every level with the autopilot and check it can be won.
    bool validateLevels = false;
    // Print what each car costs to unlock and upgrade, and the play it takes.
    bool economy = false;
};

// Runs the game with a window and the OpenGL renderer; returns the exit code.
int RunWindowed(const AppOptions& options);

// Why no window can be shown on the display the environment names (a
// DISPLAY with no server behind it, SDL falling back to a driver that shows
// nothing without being asked to); empty when a window can be shown.
std::string UnreachableDisplay();
