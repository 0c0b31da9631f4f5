// The widget kit's anchors and stacks: widgets keep their margins to the
// edges they hang from on any shape, stacks pack their items and close up a
// hidden one's gap, and the canvas's safe area keeps them off a notch.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/ui/UIKit.h"

namespace {

using Rect = RectTransform::Rect;

class UIKit : public EngineTest {
protected:
    void SetUp() override {
        Load([this](Scene& s) {
            canvasObj = ui::Screen(s, "Canvas", Color(0, 0, 0, 1), &canvas);
        });
    }
    // Works out the rectangle for a canvas of the given size, so one set of widgets can be checked
    // on several shapes. The origin is the lower-left corner and y points up.
    Rect At(GameObject* o, Vector2 size) { return o->GetComponent<RectTransform>()->CanvasRect(size); }
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

// A 16:9, a 20:9 and a 4:3 screen.
constexpr Vector2 kShapes[] = {{1280, 720}, {2400, 1080}, {1108, 831}};

TEST_F(UIKit, PinnedWidgetsKeepTheirMarginsOnEveryShape) {
    GameObject* corner = ui::Place(ui::Box(canvasObj, "Corner", {100, 50}), ui::Pin::TopRight, {20, 10});
    // Pinned to the middle of an edge, the first margin is a shift from the centre: on a 1280 wide
    // canvas the box is centred at 640 + 30 = 670.
    GameObject* bottom = ui::Place(ui::Box(canvasObj, "Bottom", {200, 40}), ui::Pin::Bottom, {30, 5});
    // The four margins are left, right, top and bottom, as the checks on f show.
    GameObject* fill = ui::Fill(ui::Box(canvasObj, "Fill"), {10, 20, 30, 40});
    // Stretches along the vertical axis and keeps a fixed width of 300. With 60 off the top and
    // nothing off the bottom, it is 720 - 60 = 660 high on the first shape.
    GameObject* column = ui::Span(ui::Box(canvasObj, "Column"), ui::Axis::Vertical, ui::Pin::Left, 300, {15, 0, 60, 0});
    for (Vector2 size : kShapes) {
        SCOPED_TRACE(size.x);
        const Rect c = At(corner, size), b = At(bottom, size), f = At(fill, size), col = At(column, size);
        EXPECT_FLOAT_EQ(size.x - (c.x + c.w), 20);
        EXPECT_FLOAT_EQ(size.y - (c.y + c.h), 10);
        EXPECT_FLOAT_EQ(b.x + b.w / 2, size.x / 2 + 30);  // along a middle: plainly to the right
        EXPECT_FLOAT_EQ(b.y, 5);
        EXPECT_FLOAT_EQ(f.x, 10);
        EXPECT_FLOAT_EQ(size.x - (f.x + f.w), 20);
        EXPECT_FLOAT_EQ(size.y - (f.y + f.h), 30);
        EXPECT_FLOAT_EQ(f.y, 40);
        EXPECT_FLOAT_EQ(col.x, 15);
        EXPECT_FLOAT_EQ(col.w, 300);
        EXPECT_FLOAT_EQ(col.h, size.y - 60);
        EXPECT_FLOAT_EQ(col.y, 0);
    }
}

TEST_F(UIKit, StacksPackTheirItemsInTheirPlace) {
    struct Case {
        const char* name;
        ui::Stack* (*make)(GameObject*, const ui::StackStyle&);
        ui::StackStyle style;
        ui::Pin pin;
        // In the row, padding puts the first item at x 5 and its top 7 down, so its bottom is at
        // -57; the next start at 5 + 100 + 10 = 115 and 115 + 120 + 10 = 245. The column counts up
        // from its last item: 0, then 50 + 4 = 54, then 54 + 40 + 4 = 98.
        Vector2 expect[3];  // each item's lower-left corner, from the pinned corner
    } cases[] = {
        {"row from the left", ui::Row, ui::StackStyle{}.Spaced(10).Aligned(ui::Align::Start, ui::Align::Start).Padded({5, 0, 7, 0}),
         ui::Pin::TopLeft, {{5, -57}, {115, -47}, {245, -57}}},
        {"column up from the bottom right", ui::Column, ui::StackStyle{}.Spaced(4).Aligned(ui::Align::End, ui::Align::End),
         ui::Pin::BottomRight, {{-100, 98}, {-120, 54}, {-100, 0}}},
        {"grid of two", ui::Grid, ui::StackStyle{}.Spaced(10).Columns(2).Aligned(ui::Align::Start, ui::Align::Start),
         ui::Pin::TopLeft, {{10, -50}, {130, -45}, {10, -110}}},
    };
    // The sizes differ so that alignment shows. Grid cells take the largest width and height, 120
    // by 50, and centre their items: a 100 wide item starts at 10, and the 40 high one ends at
    // -45.
    const Vector2 sizes[3] = {{100, 50}, {120, 40}, {100, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* host = ui::Layer(canvasObj, c.name);
        ui::Stack* stack = c.make(host, c.style);
        stack->Place(c.pin);
        GameObject* items[3];
        for (int i = 0; i < 3; ++i) items[i] = ui::Box(stack, "Item" + std::to_string(i), sizes[i]);
        // The items have no place until the stack is laid out. Once is enough for all shapes,
        // because the places are relative to the pinned corner.
        ui::LayOut(host);
        for (Vector2 size : kShapes) {
            // The pinned corner in canvas coordinates: top left is (0, height), bottom right is
            // (width, 0).
            const Vector2 corner(c.pin == ui::Pin::TopLeft ? 0 : size.x, c.pin == ui::Pin::TopLeft ? size.y : 0);
            for (int i = 0; i < 3; ++i) {
                const Rect r = At(items[i], size);
                EXPECT_FLOAT_EQ(r.x - corner.x, c.expect[i].x) << i << " at " << size.x;
                EXPECT_FLOAT_EQ(r.y - corner.y, c.expect[i].y) << i << " at " << size.x;
                EXPECT_FLOAT_EQ(r.w, sizes[i].x);
            }
        }
        host->SetActive(false);
    }
}

TEST_F(UIKit, AHiddenItemLeavesNoGapAndNestedStacksCentre) {
    GameObject* host = ui::Layer(canvasObj, "Menu");
    ui::Stack* column = ui::Column(host, ui::StackStyle{}.Spaced(10));
    ui::Stack* row = column->Row(ui::StackStyle{}.Spaced(20));
    GameObject* a = ui::Box(row, "A", {100, 40});
    GameObject* b = ui::Box(row, "B", {100, 40});
    GameObject* below = ui::Box(column, "Below", {300, 60});
    ui::LayOut(host);
    const Vector2 size(1280, 720);
    // The block (40 + 10 + 60) sits in the middle; the row is centred over Below.
    EXPECT_FLOAT_EQ(At(a, size).x, 640 - 110);
    // The row is 100 + 20 + 100 = 220 wide, so it starts at 640 - 110 = 530, and B follows 120
    // further on at 650.
    EXPECT_FLOAT_EQ(At(b, size).x, 640 + 10);
    EXPECT_FLOAT_EQ(At(a, size).y + 40, 360 + 55);
    EXPECT_FLOAT_EQ(At(below, size).y, 360 - 55);
    a->SetActive(false);
    // Nothing asks for a new layout here; the stack has to notice the hidden item by itself within
    // one frame. B, now alone, is centred with half its width on each side.
    Frames(1);
    EXPECT_FLOAT_EQ(At(b, size).x, 640 - 50);
    b->SetActive(false);
    Frames(1);
    // With the row empty its spacing goes too, leaving only the 60 high box around the middle.
    EXPECT_FLOAT_EQ(At(below, size).y, 360 - 30);  // the empty row takes no room
}

TEST_F(UIKit, TheSafeAreaKeepsWidgetsOffTheNotch) {
    GameObject* corner = ui::Place(ui::Box(canvasObj, "Corner", {100, 50}), ui::Pin::TopLeft, {20, 10});
    GameObject* layer = ui::Layer(canvasObj, "Layer");
    // In the same order as margins: 80 off the left and 24 off the bottom. It is set after the
    // widgets are placed and no frame runs before the checks, so it must take effect when a
    // rectangle is worked out.
    canvas->safeArea = {80, 0, 0, 24};
    const Vector2 size(2400, 1080);
    // The widget's own margin is added to the safe area: 80 + 20.
    EXPECT_FLOAT_EQ(At(corner, size).x, 100);
    EXPECT_FLOAT_EQ(At(layer, size).x, 80);
    EXPECT_FLOAT_EQ(At(layer, size).y, 24);
    EXPECT_FLOAT_EQ(At(layer, size).w, 2320);
    EXPECT_FLOAT_EQ(At(canvasObj, size).w, 2400);  // the background still fills the screen
}

}  // namespace
