// Screen layout helpers: controls pinned to the screen edges keep their
// margins on any phone shape and do not move on the reference screen.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UI.h"
#include "scenes/ShellUI.h"

namespace {

TEST(ShellUI, PinnedControlsKeepTheirMarginsToTheScreenEdges) {
    Engine engine;
    Scene scene("Layout");
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    GameObject* panel = ShellUI::MakeRect(scene, "HUD", canvas, {0, 0}, {1280, 720});
    struct Case {
        const char* name;
        Vector2 pos;
    } cases[] = {{"RightMiddle", {560, 90}}, {"TopCentre", {0, 320}}, {"BottomLeft", {-540, -300}}, {"Centre", {0, 0}}};
    const Vector2 reference(1280, 720), wide(1600, 720), tall(1280, 960);
    std::vector<RectTransform*> rects;
    std::vector<RectTransform::Rect> before;
    for (const Case& c : cases) {
        rects.push_back(ShellUI::MakeRect(scene, c.name, panel, c.pos, {100, 50})->GetComponent<RectTransform>());
        before.push_back(rects.back()->CanvasRect(reference));
    }
    ShellUI::PinToNearestEdges(panel, reference);
    for (size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        RectTransform::Rect r = rects[i]->CanvasRect(reference);
        EXPECT_FLOAT_EQ(r.x, before[i].x);
        EXPECT_FLOAT_EQ(r.y, before[i].y);
    }
    // Wider: the right control keeps its margin to the right edge, the centre stays centred.
    RectTransform::Rect right = rects[0]->CanvasRect(wide);
    EXPECT_FLOAT_EQ(wide.x - (right.x + right.w), reference.x - (before[0].x + before[0].w));
    RectTransform::Rect centre = rects[3]->CanvasRect(wide);
    EXPECT_FLOAT_EQ(centre.x + centre.w / 2, wide.x / 2);
    RectTransform::Rect bottomLeft = rects[2]->CanvasRect(wide);
    EXPECT_FLOAT_EQ(bottomLeft.x, before[2].x);
    // Taller: the top control keeps its margin to the top edge.
    RectTransform::Rect top = rects[1]->CanvasRect(tall);
    EXPECT_FLOAT_EQ(tall.y - (top.y + top.h), reference.y - (before[1].y + before[1].h));
}

}  // namespace
