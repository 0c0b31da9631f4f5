#pragma once
// Where the other car of a cop level is, on the driving screen: an arrow
// over it while it is in sight, and while it is not, an arrow at the edge
// of the open middle of the screen (clear of the map, the bars and the
// buttons) pointing the way to it; its distance beside the arrow.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UI.h"

class GamePlayWork;
class Texture;

// Where the arrow goes and which way it points (degrees anticlockwise from
// up), in canvas units. `seen` is the car's point on the canvas and whether
// it lies ahead of the camera; `side` the way to it across the view (right,
// up) and `ahead` how far it lies in front of the camera (negative behind).
struct PointerPlace {
    Vector2 at{0, 0};
    float angle = 0;
    bool over = false;  // over the car itself, pointing down at it
};
PointerPlace PlacePointer(Vector2 seen, bool inFront, Vector2 side, float ahead, const RectTransform::Rect& free);

class RunawayPointer : public Component {
public:
    GamePlayWork* work = nullptr;
    std::vector<GameObject*> rivals;  // the levels' other cars; the active one is shown
    GameObject* arrow = nullptr;      // an Image turned to point
    Text* distance = nullptr;
    std::shared_ptr<Texture> picture;  // the arrow's
    float above = 2.6f;               // m over the car the arrow points at
    // Kept clear at the canvas's edges: the map and toggles at the left,
    // the side buttons at the right, the speedometer below, the bars above.
    float marginX = 400, marginBottom = 110, marginTop = 240;

protected:
    void LateUpdate() override;
};
