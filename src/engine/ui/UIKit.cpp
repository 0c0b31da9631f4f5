/*
 * Builds UI widgets as objects with a RectTransform plus drawing components, and positions them by
 * anchors and offsets, so nothing here needs the parent's pixel size. Widgets are created through
 * Box, which also enters them in a stack when the parent is one. A stack records its items while
 * the screen is built; LayOut or Layouts::Apply then measures them bottom-up with ContentSize and
 * writes their rects top-down with ApplyIn. From then on Layouts::LateUpdate compares a hash of
 * the items' on/off states and repeats the layout when it differs.
 */
#include "engine/ui/UIKit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace ui {

Theme::Theme() {
    button.face = quiet;
    // Copies the button style, so it has to come after the face is set and before the sprite and
    // font size that differ.
    rounded = button;
    rounded.sprite = "Rounded";
    rounded.label.fontSize = 26;
    title = {Color::White(), 40, true, Text::Anchor::MiddleCenter, {600, 60}};
    heading = {Color::White(), 26, true, Text::Anchor::MiddleCenter, {560, 40}};
    label = {Color::White(), 24, false, Text::Anchor::MiddleCenter, {200, 40}};
    caption = {dim, 16, false, Text::Anchor::MiddleCenter, {200, 26}};
    panel = {Color(0.12f, 0.13f, 0.17f, 1), "", {640, 440}};
    card = {Color(0.06f, 0.07f, 0.09f, 0.78f), "Rounded", {350, 330}};
    slider.fill = Color(0.25f, 0.65f, 1.0f, 1);
}

const Theme& Theme::Get() {
    // Built on the first call and shared by reference from then on; a caller wanting a variant
    // copies a style through its helpers such as Sized or Tint.
    static const Theme theme;
    return theme;
}

// ----------------------------------------------------------------- anchors

namespace {
// Relies on Pin listing its values row by row from the top left, three to a row: BottomLeft is 6,
// so column 0 and row 2, giving {0, 0}. The y table runs from 1 down to 0 because the canvas's y
// points up. Reordering the enum would break this.
Vector2 PinPoint(Pin pin) {
    const int i = static_cast<int>(pin);
    const float x[3] = {0, 0.5f, 1};
    const float y[3] = {1, 0.5f, 0};
    return {x[i % 3], y[i / 3]};
}
// Inwards from an edge, plainly along a middle.
float Inward(float anchor) { return anchor > 0.75f ? -1.0f : 1.0f; }

RectTransform* RectOf(GameObject* o) {
    auto* rt = o->GetComponent<RectTransform>();
    return rt ? rt : o->AddComponent<RectTransform>();
}
}  // namespace

GameObject* Place(GameObject* o, Pin pin, Vector2 offset) {
    if (!o) return o;
    RectTransform* rt = RectOf(o);
    const Vector2 a = PinPoint(pin);
    // With both anchors and the pivot on one point, sizeDelta is the widget's real size and is
    // left as it was. For TopRight with offset {20, 10} the position becomes {-20, -10}: the
    // widget's top right corner lies 20 left of and 10 below the parent's.
    rt->anchorMin = rt->anchorMax = rt->pivot = a;
    rt->anchoredPosition = {offset.x * Inward(a.x), offset.y * Inward(a.y)};
    return o;
}

GameObject* Fill(GameObject* o, Insets in) {
    if (!o) return o;
    RectTransform* rt = RectOf(o);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    // On stretched anchors sizeDelta is added to the parent's size, hence the minus. Insets of 10
    // left and 30 right give a width 40 less than the parent's and a centre moved by -10, which
    // leaves exactly 10 and 30 clear.
    rt->sizeDelta = {-(in.left + in.right), -(in.top + in.bottom)};
    rt->anchoredPosition = {(in.left - in.right) / 2, (in.bottom - in.top) / 2};
    return o;
}

