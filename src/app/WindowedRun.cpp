#include "app/AppOptions.h"

#include "engine/core/Log.h"

// Replaced by the OpenGL window and renderer.
int RunWindowed(const AppOptions&) {
    Log::Error("tarmac: this build has no window yet; run with --headless");
    return 1;
}
