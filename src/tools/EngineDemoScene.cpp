/*
 * Registers a scene with two small interface checks. A button passes its clicks to a ClickCounter,
 * which rewrites a label, and a BarFiller runs a sequence that fills an image in steps; both also
 * write to the log. Nothing is built until the scene manager runs the registered function.
 */
#include "tools/EngineDemoScene.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"

namespace {
// Counts clicks on its button and shows the count.
class ClickCounter : public Component {
public:
    // Must be set before the first click, as Click uses it unchecked.
    Text* label = nullptr;
    int count = 0;
    void Click() {
        ++count;
        label->text = "Clicks: " + std::to_string(count);
        Log::Info("EngineDemo: clicked " + std::to_string(count) + " times");
    }
};

// Fills a bar over two seconds of game time, then reports.
class BarFiller : public Component {
public:
    Image* bar = nullptr;
    void Start() override { StartSequence(Fill()); }

private:
    Sequence Fill() {
        for (int i = 1; i <= 4; ++i) {
            co_await Wait(0.5);
            // The float divisor matters: the steps are 0.25, 0.5, 0.75 and 1, where whole-number
            // division would give 0 until the last.
            bar->SetFillAmount(i / 4.0f);
        }
        Log::Info("EngineDemo: bar full");
    }
};

}  // namespace

void RegisterEngineDemoScene() {
    SceneManager::Register("EngineDemo", [](Scene& s) {
        GameObject* canvasObj = s.CreateObject("Canvas");
        canvasObj->AddComponent<RectTransform>()->Stretch();
        canvasObj->AddComponent<Canvas>();

        GameObject* label = ui::Place(ui::Box(canvasObj, "CountText", {400, 60}), ui::Pin::Center, {0, 120});
        auto* text = label->AddComponent<Text>();
        text->text = "Clicks: 0";

        GameObject* btnObj = ui::Box(canvasObj, "CountBtn", {240, 80});
        btnObj->AddComponent<Image>()->color = Color(0.2f, 0.5f, 0.9f, 1);
        auto* counter = btnObj->AddComponent<ClickCounter>();
        counter->label = text;
        // The listener holds a plain pointer to the counter, which sits on the same object as the
        // button.
        btnObj->AddComponent<Button>()->onClick.AddListener([counter] { counter->Click(); });

        // Like the game's bars: the fill image is child 0, the frame a sibling behind it.
        GameObject* bar = ui::Place(ui::Box(canvasObj, "Bar", {600, 40}), ui::Pin::Center, {0, -120});
        GameObject* fill = ui::Box(bar, "Fill", {600, 40});
        auto* fillImg = fill->AddComponent<Image>();
        fillImg->type = Image::Type::Filled;
        fillImg->color = Color(0.9f, 0.7f, 0.1f, 1);
        fillImg->SetFillAmount(0);
        // The image is set after the component is added; Fill first reads it after its half-second
        // wait.
        bar->AddComponent<BarFiller>()->bar = fillImg;
    });
}