GameObject* Span(GameObject* o, Axis along, Pin at, float thickness, Insets in) {
    if (!o) return o;
    RectTransform* rt = RectOf(o);
    // Only the coordinate across the band matters: for a horizontal span TopLeft, Top and TopRight
    // give the same result.
    const Vector2 a = PinPoint(at);
    if (along == Axis::Horizontal) {
        rt->anchorMin = {0, a.y};
        rt->anchorMax = {1, a.y};
        rt->pivot = {0.5f, a.y};
        rt->sizeDelta = {-(in.left + in.right), thickness};
        // A band at the top is moved by the top inset alone and one at the bottom by the bottom
        // inset alone; in the middle, half their difference shifts it. The thickness is never
        // reduced by insets.
        const float y = a.y > 0.75f ? -in.top : a.y < 0.25f ? in.bottom : (in.bottom - in.top) / 2;
        rt->anchoredPosition = {(in.left - in.right) / 2, y};
    } else {
        rt->anchorMin = {a.x, 0};
        rt->anchorMax = {a.x, 1};
        rt->pivot = {a.x, 0.5f};
        rt->sizeDelta = {thickness, -(in.top + in.bottom)};
        const float x = a.x < 0.25f ? in.left : a.x > 0.75f ? -in.right : (in.left - in.right) / 2;
        rt->anchoredPosition = {x, (in.bottom - in.top) / 2};
    }
    return o;
}

// ----------------------------------------------------------------- layouts

namespace {
// Places a rect on one axis of a frame of the same parent: `from` is its
// start measured from the block's start (left, or top for y), `length` its
// length, `block` the whole block's. Works on anchors and offsets alone, so
// the result holds for any size of the parent.
struct Span1 {
    float amin, amax, pos, size;  // anchors, centre offset (pivot 0.5), size delta
};

// Returns the item's centre relative to an anchor of the frame, with no parent size involved.
// Start and End hang the item from the frame's own edge, Center from its middle. Fill ignores
// `from`, `length` and `block` and covers the frame less its padding, so it suits only an axis on
// which items don't follow one another.
Span1 OnAxis(const Stack::Frame& f, int axis, Align align, float from, float length, float block, float padStart,
             float padEnd) {
    const float fmin = axis == 0 ? f.anchorMin.x : f.anchorMin.y;
    const float fmax = axis == 0 ? f.anchorMax.x : f.anchorMax.y;
    const float piv = axis == 0 ? f.pivot.x : f.pivot.y;
    const float pos = axis == 0 ? f.position.x : f.position.y;
    const float sd = axis == 0 ? f.size.x : f.size.y;
    // The frame's edges and middle, each an anchor plus an offset.
    const float lowOff = pos - sd * piv, highOff = pos + sd * (1 - piv), midOff = pos + sd * (0.5f - piv);
    // For a frame anchored at 1 with pivot 1, position -20 and size 200, the offsets come out as
    // low -220, high -20 and middle -120.
    const float mid = (fmin + fmax) / 2;
    if (axis == 1) {
        // Down the screen is down the canvas's y: start at the top edge.
        switch (align) {
        // With padding 10, `from` 50 and length 40, the centre lies 10 + 50 + 20 = 80 below the
        // frame's top edge.
        case Align::Start: return {fmax, fmax, highOff - padStart - from - length / 2, length};
        case Align::End: return {fmin, fmin, lowOff + padEnd + block - from - length / 2, length};
        case Align::Center: return {mid, mid, midOff + (padEnd - padStart) / 2 + block / 2 - from - length / 2, length};
        case Align::Fill: return {fmin, fmax, midOff + (padEnd - padStart) / 2, sd - padStart - padEnd};
        }
    }
    switch (align) {
    case Align::Start: return {fmin, fmin, lowOff + padStart + from + length / 2, length};
    case Align::End: return {fmax, fmax, highOff - padEnd - block + from + length / 2, length};
    case Align::Center: return {mid, mid, midOff + (padStart - padEnd) / 2 - block / 2 + from + length / 2, length};
    case Align::Fill: break;
    }
    return {fmin, fmax, midOff + (padStart - padEnd) / 2, sd - padStart - padEnd};
}

void Put(Stack::Frame& f, int axis, const Span1& s) {
    (axis == 0 ? f.anchorMin.x : f.anchorMin.y) = s.amin;
    (axis == 0 ? f.anchorMax.x : f.anchorMax.y) = s.amax;
    (axis == 0 ? f.pivot.x : f.pivot.y) = 0.5f;
    (axis == 0 ? f.position.x : f.position.y) = s.pos;
    (axis == 0 ? f.size.x : f.size.y) = s.size;
}

void Put(RectTransform* rt, const Stack::Frame& f) {
    rt->anchorMin = f.anchorMin;
    rt->anchorMax = f.anchorMax;
    rt->pivot = f.pivot;
    rt->anchoredPosition = f.position;
    rt->sizeDelta = f.size;
}

Stack::Frame FrameOf(Pin pin, Vector2 offset, Vector2 size) {
    const Vector2 a = PinPoint(pin);
    return {a, a, a, {offset.x * Inward(a.x), offset.y * Inward(a.y)}, size};
}
}  // namespace

