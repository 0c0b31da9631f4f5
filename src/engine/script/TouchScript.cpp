#include "engine/script/TouchScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UI.h"
#include "engine/ui/WidgetRect.h"
#include "engine/ui/UIDraw.h"

namespace {
using FingerEvent = InputDevices::FingerEvent;
using TouchScript::Args;

Vector2 Screen() {
    return {static_cast<float>(std::max(1, Application::screenWidth)),
            static_cast<float>(std::max(1, Application::screenHeight))};
}

bool Number(const std::string& w, float& out) {
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

std::string Pixels(Vector2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

// The point a finger goes to: "X Y" in pixels, or a place on the widget at
// a path as the UI lays it out on this screen: its centre, or "PATH U V"
// with U, V from 0 to 1 across it from its top left corner (a colour's spot
// in a picker, a slider's end). `widget` is set for a path.
bool Target(const Args& a, size_t at, Vector2& point, GameObject*& widget, std::string& error) {
    widget = nullptr;
    const Vector2 screen = Screen();
    float u = 0.5f, v = 0.5f;
    if (a.size() == at + 3) {
        if (!Number(a[at + 1], u) || !Number(a[at + 2], v) || u < 0 || u > 1 || v < 0 || v > 1) {
            error = "\"" + a[at + 1] + " " + a[at + 2] + "\" is not a place on the widget (two numbers 0..1)";
            return false;
        }
    } else if (a.size() == at + 2) {
        if (!Number(a[at], point.x) || !Number(a[at + 1], point.y)) {
            error = "\"" + a[at] + " " + a[at + 1] + "\" is not a point in pixels";
            return false;
        }
        if (point.x < 0 || point.y < 0 || point.x >= screen.x || point.y >= screen.y) {
            error = Pixels(point) + " is off the " + std::to_string(static_cast<int>(screen.x)) + "x" +
                    std::to_string(static_cast<int>(screen.y)) + " screen";
            return false;
        }
        return true;
    } else if (a.size() != at + 1) {
        return false;
    }
    Scene* s = SceneManager::GetActiveScene();
    widget = s ? s->FindPath(a[at]) : nullptr;
    if (!widget) {
        error = "no object at " + a[at];
        return false;
    }
    if (!widget->activeInHierarchy()) {
        error = a[at] + " is inactive: no finger can reach it";
        return false;
    }
    Rect2 r;
    const Canvas* canvas = nullptr;
    if (!ui::WidgetRect(*widget, r, canvas)) {
        error = a[at] + " is not on a canvas";
        return false;
    }
    const float scale = canvas->ScaleFactor(screen.x, screen.y);
    const Vector2 c{r.x + u * r.w, r.y + (1 - v) * r.h};
    point = {c.x * scale, screen.y - c.y * scale};
    if (point.x < 0 || point.y < 0 || point.x >= screen.x || point.y >= screen.y) {
        error = a[at] + " at " + Pixels(point) + " is off the screen";
        return false;
    }
    return true;
}

// A tap on a widget lands on what the player sees there: fail, naming it,
// when something else lies over the widget's centre.
bool Reachable(GameObject* widget, Vector2 p, std::string& error) {
    Scene* s = SceneManager::GetActiveScene();
    const Vector2 screen = Screen();
    GameObject* hit = s ? UIRaycast(*s, p, screen.x, screen.y) : nullptr;
    for (GameObject* o = hit; o; o = o->parent())
        if (o == widget) return true;
    error = widget->Path() + " at " + Pixels(p) + " is covered by " + (hit ? hit->Path() : std::string("nothing that takes a touch"));
    return false;
}

// SDL turns one finger into the mouse as well, and the UI takes the
// pointer for it; other fingers are touches of their own.
void Put(int id, FingerEvent e, Vector2 p) {
    InputDevices::Finger(id, e, p);
    const auto t = std::find_if(Input::touches.begin(), Input::touches.end(), [id](const Touch& x) { return x.id == id; });
    if (t == Input::touches.end() || !t->pointer) return;
    Input::pointerPosition = p;
    if (e == FingerEvent::Down && !Input::pointerDown) Input::pointerPressedThisFrame = true;
    if (e == FingerEvent::Up && Input::pointerDown) Input::pointerReleasedThisFrame = true;
    if (e != FingerEvent::Move) Input::pointerDown = e == FingerEvent::Down;
}

bool Held(int id) {
    return std::any_of(Input::touches.begin(), Input::touches.end(),
                       [id](const Touch& t) { return t.id == id && t.phase != Touch::Phase::Ended; });
}

// Taps use fingers of their own, clear of the numbers `touch` takes.
constexpr int kTapFinger = 100;
}  // namespace

bool TouchScript::Tap(ScriptRunner& runner, const Args& a, std::string& error) {
    Vector2 p;
    GameObject* widget = nullptr;
    if (!Target(a, 0, p, widget, error)) return false;
    if (widget && !Reachable(widget, p, error)) return false;
    int id = kTapFinger;
    while (Held(id)) ++id;
    Put(id, FingerEvent::Down, p);
    runner.RunFrames(1);
    Put(id, FingerEvent::Up, p);
    runner.RunFrames(1);
    return true;
}

bool TouchScript::Finger(const Args& a, std::string& error) {
    int id = 0;
    auto [end, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), id);
    if (ec != std::errc() || end != a[0].data() + a[0].size() || id < 1 || id > 10) {
        error = "touch: the finger is a number from 1 to 10, found \"" + a[0] + "\"";
        return false;
    }
    const std::string& what = a[1];
    if (what == "up") {
        if (a.size() != 2) return false;
        if (!Held(id)) {
            error = "touch " + a[0] + " up: that finger is not on the screen";
            return false;
        }
        const Touch* t = nullptr;
        for (const Touch& x : Input::touches)
            if (x.id == id) t = &x;
        Put(id, FingerEvent::Up, t->position);
        return true;
    }
    if (what != "down" && what != "move") return false;
    if (what == "move" && !Held(id)) {
        error = "touch " + a[0] + " move: that finger is not on the screen";
        return false;
    }
    if (what == "down" && Held(id)) {
        error = "touch " + a[0] + " down: that finger is already on the screen";
        return false;
    }
    Vector2 p;
    GameObject* widget = nullptr;
    if (!Target(a, 2, p, widget, error)) return false;
    Put(id, what == "down" ? FingerEvent::Down : FingerEvent::Move, p);
    return true;
}

bool TouchScript::Tilt(const Args& a, std::string& error) {
    float x = 0;
    if (!Number(a[0], x) || x < -1 || x > 1) {
        error = "tilt takes -1..1 (g sideways), found " + a[0];
        return false;
    }
    // As the accelerometer reads a phone held in landscape: gravity
    // shared between the screen's x and its face.
    Input::acceleration = {x, 0, -std::sqrt(1 - x * x)};
    return true;
}
