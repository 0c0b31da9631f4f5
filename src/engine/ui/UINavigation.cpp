#include "engine/ui/UINavigation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDraw.h"

namespace {
int g_hook = 0;

Vector2 Screen() {
    return {static_cast<float>(std::max(1, Application::screenWidth)),
            static_cast<float>(std::max(1, Application::screenHeight))};
}

bool Ignored(const GameObject* o) {
    for (; o; o = o->parent())
        if (auto* f = o->GetComponent<FocusIgnore>(); f && f->enabled()) return true;
    return false;
}

bool IsDescendant(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The selectable a click on this object reaches (as the pointer finds it).
Selectable* SelectableAt(GameObject* o) {
    for (; o; o = o->parent())
        for (auto* s : o->GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

// A widget the focus may land on: a button, slider or toggle.
Selectable* Focusable(GameObject* o) {
    if (auto* b = o->GetComponent<Button>()) return b;
    if (auto* s = o->GetComponent<Slider>()) return s;
    if (auto* t = o->GetComponent<Toggle>()) return t;
    return nullptr;
}

struct Placed {
    Selectable* widget;
    Vector2 centre;   // screen pixels, origin top-left
    int drawIndex;    // of the widget's first drawn element
};

std::vector<Placed> Drawn(const Scene& scene, Vector2 screen) {
    std::vector<Placed> out;
    int index = 0;
    ForEachUIElement(scene, screen.x, screen.y, [&](const UIElement& e) {
        ++index;
        Selectable* s = Focusable(e.object);
        if (!s || !s->IsInteractable() || Ignored(e.object)) return;
        for (const Placed& p : out)
            if (p.widget == s) return;
        Vector2 c(e.rect.x + e.rect.w / 2, e.rect.y + e.rect.h / 2);
        out.push_back({s, {c.x * e.scale, screen.y - c.y * e.scale}, index});
    });
    return out;
}

bool IsBackName(const std::string& n) {
    static const char* const names[] = {"BackBtn", "Back", "No", "Cancel", "Resume", "DialogColse"};
    for (const char* name : names)
        if (n == name) return true;
    return n.rfind("Close", 0) == 0;
}

// The object's rect on screen: centre and half size, pixels, y down.
struct ScreenRect {
    Vector2 centre{0, 0}, half{0, 0};
};
ScreenRect RectOf(const GameObject* o) {
    auto* rt = o->GetComponent<RectTransform>();
    const Canvas* root = nullptr;
    for (const GameObject* p = o; p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    if (!rt || !root) return {};
    Vector2 s = Screen();
    RectTransform::Rect r = rt->CanvasRect(root->CanvasSize(s.x, s.y));
    float scale = root->ScaleFactor(s.x, s.y);
    return {{(r.x + r.w / 2) * scale, s.y - (r.y + r.h / 2) * scale}, {r.w / 2 * scale, r.h / 2 * scale}};
}
}  // namespace

UINavigation& UINavigation::Of(Scene& scene) {
    if (auto* n = scene.GetService<UINavigation>()) return *n;
    return *scene.AddService<UINavigation>(scene);
}

void UINavigation::Install() {
    if (g_hook) return;
    g_hook = Engine::AddInputHook([] {
        if (Scene* s = SceneManager::GetActiveScene()) UINavigation::Of(*s).Tick();
    });
}

void UINavigation::Uninstall() {
    if (g_hook) Engine::RemoveInputHook(g_hook);
    g_hook = 0;
}

std::vector<Selectable*> UINavigation::Reachable() const {
    const Vector2 screen = Screen();
    std::vector<Placed> drawn = Drawn(m_scene, screen);
    std::vector<Selectable*> reachable;
    // A dialog: a panel that covers a widget and holds widgets of its own (a
    // notice or banner without any holds no focus). Of several, the one drawn last.
    struct Cover {
        GameObject* panel;
        int drawIndex;
    };
    std::vector<Cover> covers;
    for (const Placed& p : drawn) {
        GameObject* hit = UIRaycast(m_scene, p.centre, screen.x, screen.y);
        GameObject* self = p.widget->gameObject();
        if (hit && SelectableAt(hit) == p.widget) {
            reachable.push_back(p.widget);
            continue;
        }
        if (!hit) continue;
        // The child, on the cover's side, of the nearest object holding both.
        GameObject* cover = hit;
        while (cover->parent() && !IsDescendant(self, cover->parent())) cover = cover->parent();
        if (!cover->parent()) continue;  // another canvas altogether
        int index = 0, found = -1;
        ForEachUIElement(m_scene, screen.x, screen.y, [&](const UIElement& e) {
            ++index;
            if (found < 0 && IsDescendant(e.object, cover)) found = index;
        });
        covers.push_back({cover, found < 0 ? 0 : found});
    }
    GameObject* dialog = nullptr;
    int dialogIndex = -1;
    for (const Cover& c : covers) {
        bool holdsWidgets = std::any_of(reachable.begin(), reachable.end(),
                                        [&](Selectable* s) { return IsDescendant(s->gameObject(), c.panel); });
        if (holdsWidgets && c.drawIndex > dialogIndex) {
            dialog = c.panel;
            dialogIndex = c.drawIndex;
        }
    }
    if (dialog) {
        reachable.erase(std::remove_if(reachable.begin(), reachable.end(),
                                       [&](Selectable* s) { return !IsDescendant(s->gameObject(), dialog); }),
                        reachable.end());
    }
    return reachable;
}

Selectable* UINavigation::BackButton(const std::vector<Selectable*>& reachable) const {
    Selectable* back = nullptr;
    for (Selectable* s : reachable)
        if (dynamic_cast<Button*>(s) && IsBackName(s->gameObject()->name)) back = s;  // the last drawn
    return back;
}

void UINavigation::SetFocus(GameObject* o) {
    m_focused = o;
    if (o) s_keyboardMode = true;
}

bool UINavigation::s_keyboardMode = false;

Selectable* UINavigation::DefaultFocus(const std::vector<Selectable*>& reachable) const {
    // The first widget the screen lists (its builder puts the main one first).
    return reachable.empty() ? nullptr : reachable.front();
}

Selectable* UINavigation::Refocus(const std::vector<Selectable*>& reachable) {
    if (m_focused) {
        // Covered or hidden: remembered for when it can be reached again.
        std::erase(m_behind, m_focused);
        m_behind.push_back(m_focused);
        if (m_behind.size() > kRemembered) m_behind.erase(m_behind.begin());
        m_focused = nullptr;
    }
    for (size_t i = m_behind.size(); i-- > 0;)
        for (Selectable* s : reachable)
            if (s->gameObject() == m_behind[i]) {
                m_behind.resize(i);
                return s;
            }
    return DefaultFocus(reachable);
}

void UINavigation::Tick() {
    if (suspended) return;
    if (Input::pointerPressedThisFrame) s_keyboardMode = false;  // the mouse took over
    auto key = [](KeyCode k) { return Input::GetKeyDown(k); };
    auto act = [](UIAction a) { return Input::GetUIActionDown(a); };
    const bool up = key(KeyCode::Up) || act(UIAction::Up), down = key(KeyCode::Down) || act(UIAction::Down);
    const bool left = key(KeyCode::Left) || act(UIAction::Left), right = key(KeyCode::Right) || act(UIAction::Right);
    const bool submit = key(KeyCode::Return) || act(UIAction::Submit);
    const bool back = key(KeyCode::Escape);
    const bool any = up || down || left || right || submit || back;
    if (!any && !s_keyboardMode) return;

    std::vector<Selectable*> reachable = Reachable();
    Selectable* current = nullptr;
    for (Selectable* s : reachable)
        if (s->gameObject() == m_focused) current = s;
    // While the player uses keys or a pad, a screen or dialog that comes up
    // gets the focus at once; one that goes gives it back.
    if (s_keyboardMode && !current && (current = Refocus(reachable))) m_focused = current->gameObject();
    if (!any) return;
    if (back) {
        if (Selectable* b = BackButton(reachable)) {
            Input::ConsumeKey(KeyCode::Escape);
            static_cast<Button*>(b)->Press();
        }
        return;
    }
    if (reachable.empty()) return;
    if (!s_keyboardMode || !current) {
        // The first move shows the focus; nothing is pressed or moved by it.
        s_keyboardMode = true;
        if (!current && (current = Refocus(reachable))) m_focused = current->gameObject();
        if (submit) Input::ConsumeKey(KeyCode::Return);
        return;
    }

    if (submit) {
        Input::ConsumeKey(KeyCode::Return);
        if (auto* b = dynamic_cast<Button*>(current)) b->Press();
        else if (auto* t = dynamic_cast<Toggle*>(current)) t->SetIsOn(!t->isOn());
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(current); slider && (left || right)) {
        float range = slider->maxValue - slider->minValue;
        float step = slider->wholeNumbers && range <= 10 ? 1.0f : range / 10;
        slider->SetValue(slider->value() + (right ? step : -step));
        return;
    }

    // To the nearest widget that way: first those in line with this one
    // (overlapping it across the move), else the nearest by a weighted distance.
    Vector2 dir(right ? 1.0f : left ? -1.0f : 0.0f, down ? 1.0f : up ? -1.0f : 0.0f);
    const ScreenRect from = RectOf(current->gameObject());
    Selectable* best = nullptr;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : reachable) {
        if (s == current) continue;
        const ScreenRect to = RectOf(s->gameObject());
        Vector2 v = to.centre - from.centre;
        float along = v.x * dir.x + v.y * dir.y;
        if (along <= 1) continue;
        float across = std::fabs(v.x * dir.y - v.y * dir.x);
        float reach = dir.x != 0 ? from.half.y + to.half.y : from.half.x + to.half.x;
        bool inLine = across < reach;
        float score = inLine ? along : along + 2 * across;
        if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = s;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    if (best) SetFocus(best->gameObject());
}

void UINavigation::OnObjectDestroyed(GameObject* object) {
    if (m_focused == object) m_focused = nullptr;
    std::erase(m_behind, object);
}
