#pragma once
// Records the player's run of a level at 20 Hz from the count-down's
// release, and replays the best run there is (the player's own, else the
// shipped rival) as a translucent car on the same clock. The ghost is a
// model only: no body, no collider, no trigger, so it can touch nothing in
// the race. Sits on the object tagged "GameController"; the level flow calls
// Release, Won and Stop.
#include <string>

#include "engine/core/Component.h"
#include "progress/GhostFile.h"

class GamePlayWork;

class GhostRace : public Component {
public:
    static GhostRace* Instance;
    static constexpr const char* kPrefKey = "Ghosts";  // 0: no ghost is replayed
    static constexpr float kAlpha = 0.35f;

    GamePlayWork* GP = nullptr;
    GameObject* GhostCar = nullptr;  // the replay's root; its model is built per run

    // The count-down let the car go on `level`.
    void Release(int level);
    // The run was won; keeps it as the level's ghost when `best` (a faster time).
    void Won(bool best);
    // The run ends without a win (lost, left, retried).
    void Stop();
    // The car passed the route's next gate (CollisionCheck).
    void GatePassed(int gate);

    // One frame's work: the run sampled, the ghost posed (Update calls it).
    void Tick();

    static bool Enabled();
    bool active() const { return m_replaying; }
    bool recording() const { return m_recording; }
    const GhostRun& replay() const { return m_replay; }
    const GhostRun& recorded() const { return m_run; }
    bool replayIsRival() const { return m_rival; }
    // The run driven last, won or lost, once it is over (kept until the
    // next release); null while there is none or it is still being driven.
    const GhostRun* lastRun() const { return !m_recording && m_run.seconds > 0 ? &m_run : nullptr; }
    float elapsed() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ShowGhost();
    void Sample();
    GhostPose PlayerPose() const;

    GhostRun m_run, m_replay;
    bool m_recording = false, m_replaying = false, m_rival = false;
    double m_release = 0;
    GhostPose m_lastPose;
    double m_lastTime = 0;
    int m_builtCar = -1;
    Color m_builtPaint;
};
