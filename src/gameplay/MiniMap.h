#pragma once
// Finding the way: a map of the island in a corner of the HUD, with the
// player's car and heading, the start zones with their level numbers, the
// next checkpoint and the opponent or runaway car of cop and race play; and
// a 3D arrow over the player's car pointing at the next checkpoint.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GamePlayWork;
class Image;
class Text;
class Texture;

class MiniMap : public Component {
public:
    // The world rectangle shown (x, z) and the panel's side in canvas units.
    Vector2 worldMin{-800, -800}, worldMax{800, 800};
    float side = 220;
    float rim = 3;  // the frame's width inside the panel's edge: nothing prints over it
    GamePlayWork* work = nullptr;
    Image* map = nullptr;          // the roads picture, turned with the car when heading up
    GameObject* playerDot = nullptr;  // an arrow along the car's heading
    GameObject* checkpointDot = nullptr;
    GameObject* rivalDot = nullptr;
    std::vector<GameObject*> rivals;  // the levels' computer cars; the active one shows
    std::shared_ptr<Texture> picture;  // the roads, drawn once
    std::shared_ptr<Texture> arrow;    // the player's marker
    // The start zones' dots with their numbers, placed again each frame so the
    // numbers stay clear of each other and of the moving markers.
    struct Zone {
        GameObject* dot = nullptr;
        Text* number = nullptr;
        Vector3 world;
        Vector2 box;  // the number's ink
    };
    std::vector<Zone> zones;
    float zoneDot = 9;

    // Panel position (canvas units from its centre, north up) of a world point.
    Vector2 ToPanel(const Vector3& world) const;
    // Where a world point shows on the panel as it is drawn now: north up
    // over the whole island, or heading up round the car at `from` heading
    // `yaw` (radians from north towards east); kept on the panel.
    Vector2 Shown(const Vector3& world, bool headingUp, const Vector3& from, float yaw) const;

protected:
    void LateUpdate() override;
};

class CheckpointArrow : public Component {
public:
    GamePlayWork* work = nullptr;
    GameObject* look = nullptr;  // the arrow's mesh, shown while there is a checkpoint to go to
    float height = 2.4f;         // m over the car

protected:
    void LateUpdate() override;
};

// Where each zone's number goes, as an offset from its dot (`dots` in panel
// units, `sizes` the numbers' boxes): above the dot where that is free, else
// below, right or left of it or at a corner, then further out, so the numbers
// of zones that lie close together never print over each other or a dot.
// With `half` > 0 every number stays inside the panel (-half..half on both
// axes), the side towards the middle taken at the rim.
std::vector<Vector2> PlaceZoneLabels(const std::vector<Vector2>& dots, const std::vector<Vector2>& sizes, float dotSize,
                                     float half = 0);

// The next checkpoint of the running route, if any.
bool NextCheckpoint(Vector3& at);
