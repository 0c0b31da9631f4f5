#pragma once
// The frame loop. Step(dt) runs exactly one frame with the given unscaled
// frame time, in this order: fixed steps for the scaled time that passed
// (physics, FixedUpdate, physics events); Start for new components; Update;
// due sequences; due repeated calls; the scene services' AfterUpdate
// (tweens); LateUpdate; drawing; deferred destruction; the frame-end hooks
// (input); a pending scene swap. What the loop drives from the layers above
// core (input, drawing, tweens) is registered with it, never included.
#include <functional>
#include <memory>

class Renderer;
class Scene;

class Engine {
public:
    Engine();  // resets the clock, input and scenes to start-up state
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance() { return s_instance; }

    void SetRenderer(std::unique_ptr<Renderer> r);
    Renderer& renderer() { return *m_renderer; }

    // Called at the start of every frame before anything else (device input).
    std::function<void()> beginFrame;

    // Work that belongs between frames, for services that outlive scenes (the
    // ad service delivers its notifications here). Run at the start of every
    // Step, after the clock moved and before beginFrame, in the order added.
    static int AddFrameStartHook(std::function<void()> hook);
    static void RemoveFrameStartHook(int id);

    // Work on this frame's input before the scene sees it (menu focus
    // navigation): run right after beginFrame, in the order added.
    static int AddInputHook(std::function<void()> hook);
    static void RemoveInputHook(int id);

    // State that lives across engines: reset by every new Engine, and ended
    // after every frame's drawing (input registers its own; hooks stay for
    // the run).
    static void AddResetHook(std::function<void()> hook);
    static void AddFrameEndHook(std::function<void()> hook);

    void Step(float unscaledDt);
    void StepFrames(int frames, float dt);
    // Run frames until pred() holds or maxSeconds of unscaled time pass.
    bool RunUntil(const std::function<bool()>& pred, float maxSeconds, float dt);

    int maxFixedStepsPerFrame = 8;

private:
    static Engine* s_instance;
    std::unique_ptr<Renderer> m_renderer;
    double m_fixedAccumulator = 0;
};
