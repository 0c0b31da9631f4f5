#pragma once
// A recorded run of a level: the car, its paint, and its pose 20 times a
// second from the release of the count-down to the win. Stored as
// "Ghost_N.ghost" beside the records (the player's best run of level N), and
// shipped as assets/ghosts/rival_N.ghost (the bot's run). The binary layout
// is in docs/ghosts.md: a header with the version, the level and its route
// fingerprint, the poses as quantised deltas in variable-length integers,
// and a CRC-32 over everything before it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct LevelDef;

struct GhostPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

// Where the car was as it passed a gate, and when (from the release).
struct GhostSplit {
    int gate = 0;  // from 1
    float time = 0;
    Vector3 position{0, 0, 0};
};

struct GhostRun {
    static constexpr float kRate = 20;  // poses a second
    static constexpr uint16_t kVersion = 1;

    int level = 0;
    int car = 0;  // catalogue index
    Color paint{1, 1, 1, 1};
    uint64_t route = 0;  // RouteFingerprint of the level it was driven on
    float seconds = 0;   // from the release to the win
    std::vector<GhostPose> poses;  // pose k at k / kRate s after the release
    // The gates passed, in order: kept in memory for the replay's timeline,
    // not written to the file.
    std::vector<GhostSplit> splits;

    // The pose `t` s after the release, between the two poses around it; the
    // last pose once the run is over.
    GhostPose At(float t) const;
    // The same through a curve over the four poses around `t` (Catmull-Rom):
    // the speed and the turn change smoothly from pose to pose, where the
    // straight line between two poses kinks at every pose, which a close
    // camera shows as a 20 Hz judder.
    GhostPose Smooth(float t) const;
    // When the run came nearest `where`, `from` s after the release or
    // later: on the first stretch of it within `reach` m of there, between
    // poses as At() moves; -1 when it never comes that near. A route that
    // passes one place twice is told apart by `from`.
    float TimeNearest(const Vector3& where, float from, float reach) const;
    bool empty() const { return poses.empty(); }
};

namespace GhostFile {

// The level's route as a number: its gates, spawn and start zone. A ghost
// of another fingerprint was driven on a route that is no more.
uint64_t RouteFingerprint(const LevelDef& level);

std::string Encode(const GhostRun& run);
// False with why for anything not a whole, checked ghost of this format.
bool Decode(std::string_view bytes, GhostRun& out, std::string& why);

// The player's ghost of a level in the data folder.
std::string PlayerPath(int level);
// The rival ghost shipped for a level.
std::string RivalPath(int level);

// Reads the ghost at `path` for `level`: false when there is none, or when
// it is damaged or its route is stale, which is logged and the file kept
// aside (a player's) so it is never replayed off the road.
bool Load(const std::string& path, const LevelDef& level, GhostRun& out, bool keepAside);
// Writes durably; false (logged) when it did not reach the disk.
bool Save(const std::string& path, const GhostRun& run);

}  // namespace GhostFile