// The size is taken now because Apply later overwrites sizeDelta, and under Fill with a stretch
// amount rather than a size. Set the widget's size before adding it; a later change is not seen by
// the stack.
GameObject* Stack::Add(GameObject* o) {
    if (!o) return o;
    Item i;
    i.object = o;
    if (auto* rt = o->GetComponent<RectTransform>()) i.size = rt->sizeDelta;
    m_items.push_back(std::move(i));
    return o;
}

Stack* Stack::Nest(Kind kind, const StackStyle& style, Vector2 size) {
    Item i;
    // The nested stack gets the same host, since its items are children of that object too and
    // their rects are worked out against it. It is held by pointer, so the returned address stays
    // valid while m_items grows.
    i.stack = std::make_unique<Stack>(kind, style, m_host);
    i.size = size;
    Stack* s = i.stack.get();
    m_items.push_back(std::move(i));
    return s;
}

Stack* Stack::Row(const StackStyle& style, Vector2 size) { return Nest(Kind::Row, style, size); }
Stack* Stack::Column(const StackStyle& style, Vector2 size) { return Nest(Kind::Column, style, size); }
Stack* Stack::Grid(const StackStyle& style, Vector2 size) { return Nest(Kind::Grid, style, size); }

// Spacing still applies on both sides of a gap: Gap(20) in a row spaced by 12 parts its neighbours
// by 12 + 20 + 12 = 44. In a grid a gap takes up a cell.
void Stack::Gap(float length) {
    Item i;
    i.gap = true;
    i.size = m_kind == Kind::Row ? Vector2(length, 0) : Vector2(0, length);
    m_items.push_back(std::move(i));
}

Stack* Stack::Place(Pin pin, Vector2 offset) {
    // A size is kept only if the frame was already pinned to a point; on a stretched frame it is
    // an amount added to the host's size and means nothing here. A new stack is stretched, so call
    // Size after the first Place.
    m_frame = FrameOf(pin, offset, m_frame.anchorMin == m_frame.anchorMax ? m_frame.size : Vector2(0, 0));
    return this;
}

Stack* Stack::Fill(Insets in) {
    m_frame = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {(in.left - in.right) / 2, (in.bottom - in.top) / 2},
               {-(in.left + in.right), -(in.top + in.bottom)}};
    return this;
}

Stack* Stack::Size(Vector2 size) {
    // The frame's real size once pinned; while stretched, it is added to the host's size.
    m_frame.size = size;
    return this;
}

bool Stack::ItemOn(const Item& i) const {
    // Gaps and nested stacks have no object, so both are handled before `object` is read.
    // activeSelf looks at the item's own switch, so hiding a whole screen does not change its
    // layout.
    if (i.gap) return true;
    if (i.stack) return i.stack->AnyActive();
    return i.object->activeSelf();
}

// Gaps don't count, so a nested stack left with nothing but gaps takes no room in its parent.
bool Stack::AnyActive() const {
    for (const Item& i : m_items)
        if (!i.gap && ItemOn(i)) return true;
    return false;
}

Vector2 Stack::ItemSize(const Item& i) const {
    if (!i.stack) return i.size;
    const Vector2 c = i.stack->ContentSize();
    // Decided for each axis apart: a fixed size of {300, 0} keeps the width and takes the height
    // from the content.
    return {i.size.x > 0 ? i.size.x : c.x, i.size.y > 0 ? i.size.y : c.y};
}

