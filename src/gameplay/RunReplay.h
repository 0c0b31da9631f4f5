#pragma once
// Plays the last run back once it is over, won or lost: a model of the
// player's car on the recorded poses, seen from the chase camera or from a
// free camera the player turns and zooms, with pause, slow motion, fast
// forward and a timeline to scrub back and forth. It moves a model and the
// camera and nothing else: the race, the progress and the records never see
// it. Sits on the object tagged "GameController"; "Watch replay" on the
// outcome dialogs calls Watch, the replay's Back button calls Leave.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "progress/GhostFile.h"

class FreeOrbitCamera;
class GhostRace;
class MeshRenderer;
class Slider;
class Text;
class VehicleCamera;

class RunReplay : public Component {
public:
    static RunReplay* Instance;
    // What slower and faster step through; 1 is where a replay starts.
    static constexpr float kSpeeds[] = {0.125f, 0.25f, 0.5f, 1, 2, 4, 8};
    static constexpr int kNormalSpeed = 3;
    static constexpr float kScrubRate = 4;   // s of the run a second, J and L held
    static constexpr float kJump = 5;        // s, the back and ahead buttons
    static constexpr float kTurnRate = 90;   // degrees a second, free camera by keys or pad
    static constexpr float kZoomStep = 1.5f; // metres, free camera by keys or pad
    static constexpr float kMaxSteer = 0.6f; // radians, the front wheels shown
    static constexpr float kFreeDistance = 8; // metres behind the car, where the free camera starts

    GhostRace* Ghost = nullptr;      // holds the last run
    GameObject* Camera = nullptr;    // the scene camera, with its VehicleCamera
    std::vector<GameObject*> Hidden;  // the HUD and the like: off while the replay shows
    GameObject* Screen = nullptr;    // the replay's controls
    std::vector<GameObject*> WatchButtons;  // on the outcome dialogs; shown while there is a run
    Slider* Timeline = nullptr;      // 0..1 of the run; the gates passed are marked on it
    Text* Clock = nullptr;           // "0:12.30 / 0:41.25"
    Text* SpeedText = nullptr;       // "x0.5"
    Text* PauseLabel = nullptr;
    Text* CameraLabel = nullptr;
    std::string PauseText, PlayText, ChaseText, FreeText, SpeedFormat = "x{speed}";
    // The replay's car for a catalogue index in the player's look, a model
    // only: built by the scene (the model and its look are the garage's), or
    // `built` given its look again when it is that car's.
    std::function<GameObject*(int car, GameObject* built)> BuildCar;

    // Hides `dialog` and plays the last run from its start.
    void Watch(GameObject* dialog);
    // Back to the dialog the replay was started from, as it was.
    void Leave();
    void TogglePause();
    void Slower();
    void Faster();
    // To `seconds` after the release (clamped to the run); a replay at its
    // end stays there, paused.
    void Seek(float seconds);
    void Jump(float seconds) { Seek(m_time + seconds); }
    // To the moment the car passed the next (previous) gate.
    void NextGate();
    void PreviousGate();
    void ToggleCamera();

    // There is a run to watch.
    bool Available() const;
    bool active() const { return m_active; }
    bool paused() const { return m_paused; }
    bool freeCamera() const { return m_free; }
    float time() const { return m_time; }
    // The free camera, as seen from the car: its bearing round the car
    // (degrees from the car's tail towards its right) and its distance.
    float cameraBearing() const;
    float cameraDistance() const;
    float length() const { return m_run.seconds; }
    float speed() const { return kSpeeds[m_speed]; }
    const GhostRun& run() const { return m_run; }
    GameObject* car() const { return m_car; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ReadKeys();
    void Pose();
    void Refresh();
    void UseCamera(bool free);
    void MarkGates();

    GhostRun m_run;
    bool m_active = false, m_paused = false, m_free = false;
    float m_time = 0;
    int m_speed = kNormalSpeed;
    GameObject* m_car = nullptr;
    int m_carIndex = -1;
    float m_wheelTurn = 0, m_steer = 0;  // radians
    Vector3 m_lastPosition{0, 0, 0}, m_lastAhead{0, 0, 1};
    // What the replay put aside, to give back as it was.
    GameObject* m_dialog = nullptr;
    GameObject* m_cameraTarget = nullptr;
    bool m_readCameraButton = true;
    std::vector<GameObject*> m_wasShown;
    std::vector<MeshRenderer*> m_carRenderers;
    FreeOrbitCamera* m_orbit = nullptr;
    std::vector<GameObject*> m_marks;  // the gates on the timeline
};
