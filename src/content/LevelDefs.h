#pragma once
// One definition per level, read from assets/levels.json: what the level
// controller needs (objectives, time limit, reward bands, spawn), what the
// start zone shows and pays, and the level's content on the map (route,
// ramps, tutorial, opponent, finish line, the autopilot's path). Cop and race
// levels are told apart by their kind, and a mode's levels follow each other
// through `Next`. A level is complete or absent: one with any bad field is
// named and left out, the other levels load.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

enum class LevelKind { Checkpoint, Drift, Stunt, TimeTrial, CopHunt, CopEscape, RaceSprint, RaceCircuit };

const char* LevelKindName(LevelKind kind);
inline bool IsCopKind(LevelKind k) { return k == LevelKind::CopHunt || k == LevelKind::CopEscape; }
inline bool IsRaceKind(LevelKind k) { return k == LevelKind::RaceSprint || k == LevelKind::RaceCircuit; }
inline bool IsCareerKind(LevelKind k) { return !IsCopKind(k) && !IsRaceKind(k); }

struct PoseDef {
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
};

struct RewardItemDef {
    bool coins = true;  // "Coins", else "Other"
    int32_t amount = 0;
};

struct RewardBandDef {
    int MinTime = 0, MaxTime = 0;  // share of the time limit left, in %
    std::vector<RewardItemDef> RewardInfo;
};

struct GameOverDef {
    std::string Icon;
    std::string Reason;
};

// Level content coordinates are in the frame of the level's spawn point on
// the ground: x right, y up, z ahead, metres.
struct ZoneDef {
    Vector3 offset{0, 0, 0};
    Vector3 size{10, 4, 10};
};

struct GateDef {
    Vector3 at{0, 0, 0};
    float speed = 0;  // km/h the autopilot takes it at; 0: its own choice
};

struct RampDef {
    Vector3 at{0, 0, 0};
    float yaw = 0, length = 0, width = 0, height = 0;
};

// Something placed by kind (an obstacle, a trap, a pickup): on the map in
// world coordinates, in a level in the level's frame. The builder for its
// kind reads the numbers it needs from `values` and names what is missing.
// In a level, a prop with the value "gate" K stands on the way to gate K:
// "along" (0..1, default 0.5) of the way from the gate before it (or the
// spawn point) to it, `at` then being the offset across (x) and along (z)
// that stretch, so it stays on the route when the route moves.
struct PropDef {
    std::string kind;
    std::string name;
    Vector3 at{0, 0, 0};
    float yaw = 0;
    std::vector<std::pair<std::string, float>> values;
    float Value(const std::string& key, float fallback) const;
    bool Has(const std::string& key) const;
};

struct TutorialDef {
    std::vector<std::string> messages;
    std::vector<Vector3> markers;  // one per message
    float markerWidth = 40;        // m across the road: the band drawn there
};

struct DriftArenaDef {
    Vector3 at{0, 0, 0};
    float radius = 0;
};

struct AiCarDef {
    std::string name = "Rival";
    float speedRating = 30, handlingRating = 50, accelerationRating = 40;
    Vector3 start{0, 0, 0};
    float yaw = 0;
    std::vector<Vector3> waypoints;
    bool loop = true;
    std::optional<float> cruiseSpeed, cornerSpeed;
};

struct FinishDef {
    Vector3 at{0, 0, 0};
    float yaw = 0;
    Vector3 size{30, 6, 3};
};

struct AutopilotDef {
    bool ram = false;  // ram the car of `tag`, else follow `points`
    std::string tag = "EnemyCar";
    bool loop = false;
    float cruiseSpeed = 0;
    std::vector<Vector3> points;
};

// A level's medals: the most seconds a winning run may take for each, and
// the gems a first gold pays once.
struct MedalsDef {
    float bronze = 0, silver = 0, gold = 0;
    int32_t goldGems = 0;
    // 0 none, 1 bronze, 2 silver, 3 gold for a win in `seconds`.
    int For(float seconds) const;
    float Threshold(int medal) const;
};

// Which car of a cop level is the police car, with its light bar and siren.
enum class PoliceCar { None, Player, Enemy };

struct LevelDef {
    int Level = 0;
    std::string Name;
    LevelKind Kind = LevelKind::Checkpoint;
    std::vector<std::string> Instructions;  // one per objective, in order
    bool isTimeBased = false;
    int Minutes = 0, Seconds = 0;
    bool GiveReward = false;
    std::vector<RewardBandDef> RewardLevels;
    PoseDef Spawn;
    int32_t Reward = 0;  // paid when the level is won
    int Next = 0;        // the level a mode goes on to; 0: none

    std::optional<ZoneDef> zone;
    float levelDrift = 0;  // metres a drift level asks for
    std::vector<GateDef> route;
    Vector3 gateSize{16, 7, 5};
    std::optional<DriftArenaDef> driftArena;
    std::optional<TutorialDef> tutorial;
    std::vector<RampDef> ramps;
    std::optional<AiCarDef> enemy;
    std::optional<FinishDef> finish;
    std::optional<AutopilotDef> autopilot;
    PoliceCar police = PoliceCar::None;  // "police": "player" or "enemy"
    std::vector<PropDef> props;
    std::optional<MedalsDef> medals;
};

// A career start's pace: the cover down, the count-down, the cover up.
struct LevelStartPace {
    float FadeOut = 0.3f;    // seconds for the cover to come down
    float FadeIn = 0.3f;     // seconds for it to lift, while the count-down runs
    float CountDown = 3.6f;  // the whole count-down; the car goes at its last step
};

struct LevelDefs {
    std::string PreviousScene = "MainMenu";
    std::string StoreURL;
    bool ReasonBased = true;
    float GameWinDelay = 1.5f, GameLooseDelay = 1.5f;
    int TimeWarning = 15;  // seconds left when the clock turns to a warning
    LevelStartPace LevelStart;
    std::vector<GameOverDef> States;
    std::map<std::string, std::string> Texts;  // dialog texts by object name
    std::string CopSecondDialogSprite;
    std::vector<LevelDef> levels;  // the levels that read cleanly, in number order
    int slots = 0;                 // level numbers 1..slots are listed (some may be absent)
    std::vector<std::string> errors;

    std::string Text(const std::string& key) const;
    const LevelDef* Find(int level) const;
    // The first level of the cop or race mode (0 when none is defined).
    int FirstCopLevel() const;
    int FirstRaceLevel() const;

    // The run's definitions: assets/levels.json, read on first use, errors
    // logged once then.
    static const LevelDefs& Instance();
    static void ReloadForTesting(const std::string& path = "");

    static LevelDefs Parse(const std::string& json, const std::string& fileName);
    static LevelDefs Load(const std::string& path);
};
