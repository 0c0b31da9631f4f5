/*
 * Runs timed animations for a scene. Each Tweener method turns its request into an Item holding
 * two closures, one that captures the start value and one that writes an eased value, and Add
 * queues it. AfterUpdate then moves the items on, calls those closures and onComplete, and at the
 * end sweeps out the items marked dead. Cancelling just sets that mark. The functions in namespace
 * Tween forward to a scene's Tweener.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"

namespace {
// Maps linear progress to eased progress; each curve gives 0 at 0 and 1 at 1. InOutQuad gives
// 0.125 at 0.25 and 0.875 at 0.75.
float Apply(Ease e, float t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::OutBack: {
            // Overshoots before settling: at t = 0.5, u is -0.5 and the result about 1.088. Values
            // above 1 therefore reach the apply closures, which extrapolate past the target.
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}
}  // namespace

Tweener& Tweener::Of(Scene& scene) {
    if (auto* t = scene.GetService<Tweener>()) return *t;
    return *scene.AddService<Tweener>();
}

TweenId Tweener::Add(GameObject* o, float duration, Options opt, std::function<void()> begin,
                     std::function<void(float)> apply) {
    // A negative duration becomes 0, which AfterUpdate finishes in a single step. Ids start at 1,
    // so a default TweenId matches no tween.
    Item it{m_next++, o, std::max(0.0f, duration), 0, std::move(opt), std::move(apply), std::move(begin)};
    m_tweens.push_back(std::move(it));
    return TweenId{m_tweens.back().id};
}

TweenId Tweener::MoveLocal(GameObject* o, Vector3 to, float duration, Options opt) {
    // Shared by both closures: begin fills it once the delay is over, apply reads it on each step.
    auto from = std::make_shared<Vector3>();
    return Add(o, duration, std::move(opt), [o, from] { *from = o->transform().localPosition(); },
               [o, from, to](float t) { o->transform().SetLocalPosition(glm::mix(*from, to, t)); });
}

TweenId Tweener::RotateLocal(GameObject* o, Vector3 to, float duration, Options opt) {
    auto from = std::make_shared<Quaternion>();
    Quaternion target = Mathf::Euler(to);
    // slerp takes the shorter way round: from 0 to 270 degrees about one axis it turns 90 degrees
    // backwards.
    return Add(o, duration, std::move(opt), [o, from] { *from = o->transform().localRotation(); },
               [o, from, target](float t) { o->transform().SetLocalRotation(glm::slerp(*from, target, t)); });
}

TweenId Tweener::MoveLocalY(GameObject* o, float toY, float duration, Options opt) {
    auto from = std::make_shared<float>();
    return Add(o, duration, std::move(opt), [o, from] { *from = o->transform().localPosition().y; },
               [o, from, toY](float t) {
                   // Reads the position afresh on each step, so x and z changes made elsewhere
                   // during the tween survive.
                   Vector3 p = o->transform().localPosition();
                   p.y = *from + (toY - *from) * t;
                   o->transform().SetLocalPosition(p);
               });
}

TweenId Tweener::Fill(Image* image, float toFill, float duration, Options opt) {
    auto from = std::make_shared<float>();
    return Add(image->gameObject(), duration, std::move(opt), [image, from] { *from = image->fillAmount(); },
               [image, from, toFill](float t) { image->SetFillAmount(*from + (toFill - *from) * t); });
}

TweenId Tweener::Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> apply,
                       Options opt) {
    // The start is given, so begin has nothing to capture. The owner only ties the tween to an
    // object for cancelling.
    return Add(owner, duration, std::move(opt), [] {},
               [from, to, apply = std::move(apply)](float t) { apply(from + (to - from) * t); });
}

void Tweener::Cancel(TweenId id) {
    // Marks instead of erasing, since a callback may cancel while AfterUpdate is walking the
    // vector by index.
    for (auto& t : m_tweens)
        if (t.id == id.id) t.dead = true;
}

void Tweener::CancelAll(GameObject* o) {
    for (auto& t : m_tweens)
        if (t.target == o) t.dead = true;
}

bool Tweener::IsTweening(GameObject* o) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(), [&](auto& t) { return t.target == o && !t.dead; });
}

// The closures hold raw pointers to the object, so its tweens must not run again.
void Tweener::OnObjectDestroyed(GameObject* object) { CancelAll(object); }

void Tweener::AfterUpdate() {
    // The count is fixed first: tweens added by callbacks during this pass get their first step in
    // the next one.
    size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_tweens[i].dead) continue;
        Item& it = m_tweens[i];
        float dt = it.opt.realtime ? Time::unscaledDeltaTime : Time::deltaTime;
        it.elapsed += dt;
        if (it.elapsed < it.opt.delay) continue;
        if (!it.begun) {
            it.begun = true;
            it.begin();
        }
        // Time beyond the delay counts: with delay 0.5, duration 2 and elapsed 1.5, t is 0.5.
        float active = it.elapsed - it.opt.delay;
        float t = it.duration > 0 ? Mathf::Clamp01(active / it.duration) : 1.0f;
        it.apply(Apply(it.opt.ease, t));
        if (t >= 1.0f) {
            // Marked dead before the callback, so IsTweening no longer counts this tween when
            // onComplete asks.
            it.dead = true;
            // Copied because a tween added by the callback can reallocate m_tweens and destroy the
            // function while it runs.
            auto done = it.opt.onComplete;  // may add tweens
            if (done) done();
        }
    }
    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(), [](auto& t) { return t.dead; }), m_tweens.end());
}

namespace Tween {
static Tweener* Active() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? &Tweener::Of(*s) : nullptr;
}
TweenId MoveLocal(GameObject* o, Vector3 to, float d, Tweener::Options opt) {
    // A null object gives an empty id, which tests false.
    return o ? Tweener::Of(*o->scene()).MoveLocal(o, to, d, std::move(opt)) : TweenId{};
}
TweenId RotateLocal(GameObject* o, Vector3 to, float d, Tweener::Options opt) {
    return o ? Tweener::Of(*o->scene()).RotateLocal(o, to, d, std::move(opt)) : TweenId{};
}
TweenId MoveLocalY(GameObject* o, float y, float d, Tweener::Options opt) {
    return o ? Tweener::Of(*o->scene()).MoveLocalY(o, y, d, std::move(opt)) : TweenId{};
}
TweenId Fill(Image* image, float f, float d, Tweener::Options opt) {
    return image ? Tweener::Of(*image->scene()).Fill(image, f, d, std::move(opt)) : TweenId{};
}
void CancelAll(GameObject* o) {
    if (auto* t = Active()) t->CancelAll(o);
}
}  // namespace Tween
