#pragma once
// The game's widget kit: one theme of styles, widgets made from a style
// with one parameter order (parent, name, [text], style, [action]), stacking
// layouts (row, column, grid) and explicit anchors. A screen builder says
// what hangs where; it never writes a position on a 1280x720 sheet, so a
// screen of any shape lays itself out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UI.h"

class GameObject;

namespace ui {

// ------------------------------------------------------------------ styles

struct LabelStyle {
    Color color = Color::White();
    int fontSize = 24;
    bool bold = false;
    Text::Anchor align = Text::Anchor::MiddleCenter;
    Vector2 size{200, 40};
    Color outline{0, 0, 0, 0};  // none while transparent

    LabelStyle Sized(Vector2 s) const { auto c = *this; c.size = s; return c; }
    // A dark rim round the letters, for words over the moving view.
    LabelStyle Outlined(Color k = Color(0, 0, 0, 0.9f)) const { auto c = *this; c.outline = k; return c; }
    LabelStyle Font(int px, bool b) const { auto c = *this; c.fontSize = px; c.bold = b; return c; }
    LabelStyle Ink(Color k) const { auto c = *this; c.color = k; return c; }
    LabelStyle Aligned(Text::Anchor a) const { auto c = *this; c.align = a; return c; }
};

struct PanelStyle {
    Color color{0.12f, 0.13f, 0.17f, 1};
    std::string sprite;  // empty: a flat rectangle; "Rounded": sliced round corners
    Vector2 size{400, 300};

    PanelStyle Sized(Vector2 s) const { auto c = *this; c.size = s; return c; }
    PanelStyle Tint(Color k) const { auto c = *this; c.color = k; return c; }
};

struct ButtonStyle {
    Color face{0.26f, 0.28f, 0.34f, 1};
    std::string sprite;
    LabelStyle label{Color::White(), 28, true, Text::Anchor::MiddleCenter, {0, 0}};
    // Room kept between the label and the button's edges.
    Vector2 padding{8, 4};
    Vector2 size{220, 62};

    ButtonStyle Sized(Vector2 s) const { auto c = *this; c.size = s; return c; }
    ButtonStyle Face(Color k) const { auto c = *this; c.face = k; return c; }
    ButtonStyle Font(int px) const { auto c = *this; c.label.fontSize = px; return c; }
    ButtonStyle Ink(Color k) const { auto c = *this; c.label.color = k; return c; }
};

struct SliderStyle {
    Color track{0.18f, 0.2f, 0.24f, 1};
    Color fill{0.25f, 0.65f, 1.0f, 1};
    Color handle{0.95f, 0.95f, 0.97f, 1};
    Vector2 size{340, 40};

    SliderStyle Sized(Vector2 s) const { auto c = *this; c.size = s; return c; }
};

// A chip with an icon and an amount (the coin and gem balances).
struct BadgeStyle {
    PanelStyle chip{Color(0, 0, 0, 0.55f), "Rounded", {190, 52}};
    LabelStyle amount{Color::White(), 26, true, Text::Anchor::MiddleLeft, {0, 0}};
    float icon = 36;

    BadgeStyle Sized(Vector2 s) const { auto c = *this; c.chip.size = s; return c; }
};

struct Theme {
    Color background{0.07f, 0.08f, 0.10f, 1};
    Color accent{0.95f, 0.55f, 0.12f, 1};
    Color quiet{0.26f, 0.28f, 0.34f, 1};
    Color go{0.2f, 0.7f, 0.3f, 1};
    Color danger{0.7f, 0.2f, 0.2f, 1};
    Color gem{0.12f, 0.55f, 0.4f, 1};
    Color video{0.62f, 0.16f, 0.22f, 1};
    Color gold{1.0f, 0.78f, 0.2f, 1};
    Color dim{0.66f, 0.7f, 0.78f, 1};

    ButtonStyle button;    // a quiet flat button
    ButtonStyle rounded;   // the garage's and shops' round-cornered buttons
    LabelStyle title;      // a screen's or dialog's heading
    LabelStyle heading;    // a section's heading
    LabelStyle label;      // ordinary words
    LabelStyle caption;    // small dim words under or beside a value
    PanelStyle panel;      // an opaque dialog
    PanelStyle card;       // a round-cornered see-through card
    BadgeStyle badge;
    SliderStyle slider;

    Theme();
    // The theme every screen is built from.
    static const Theme& Get();
};

// Space kept inside a rect's edges.
using Insets = UIInsets;

// ----------------------------------------------------------------- anchors

// The point of the parent a widget hangs from.
enum class Pin { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Hangs `o` from a point of its parent. `offset` runs inwards from an edge
// (x from the left or right edge, y from the top or bottom edge) and plainly
// (right, up) along an axis pinned at the middle.
GameObject* Place(GameObject* o, Pin pin, Vector2 offset = {0, 0});
// Stretches `o` over its parent, keeping `insets` clear.
GameObject* Fill(GameObject* o, Insets insets = {});
// Stretches `o` over the parent's width (a band hung from the top, middle or
// bottom) or height (a column hung from the left, middle or right).
enum class Axis { Horizontal, Vertical };
GameObject* Span(GameObject* o, Axis along, Pin at, float thickness, Insets insets = {});

// ----------------------------------------------------------------- layouts

enum class Align { Start, Center, End, Fill };

struct StackStyle {
    float spacing = 12;
    Insets padding;
    Align alignX = Align::Center;  // Start: left; End: right; Fill: stretched across
    Align alignY = Align::Center;  // Start: top; End: bottom
    int columns = 3;               // a grid's cells a row

