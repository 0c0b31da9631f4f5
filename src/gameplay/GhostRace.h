#pragma once
// Records the player's run of a level at 20 Hz from the count-down's
// release, and replays the best run there is (the player's own, else the
// shipped rival) as a translucent car on the same clock. The ghost is a
// model only: no body, no collider, no trigger, so it can touch nothing in
// the race. Sits on the object tagged "GameController"; the level flow calls
// Release, Won and Stop.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "progress/GhostFile.h"

class GamePlayWork;
class Material;
struct LevelDef;

class GhostRace : public Component {
public:
    static GhostRace* Instance;
    static constexpr const char* kPrefKey = "Ghosts";  // 0: no ghost is replayed
    static constexpr float kAlpha = 0.35f;
    // Fades out as it comes within kFadeFar m of the camera, gone at
    // kFadeNear: a ghost just behind the car would fill the view.
    static constexpr float kFadeNear = 3.0f, kFadeFar = 8.0f;
    // How far from the player's car at a gate the ghost's path is looked
    // for: wider than a gate, short of the road beside it.
    static constexpr float kGapReach = 30.0f;

    GamePlayWork* GP = nullptr;
    GameObject* GhostCar = nullptr;  // the replay's root; its model is built per run

    // The count-down let the car go on `level`.
    void Release(int level);
    // The run was won; keeps it as the level's ghost when `best` (a faster time).
    void Won(bool best);
    // The run ends without a win (lost, left, retried).
    void Stop();
    // The player's car passed gate `gate` (1 on) of the running route: how
    // far ahead or behind the ghost it is there.
    void GatePassed(int gate);
    // The `Ghosts` pref, in force at once: the ghost of a running level
    // shows or goes at its place on the clock.
    static void SetEnabled(bool on);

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
    // The run just won was kept as the level's ghost.
    bool keptNewGhost() const { return m_kept; }
    float elapsed() const;
    // The last gap: the player's seconds to gate `gapGate()` less the
    // ghost's (below 0: ahead), taken at game time `gapTime()`. Gate 0: none
    // yet in this run.
    int gapGate() const { return m_gapGate; }
    float gap() const { return m_gap; }
    double gapTime() const { return m_gapTime; }
    // "-1.4 s", "+0.8 s", "0.0 s": a gap as the HUD writes it.
    static std::string GapText(float seconds);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void StartReplay(const LevelDef& level);
    void ShowGhost();
    void Fade(const Vector3& at);
    void Sample();
    GhostPose PlayerPose() const;

    GhostRun m_run, m_replay;
    bool m_recording = false, m_replaying = false, m_rival = false, m_kept = false;
    double m_release = 0;
    GhostPose m_lastPose;
    double m_lastTime = 0;
    int m_gapGate = 0;
    float m_gap = 0, m_ghostAtGate = 0;
    double m_gapTime = 0;
    int m_builtCar = -1;
    Color m_builtPaint;
    std::vector<std::shared_ptr<Material>> m_looks;  // the model's, for the fade
    float m_alpha = kAlpha;
};
