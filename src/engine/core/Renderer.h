#pragma once
// What the frame loop draws with. The null renderer draws nothing (headless
// runs, tests); the OpenGL renderer draws the scene's cameras and canvases.
#include <string>

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(Scene& scene) = 0;
    virtual bool headless() const = 0;
    // Writes the last drawn frame as PNG; false (and logged) when it cannot.
    virtual bool Screenshot(const std::string& path) = 0;
    // Takes what the scene will draw (meshes, textures) ahead of its first
    // frame; the background load's last step.
    virtual void Prepare(Scene& scene) {}
    // Draws the scene at a graphics quality (DisplaySettings::kLow..kHigh)
    // without showing it: one frame to settle, then up to `frames` frames,
    // each waited for, stopping after one slower than stopAboveMs. Returns
    // their mean time in milliseconds, negative when nothing can be drawn.
    // The quality in force before is put back.
    virtual double TimeFrames(Scene& scene, int quality, int frames, double stopAboveMs) { return -1; }
    // Puts a graphics quality in force (nothing to do without a picture).
    virtual void ApplyQuality(int quality) {}
};

class NullRenderer : public Renderer {
public:
    void Render(Scene&) override {}
    bool headless() const override { return true; }
    bool Screenshot(const std::string&) override { return false; }
};