Vector2 Stack::ContentSize() const {
    std::vector<Vector2> sizes;
    for (const Item& i : m_items)
        if (ItemOn(i)) sizes.push_back(ItemSize(i));
    // Also keeps the unsigned `sizes.size() - 1` below from wrapping round on an empty list.
    if (!AnyActive()) return {0, 0};
    Vector2 block{0, 0};
    const float gap = m_style.spacing;
    if (m_kind == Kind::Grid) {
        Vector2 cell{0, 0};
        for (Vector2 v : sizes) cell = {std::max(cell.x, v.x), std::max(cell.y, v.y)};
        const int n = static_cast<int>(sizes.size());
        // Never more columns than items, so a short grid is no wider than its items, and at least
        // 1, so the division below is defined. Seven items in three columns give (7 + 2) / 3 = 3
        // rows.
        const int cols = std::max(1, std::min(m_style.columns, n));
        const int rows = (n + cols - 1) / cols;
        block = {cols * cell.x + (cols - 1) * gap, rows * cell.y + (rows - 1) * gap};
    } else {
        const bool row = m_kind == Kind::Row;
        for (Vector2 v : sizes) {
            if (row) block = {block.x + v.x, std::max(block.y, v.y)};
            else block = {std::max(block.x, v.x), block.y + v.y};
        }
        // One gap fewer than items: widths 100, 60 and 40 spaced by 12 make 200 + 24 = 224 before
        // padding.
        const float gaps = gap * static_cast<float>(sizes.size() - 1);
        (row ? block.x : block.y) += gaps;
    }
    const Insets& p = m_style.padding;
    return {block.x + p.left + p.right, block.y + p.top + p.bottom};
}

void Stack::Apply() { ApplyIn(m_frame); }

// Must walk the items by the same rules as ContentSize (which are on, their sizes, cells and
// spacing), or the block's measured size and the items' places drift apart.
void Stack::ApplyIn(const Frame& frame) {
    const Insets& p = m_style.padding;
    const Vector2 content = ContentSize();
    const Vector2 block{content.x - p.left - p.right, content.y - p.top - p.bottom};
    const float gap = m_style.spacing;
    // Works out an item's frame on both axes, in terms of the host. A nested stack lays out its
    // own items inside that frame, a widget takes it as its rect, and a gap only uses up room.
    auto place = [&](Item& i, Vector2 size, Vector2 from, Vector2 across, Align ax, Align ay) {
        Frame f;
        Put(f, 0, OnAxis(frame, 0, ax, from.x, size.x, across.x, p.left, p.right));
        Put(f, 1, OnAxis(frame, 1, ay, from.y, size.y, across.y, p.top, p.bottom));
        if (i.stack) i.stack->ApplyIn(f);
        else if (!i.gap) Put(i.object->GetComponent<RectTransform>(), f);
    };
    if (m_kind == Kind::Grid) {
        Vector2 cell{0, 0};
        int n = 0;
        for (const Item& i : m_items)
            if (ItemOn(i)) {
                const Vector2 v = ItemSize(i);
                cell = {std::max(cell.x, v.x), std::max(cell.y, v.y)};
                ++n;
            }
        const int cols = std::max(1, std::min(m_style.columns, n));
        int k = 0;
        // Fill would stretch every item over the whole frame, one on top of another, so a grid
        // centres its block instead. The main axis of a row or column does the same below.
        const Align ax = m_style.alignX == Align::Fill ? Align::Center : m_style.alignX;
        const Align ay = m_style.alignY == Align::Fill ? Align::Center : m_style.alignY;
        for (Item& i : m_items) {
            if (!ItemOn(i)) continue;
            const Vector2 v = ItemSize(i);
            // Centres the item in its cell: with cells 100 wide, a gap of 12 and an item 60 wide,
            // column 1 starts it at 112 + 20 = 132.
            const Vector2 from{(k % cols) * (cell.x + gap) + (cell.x - v.x) / 2, (k / cols) * (cell.y + gap) + (cell.y - v.y) / 2};
            place(i, v, from, block, ax, ay);
            ++k;
        }
        return;
    }
    const bool row = m_kind == Kind::Row;
    const Align mainAlign = row ? m_style.alignX : m_style.alignY;
    const Align along = mainAlign == Align::Fill ? Align::Center : mainAlign;
    float at = 0;
    for (Item& i : m_items) {
        if (!ItemOn(i)) continue;
        const Vector2 v = ItemSize(i);
        // Across, each item lies flush with the edge the stack is aligned to.
        auto across = [](Align a, float room) { return a == Align::Start ? 0 : a == Align::End ? room : room / 2; };
        if (row)
            place(i, v, {at, across(m_style.alignY, block.y - v.y)}, {block.x, block.y}, along, m_style.alignY);
        else
            place(i, v, {across(m_style.alignX, block.x - v.x), at}, {block.x, block.y}, m_style.alignX, along);
        // Reached only for items that are on, so the ones after a hidden item close up.
        at += (row ? v.x : v.y) + gap;
    }
}

