#pragma once
// Tweens: move or rotate an object to a local pose, move its local Y, or
// animate an image's fill, over a duration in game time (or real time when
// asked). They belong to the scene and die with it or with their object.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

class Image;

enum class Ease { Linear, InOutQuad, OutQuad, OutBack };

struct TweenId {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
};

struct TweenOptions {
    bool realtime = false;
    float delay = 0;
    Ease ease = Ease::Linear;
    std::function<void()> onComplete;
};

class Tweener : public SceneService {
public:
    using Options = TweenOptions;

    static Tweener& Of(Scene& scene);  // the scene's tweener, created on first use

    TweenId MoveLocal(GameObject* o, Vector3 to, float duration, Options opt = {});
    TweenId RotateLocal(GameObject* o, Vector3 toEulerDegrees, float duration, Options opt = {});
    TweenId MoveLocalY(GameObject* o, float toY, float duration, Options opt = {});
    TweenId Fill(Image* image, float toFill, float duration, Options opt = {});
    TweenId Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> apply,
                  Options opt = {});

    void Cancel(TweenId id);
    void CancelAll(GameObject* o);
    bool IsTweening(GameObject* o) const;
    int count() const { return static_cast<int>(m_tweens.size()); }

    void AfterUpdate() override;  // moves every tween on by the frame's time
    void OnObjectDestroyed(GameObject* object) override;

private:
    struct Item {
        unsigned long long id;
        GameObject* target;
        float duration, elapsed = 0;
        Options opt;
        std::function<void(float)> apply;  // t in 0..1, eased
        std::function<void()> begin;       // captures the start value
        bool begun = false, dead = false;
    };
    TweenId Add(GameObject* o, float duration, Options opt, std::function<void()> begin, std::function<void(float)> apply);
    std::vector<Item> m_tweens;
    unsigned long long m_next = 1;
};

// Short forms on the active scene, for game code.
namespace Tween {
TweenId MoveLocal(GameObject* o, Vector3 to, float duration, TweenOptions opt = {});
TweenId RotateLocal(GameObject* o, Vector3 toEulerDegrees, float duration, TweenOptions opt = {});
TweenId MoveLocalY(GameObject* o, float toY, float duration, TweenOptions opt = {});
TweenId Fill(Image* image, float toFill, float duration, TweenOptions opt = {});
void CancelAll(GameObject* o);
}  // namespace Tween
