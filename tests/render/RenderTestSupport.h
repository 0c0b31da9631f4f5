#pragma once
// A GL renderer on SDL's offscreen driver (EGL, Mesa's llvmpipe: no GPU and
// no X server needed), and pixel helpers for the screenshot tests.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/GLRenderer.h"

#include <SDL.h>
#include <dlfcn.h>

namespace RenderTestSupport {

// Creates the renderer on SDL's offscreen driver unless SDL_VIDEODRIVER says
// otherwise (x11 under xvfb-run); nullptr with *error when the machine cannot
// make a context.
std::unique_ptr<GLRenderer> MakeRenderer(int width, int height, std::string* error);

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // row 0 at the top
    Color At(int x, int y) const;
    Color At(Vector2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // Mean over a (2r+1)^2 square, for textured spots.
    Color Mean(Vector2 p, int r) const;
};

Picture Read(GLRenderer& r);
bool Near(const Color& a, const Color& b, float tol);
std::string Describe(const Color& c);
// Output folder for pictures the tests write (inside the build tree).
std::string OutputDir();
// "offscreen", "x11", ...: the driver the renderer runs on, for file names.
std::string VideoDriver();

// Definitions (header-only: the render and scene test programs share it).

// Mesa keeps a few driver allocations until exit and unloads its driver
// modules first, so the leak checker of the sanitizer build sees them as
// leaks from unknown code. Keeping the modules loaded names them, and these
// lines set them aside; the game's own allocations are still checked.
extern "C" __attribute__((used, weak)) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:kms_swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\n"
           "leak:libglapi\nleak:libgallium\nleak:libX11\nleak:libxcb\nleak:libdbus\n";
}

inline void KeepDriverModulesLoaded() {
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                            "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}


inline std::unique_ptr<GLRenderer> MakeRenderer(int width, int height, std::string* error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    KeepDriverModulesLoaded();
    GLRendererOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    auto r = GLRenderer::Create(o, error);
    if (r) r->present = false;
    return r;
}

inline Color Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1, -1};
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

inline Color Picture::Mean(Vector2 p, int r) const {
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            Color c = At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            if (c.r < 0) continue;
            sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
            ++n;
        }
    if (!n) return {-1, -1, -1, -1};
    return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

inline Picture Read(GLRenderer& r) {
    Picture p;
    r.ReadPixels(p.rgba, p.width, p.height);
    return p;
}

inline bool Near(const Color& a, const Color& b, float tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::string Describe(const Color& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
    return buf;
}

inline std::string VideoDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

inline std::string OutputDir() {
    // Beside the built binary, so pictures land in the build tree wherever the tests run from.
    std::string dir = std::filesystem::path(TARMAC_BINARY).parent_path().string() + "/render-output";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace RenderTestSupport