unsigned long long Stack::Shape() const {
    unsigned long long h = 1469598103934665603ull;
    for (const Item& i : m_items) {
        // A nested stack adds its own hash, so a switch at any depth changes the result of the top
        // stack. Sizes, styles and frames are not part of it: after changing those, call Apply.
        const unsigned long long v = i.stack ? i.stack->Shape() : ItemOn(i) ? 1 : 2;
        h = (h ^ v) * 1099511628211ull;
    }
    return h;
}

void Layouts::Apply() {
    unsigned long long h = 1469598103934665603ull;
    for (auto& s : stacks) {
        s->Apply();
        // Has to mix the hashes exactly as LateUpdate does; otherwise the two would never agree
        // and the layout would run on every LateUpdate.
        h = (h ^ s->Shape()) * 1099511628211ull;
    }
    m_shape = h;
}

void Layouts::LateUpdate() {
    unsigned long long h = 1469598103934665603ull;
    for (auto& s : stacks) h = (h ^ s->Shape()) * 1099511628211ull;
    if (h != m_shape) Apply();
}

namespace {
// One Layouts component serves all stacks of a host, and each of them is laid out independently of
// the others. The component owns them; the pointer returned stays valid as more are added.
Stack* TopStack(GameObject* host, Stack::Kind kind, const StackStyle& style) {
    auto* layouts = host->GetComponent<Layouts>();
    if (!layouts) layouts = host->AddComponent<Layouts>();
    layouts->stacks.push_back(std::make_unique<Stack>(kind, style, host));
    return layouts->stacks.back().get();
}

// Order doesn't matter here: a stack reads only its own frame and the sizes recorded in its items,
// not rects set by another stack.
void LayOutBelow(GameObject* o) {
    if (auto* l = o->GetComponent<Layouts>()) l->Apply();
    for (GameObject* c : o->children()) LayOutBelow(c);
}
}  // namespace

Stack* Row(GameObject* host, const StackStyle& style) { return TopStack(host, Stack::Kind::Row, style); }
Stack* Column(GameObject* host, const StackStyle& style) { return TopStack(host, Stack::Kind::Column, style); }
Stack* Grid(GameObject* host, const StackStyle& style) { return TopStack(host, Stack::Kind::Grid, style); }

void LayOut(GameObject* root) {
    if (root) LayOutBelow(root);
}

// ----------------------------------------------------------------- widgets

GameObject* Box(Into parent, const std::string& name, Vector2 size) {
    GameObject* o = parent.object->scene()->CreateObject(name, parent.object);
    // The size has to be set before the stack's Add, which records it.
    o->AddComponent<RectTransform>()->sizeDelta = size;
    if (parent.stack) parent.stack->Add(o);
    return o;
}

GameObject* Layer(GameObject* parent, const std::string& name) { return Fill(Box(parent, name)); }