    StackStyle Spaced(float s) const { auto c = *this; c.spacing = s; return c; }
    StackStyle Padded(Insets p) const { auto c = *this; c.padding = p; return c; }
    StackStyle Aligned(Align x, Align y) const { auto c = *this; c.alignX = x; c.alignY = y; return c; }
    StackStyle Columns(int n) const { auto c = *this; c.columns = n; return c; }
};

// A row (left to right), a column (top down) or a grid (rows of `columns`
// cells, each as big as the biggest item) of widgets that share one parent,
// laid out in a part of that parent. A stack makes no object of its own, so
// the widgets keep their names and paths; stacks nest as items of stacks.
// Items keep the size they had when added; inactive ones take no room, and
// the stack lays out again when one is switched on or off.
class Stack {
public:
    enum class Kind { Row, Column, Grid };
    Stack(Kind kind, const StackStyle& style, GameObject* host) : m_kind(kind), m_style(style), m_host(host) {}

    GameObject* host() const { return m_host; }
    // Adds a widget (a child of the host) at the end.
    GameObject* Add(GameObject* o);
    // A stack inside this one, as its next item; `size` 0 along an axis:
    // as big as its items there.
    Stack* Row(const StackStyle& style = {}, Vector2 size = {0, 0});
    Stack* Column(const StackStyle& style = {}, Vector2 size = {0, 0});
    Stack* Grid(const StackStyle& style = {}, Vector2 size = {0, 0});
    // A fixed gap of empty space as the next item.
    void Gap(float length);

    // Where a top stack lies in its host (it fills the host until told).
    Stack* Place(Pin pin, Vector2 offset = {0, 0});
    Stack* Fill(Insets insets = {});
    Stack* Size(Vector2 size);

    // The items' block with the padding; zero when nothing is on.
    Vector2 ContentSize() const;
    bool AnyActive() const;
    void Apply();
    // A hash of which items are on.
    unsigned long long Shape() const;

    // A rect of the host as anchors and offsets, as a RectTransform holds it.
    struct Frame {
        Vector2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, position{0, 0}, size{0, 0};
    };

private:
    struct Item {
        GameObject* object = nullptr;
        std::unique_ptr<Stack> stack;
        Vector2 size{0, 0};  // natural size (a stack's fixed size, 0 = its content)
        bool gap = false;
    };
    Vector2 ItemSize(const Item& i) const;
    bool ItemOn(const Item& i) const;
    void ApplyIn(const Frame& frame);
    Stack* Nest(Kind kind, const StackStyle& style, Vector2 size);

    Kind m_kind;
    StackStyle m_style;
    GameObject* m_host;
    Frame m_frame;
    std::vector<Item> m_items;
};

// The stacks of one object; lays them out when the screen is built and
// again when an item is switched on or off.
class Layouts final : public Component {
public:
    std::vector<std::unique_ptr<Stack>> stacks;
    void Apply();

protected:
    void LateUpdate() override;

private:
    unsigned long long m_shape = ~0ull;
};

// A top stack over `host`'s children.
Stack* Row(GameObject* host, const StackStyle& style = {});
Stack* Column(GameObject* host, const StackStyle& style = {});
Stack* Grid(GameObject* host, const StackStyle& style = {});
// Lays out every stack under `root` now, so the first frame is drawn laid out.
void LayOut(GameObject* root);

// Where a widget goes: under an object, or into a stack (under its host).
struct Into {
    Into(GameObject* o) : object(o) {}
    Into(Stack* s) : object(s->host()), stack(s) {}
    GameObject* object;
    Stack* stack = nullptr;
};

// ----------------------------------------------------------------- widgets

// A bare rect of a given size, centred on its parent until placed.
GameObject* Box(Into parent, const std::string& name, Vector2 size = {0, 0});
// A rect the size of its parent (a screen, a layer).
GameObject* Layer(GameObject* parent, const std::string& name);
GameObject* Panel(Into parent, const std::string& name, const PanelStyle& style);
Text* Label(Into parent, const std::string& name, const std::string& text, const LabelStyle& style);
// A button with its words on child "Label", which fills the button within
// the style's padding.
Button* Button(Into parent, const std::string& name, const std::string& text, const ButtonStyle& style,
               std::function<void()> onClick = nullptr);
// A picture drawn in its own proportions; takes no clicks.
Image* Icon(Into parent, const std::string& name, const std::string& sprite, float size);
Slider* Slider(Into parent, const std::string& name, const SliderStyle& style, float minValue, float maxValue);
// A bar whose fill image is child 0 ("Fill"), as the game's bars keep it.
GameObject* Bar(Into parent, const std::string& name, const PanelStyle& track, Color fill);
// A chip with an icon "<name>Icon" and the amount on "<name>" (returned).
Text* Badge(Into parent, const std::string& name, const std::string& icon, const BadgeStyle& style);

// A root canvas over the whole screen with a background colour, which lays
// out at the display's own resolution on large screens.
GameObject* Screen(Scene& s, const std::string& name, Color background, Canvas** canvasOut = nullptr);

}  // namespace ui