namespace {
Image* Face(GameObject* o, Color c, const std::string& sprite) {
    auto* img = o->GetComponent<Image>();
    if (!img) img = o->AddComponent<Image>();
    img->color = c;
    img->sprite = sprite;
    // A sprite is drawn sliced so that its corners keep their shape at any size; with no sprite
    // there is nothing to slice.
    img->type = sprite.empty() ? Image::Type::Simple : Image::Type::Sliced;
    return img;
}
}  // namespace

GameObject* Panel(Into parent, const std::string& name, const PanelStyle& style) {
    GameObject* o = Box(parent, name, style.size);
    Face(o, style.color, style.sprite);
    return o;
}

Text* Label(Into parent, const std::string& name, const std::string& text, const LabelStyle& style) {
    GameObject* o = Box(parent, name, style.size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = style.fontSize;
    t->bold = style.bold;
    t->color = style.color;
    t->alignment = style.align;
    t->outline = style.outline;
    // Lets a click pass through the words to whatever lies under them, such as a button's face.
    t->raycastTarget = false;
    return t;
}

::Button* Button(Into parent, const std::string& name, const std::string& text, const ButtonStyle& style,
                 std::function<void()> onClick) {
    GameObject* o = Box(parent, name, style.size);
    Face(o, style.face, style.sprite);
    // The leading :: picks the component class, as plain Button in this namespace is the function.
    auto* b = o->AddComponent<::Button>();
    // An empty function is not registered, since calling one throws.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    // The label's parent is the button object and not a stack, so no layout overrides the Fill
    // that follows.
    Text* t = Label(o, "Label", text, style.label);
    Fill(t->gameObject(), Insets::Sides(style.padding.x, style.padding.y));
    return b;
}

Image* Icon(Into parent, const std::string& name, const std::string& sprite, float size) {
    GameObject* o = Box(parent, name, {size, size});
    auto* img = o->AddComponent<Image>();
    img->sprite = sprite;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

::Slider* Slider(Into parent, const std::string& name, const SliderStyle& style, float minValue, float maxValue) {
    GameObject* o = Box(parent, name, style.size);
    // Sets the range and colours but not the value, which is left to the caller.
    auto* s = o->AddComponent<::Slider>();
    s->minValue = minValue;
    s->maxValue = maxValue;
    s->trackColor = style.track;
    s->fillColor = style.fill;
    s->handleColor = style.handle;
    return s;
}

GameObject* Bar(Into parent, const std::string& name, const PanelStyle& track, Color fill) {
    GameObject* bar = Panel(parent, name, track);
    // The image always covers the track and the fill amount decides how much of it shows, so
    // progress is changed through SetFillAmount and not by resizing. It starts empty.
    auto* img = Layer(bar, "Fill")->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->color = fill;
    img->raycastTarget = false;
    img->SetFillAmount(0);
    return bar;
}

Text* Badge(Into parent, const std::string& name, const std::string& icon, const BadgeStyle& style) {
    GameObject* chip = Panel(parent, name + "Chip", style.chip);
    // Centres the icon in the chip's height. In the default style the pad is (52 - 36) / 2 = 8,
    // the icon runs from 12 to 48, and the amount starts at 8 + 36 + 14 = 58.
    const float pad = (style.chip.size.y - style.icon) / 2;
    Place(Icon(chip, name + "Icon", icon, style.icon)->gameObject(), Pin::Left, {pad + 4, 0});
    Text* t = Label(chip, name, "0", style.amount);
    Fill(t->gameObject(), {pad + style.icon + 14, 10, 4, 4});
    // The amount's text is returned, not the chip; to move or hide the whole badge, use the text's
    // parent.
    return t;
}

GameObject* Screen(Scene& s, const std::string& name, Color background, Canvas** canvasOut) {
    GameObject* o = s.CreateObject(name);
    o->AddComponent<RectTransform>()->Stretch();
    auto* canvas = o->AddComponent<Canvas>();
    auto* bg = o->AddComponent<Image>();
    bg->color = background;
    // A fully transparent background lets clicks through to what is behind the screen; one with
    // any opacity can catch them.
    bg->raycastTarget = background.a > 0;
    if (canvasOut) *canvasOut = canvas;
    return o;
}

}  // namespace ui
