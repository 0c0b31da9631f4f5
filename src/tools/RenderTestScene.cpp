/*
 * Builds three fixed scenes in code for checking the renderer, the catalogue's car models and the
 * UI, and registers their builders by name. The two 3D scenes are put together from Mat, which
 * makes a material, and Part, which places a mesh with its materials. The UI scene uses UIRect and
 * Label in the same way, and its button and slider write back into their own labels through
 * listeners. Positions and colours are plain constants, so a scene comes out the same each time it
 * is built.
 */
#include "tools/RenderTestScene.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "platform/ColorPicker.h"
#include "platform/FreeOrbitCamera.h"
#include "platform/ProceduralTextures.h"
#include "content/CarModel.h"
#include "content/CarCatalog.h"

namespace {
namespace PT = ProceduralTextures;
namespace PM = ProceduralMesh;
using namespace TestSceneLayout;

// Makes a new material on each call, so parts share one only when the caller passes the same
// pointer twice. Without a texture, _MainTex is left unset.
std::shared_ptr<Material> Mat(const std::string& name, Color c, std::shared_ptr<Texture> tex = nullptr,
                              const char* shader = "Standard") {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->shader = shader;
    if (tex) m->SetTexture("_MainTex", std::move(tex));
    return m;
}

// `pos` is relative to the parent, and a null parent makes a root object, for which it is the
// world position. The order of `mats` is the order of the renderer's material slots.
GameObject* Part(Scene& s, const std::string& name, GameObject* parent, std::shared_ptr<Mesh> mesh, Vector3 pos,
                 std::vector<std::shared_ptr<Material>> mats) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(pos);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->sharedMaterials = std::move(mats);
    return o;
}

// The test car: every named slot the appearance rule knows, each showing
// one property of the renderer.
GameObject* BuildCar(Scene& s) {
    GameObject* car = s.CreateObject("TestCar");
    // Metallic 0 here and 1 on the hood put both ends of the range side by side on one car.
    auto body = Mat("Test_Body", kBodyColor, PT::BodyPlain());
    body->SetFloat("_Metallic", 0);
    auto vinyl = Mat("Test_vinyl", Color(1.0f, 0.85f, 0.1f, 255.0f), PT::Decal(PT::DecalStyle::Plain, 1));
    // Two materials on one mesh: the paint is in slot 0 and the vinyl in slot 1, so their order
    // matters.
    Part(s, "Body", car, PM::Box({1.8f, 0.55f, 4.2f}), {0, 0.55f, 0}, {body, vinyl});

    auto hood = Mat("Test_Hood", Color(0.75f, 0.8f, 0.9f, 1), PT::Metallic(1));
    hood->SetFloat("_Metallic", 1.0f);
    Part(s, "Hood", car, PM::Box({1.7f, 0.1f, 1.5f}), {0, 0.85f, 1.3f}, {hood});

    // Looks like the body paint but is a material of its own, so recolouring one leaves the other
    // unchanged.
    auto roof = Mat("Test_Roof", kBodyColor, PT::BodyPlain());
    Part(s, "Roof", car, PM::Box({1.5f, 0.08f, 1.8f}), {0, 1.3f, -0.35f}, {roof});
    Part(s, "Seats", car, PM::Box({1.3f, 0.34f, 1.4f}), {0, 0.98f, -0.4f}, {Mat("Test_Interior", Color(0.3f, 0.28f, 0.25f, 1))});
    // Tinted glass: the alpha is the tint strength, so the seats show through.
    auto glass = Mat("Test_Glass", Color(0.1f, 0.3f, 0.45f, 0.45f));
    glass->SetFloat("_Glossiness", 0.9f);
    Part(s, "Glass", car, PM::Box({1.56f, 0.44f, 1.82f}), {0, 1.05f, -0.35f}, {glass});

    auto rim = Mat("Test_Wheels", Color(0.85f, 0.85f, 0.9f, 1), PT::Rim(0));
    rim->SetTexture("_BumpMap", PT::RimNormalMap(0));
    rim->SetFloat("_Metallic", 1.0f);
    auto tyre = Mat("Test_Tyre", Color(0.08f, 0.08f, 0.09f, 1));
    auto caliper = Mat("Test_Caliper", Color(0.95f, 0.75f, 0.05f, 1));
    // One mesh serves all four wheels through the shared pointer.
    auto wheelMesh = PM::Wheel(0.36f, 0.28f);
    const Vector3 wheels[4] = {{0.92f, 0.36f, 1.35f}, {-0.92f, 0.36f, 1.35f}, {0.92f, 0.36f, -1.35f}, {-0.92f, 0.36f, -1.35f}};
    // Matched by index with the positions above, so both arrays must be changed together. Right is
    // +x and the front is +z: FR stands at x 0.92, z 1.35.
    const char* names[4] = {"FR", "FL", "BR", "BL"};
    for (int i = 0; i < 4; ++i) {
        Part(s, names[i], car, wheelMesh, wheels[i], {rim, tyre});
        // The offset is subtracted, and its x takes the sign of the side, so each caliper moves
        // towards the middle of the car, up and back. FR at (0.92, 0.36, 1.35) puts it at (0.87,
        // 0.41, 1.23), and FL mirrors that at x -0.87.
        Part(s, std::string(names[i]) + "_Caliper", car, PM::Box({0.06f, 0.16f, 0.2f}),
             wheels[i] - Vector3(wheels[i].x > 0 ? 0.05f : -0.05f, -0.05f, 0.12f), {caliper});
    }

    // Lies 0.02 above the road's height so that the two surfaces do not fight for the same depth.
    // At 3.0 by 5.4 it reaches 0.6 beyond the 1.8 by 4.2 body on each side, which is the part that
    // can be seen.
    auto glow = Mat("Test_Shadow", kGlowColor, PT::GlowSpot(), "Additive");
    Part(s, "Underglow", car, PM::Plane({3.0f, 5.4f}), {0, 0.02f, 0}, {glow});

    auto lamp = Mat("Test_Headlight", Color(1, 1, 0.9f, 1), nullptr, "Unlit");
    // z 2.1 is half the body's length of 4.2, which places the lamps at its front.
    Part(s, "HeadlightL", car, PM::Box({0.35f, 0.14f, 0.04f}), {-0.6f, 0.68f, 2.1f}, {lamp});
    Part(s, "HeadlightR", car, PM::Box({0.35f, 0.14f, 0.04f}), {0.6f, 0.68f, 2.1f}, {lamp});
    return car;
}

void BuildRenderTest(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50;
    camera->backgroundColor = Color(0.45f, 0.62f, 0.85f, 1);
    camera->fogStart = 25;
    camera->fogEnd = 90;
    cam->transform().SetPosition({4.3f, 2.1f, 4.6f});
    // Comes after SetPosition because the direction is worked out from where the camera stands.
    // From +x and +z it sees the car's front and right side.
    cam->transform().LookAt({0, 0.55f, -0.3f});

    GameObject* sun = s.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.0f, 0.96f, 0.88f, 1);
    light->intensity = 1.0f;
    sun->transform().SetEulerAngles({50, -35, 0});

    // Set 0.01 below the road, which is at height 0, so that the grass does not flicker through
    // the asphalt.
    Part(s, "Ground", nullptr, PM::Plane({200, 200}, {40, 40}), {0, -0.01f, 0},
         {Mat("Ground_Grass", Color::White(), PT::Grass())});
    Part(s, "Road", nullptr, PM::RoadStrip({{0, 0, -100}, {0, 0, 0}, {0, 0, 100}}, 8, 8), {0, 0, 0},
         {Mat("Road_Asphalt", Color::White(), PT::Asphalt())});

    GameObject* car = BuildCar(s);
    car->transform().SetLocalEulerAngles({0, 0, 0});

    // Props: a stunt ramp and a cone.
    auto ramp = Mat("Ramp", Color::White(), PT::Checker({0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.1f, 0.1f, 1}, 4));
    GameObject* rampObj = Part(s, "Ramp", nullptr, PM::Ramp(3, 5, 1.2f), {-7.5f, 0, 1.0f}, {ramp});
    rampObj->transform().SetLocalEulerAngles({0, 200, 0});
    Part(s, "Post", nullptr, PM::Cylinder(0.25f, 1.0f, 20), {3.6f, 0.5f, -2.5f}, {Mat("Post", Color(1, 0.45f, 0.05f, 1))});

    // The metallic finishes on a row of blocks behind the car.
    for (int i = 0; i < PT::kMetallicCount; ++i) {
        // A material per block, as each takes a different texture. The blocks are 0.9 wide and
        // 1.25 apart, leaving gaps of 0.35; block 3 stands at x -7.0 + 3.75 = -3.25.
        auto m = Mat("Metal_" + std::to_string(i), Color(0.85f, 0.85f, 0.9f, 1), PT::Metallic(i));
        m->SetFloat("_Metallic", 1.0f);
        Part(s, "MetalSample" + std::to_string(i), nullptr, PM::Box({0.9f, 0.9f, 0.9f}),
             {-7.0f + 1.25f * i, 0.45f, -7.0f}, {m});
    }
    // And the decals of the three styles on panels further back.
    const PT::DecalStyle styles[3] = {PT::DecalStyle::Plain, PT::DecalStyle::Colorful, PT::DecalStyle::Camouflage};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i) {
            // Unlit, so the decal's colours show without the sun's shading. It goes in slot 1,
            // with the dark panel material in slot 0.
            auto m = Mat("Decal", Color(1, 1, 1, 1), PT::Decal(styles[k], i), "Unlit");
            auto back = Mat("Panel", Color(0.25f, 0.27f, 0.3f, 1));
            // k * 4 + i numbers the panels 0 to 11 in a single row, four to a style. They run from
            // x -10.5 to 4.35, and the step of 1.35 leaves 0.15 between panels 1.2 wide.
            Part(s, "DecalPanel", nullptr, PM::Box({1.2f, 1.2f, 0.1f}), {-10.5f + 1.35f * (k * 4 + i), 1.6f, -11.0f},
                 {back, m});
        }

    // The garage's orbit control works here too.
    auto* orbit = cam->AddComponent<FreeOrbitCamera>();
    orbit->target = car;
}

// Both anchors get the same point, so the rectangle does not stretch with its parent and sizeDelta
// is its actual size. The default is centred; callers that pass {0, 0} for anchor and pivot place
// the lower left corner from the parent's lower left corner.
GameObject* UIRect(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                   Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* o = s.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

// Unlike UIRect, it defaults to the lower left corner for anchor and pivot. Text is no raycast
// target, so a label lying on a button does not take the press from it.
Text* Label(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& text,
            int fontSize, Vector2 anchor = {0, 0}, Vector2 pivot = {0, 0}) {
    auto* t = UIRect(s, name, parent, pos, size, anchor, pivot)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->raycastTarget = false;
    return t;
}

// Counts presses of the test button into its label.
class PressCounter : public Component {
public:
    // Must be set before the first press, since Press writes through it unchecked. It is not
    // owned.
    Text* label = nullptr;
    int presses = 0;
    void Press() {
        ++presses;
        label->text = "Pressed " + std::to_string(presses);
    }
};

void BuildUITest(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = kUIBackground;

    GameObject* canvasObj = s.CreateObject("Canvas");
    canvasObj->AddComponent<RectTransform>()->Stretch();
    canvasObj->AddComponent<Canvas>();

    auto* panel = UIRect(s, "Panel", canvasObj, {60, 60}, {600, 600}, {0, 0}, {0, 0})->AddComponent<Image>();
    panel->sprite = "Rounded";
    panel->type = Image::Type::Sliced;
    panel->color = Color(0.2f, 0.22f, 0.28f, 1);
    // The backdrop lies under the controls and should not answer to the pointer itself.
    panel->raycastTarget = false;

    Text* title = Label(s, "Title", canvasObj, {100, 560}, {520, 70}, "Tarmac UI", 48);
    title->bold = true;
    title->alignment = Text::Anchor::MiddleLeft;
    Text* body = Label(s, "Body", canvasObj, {100, 480}, {520, 70},
                       "Text is DejaVu Sans, wrapped to its box and scaled with the canvas.", 22);
    body->alignment = Text::Anchor::UpperLeft;
    body->color = Color(0.85f, 0.87f, 0.9f, 1);

    // The bar filled to 0.5: a frame behind, the fill image as child 0.
    GameObject* bar = UIRect(s, "Bar", canvasObj, {kBarX, kBarY}, {kBarW, kBarH}, {0, 0}, {0, 0});
    auto* back = bar->AddComponent<Image>();
    back->color = kBarBack;
    GameObject* fillObj = s.CreateObject("Fill", bar);
    // Stretched over the frame, so the fill amount is a share of the bar's whole width.
    fillObj->AddComponent<RectTransform>()->Stretch();
    auto* fill = fillObj->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->color = kBarFill;
    // The "50%" beside the bar is fixed text, so the two have to be changed together.
    fill->SetFillAmount(0.5f);
    Label(s, "BarLabel", canvasObj, {kBarX + kBarW + 16, kBarY}, {100, kBarH}, "50%", 24)->alignment =
        Text::Anchor::MiddleLeft;

    // A radial fill, as on the countdown and offer timers.
    auto* ring = UIRect(s, "Radial", canvasObj, {560, 200}, {110, 110}, {0, 0}, {0.5f, 0.5f})->AddComponent<Image>();
    // This one has its pivot in the centre, so (560, 200) is the middle of the ring and its 110
    // units run from x 505 to 615.
    ring->sprite = "Circle";
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->SetFillAmount(0.75f);
    ring->color = Color(1.0f, 0.6f, 0.1f, 1);

    GameObject* btnObj = UIRect(s, "Button", canvasObj, {100, 300}, {240, 72}, {0, 0}, {0, 0});
    auto* btnImg = btnObj->AddComponent<Image>();
    btnImg->sprite = "Rounded";
    btnImg->type = Image::Type::Sliced;
    btnImg->color = Color(0.15f, 0.45f, 0.95f, 1);
    auto* button = btnObj->AddComponent<Button>();
    Text* btnText = Label(s, "Label", btnObj, {0, 0}, {0, 0}, "Pressed 0", 28);
    // Replaces the zero size passed above: the label takes the button's whole area and so stays
    // centred on it if the button is resized.
    btnText->GetComponent<RectTransform>()->Stretch();
    btnText->bold = true;
    auto* counter = btnObj->AddComponent<PressCounter>();
    counter->label = btnText;
    // The raw pointer is good for as long as the listener can run, because the counter and the
    // button are components of the same object.
    button->onClick.AddListener([counter] { counter->Press(); });

    GameObject* sliderObj = UIRect(s, "Slider", canvasObj, {100, 180}, {380, 40}, {0, 0}, {0, 0});
    auto* slider = sliderObj->AddComponent<Slider>();
    // Set without a notification, so the listener added below does not run for it. The first label
    // text, "Value 0.30", is therefore written by hand and must match this value.
    slider->SetValueWithoutNotify(0.3f);
    Text* sliderText = Label(s, "SliderValue", canvasObj, {100, 130}, {380, 40}, "Value 0.30", 24);
    slider->onValueChanged.AddListener([sliderText](float v) {
        char buf[32];
        // Two decimals, so 0.456 shows as "Value 0.46"; snprintf keeps the text within the buffer.
        std::snprintf(buf, sizeof buf, "Value %.2f", v);
        sliderText->text = buf;
    });

    GameObject* pickerObj = UIRect(s, "ColorPicker", canvasObj, {760, 140}, {420, 460}, {0, 0}, {0, 0});
    auto* picker = pickerObj->AddComponent<ColorPicker>();
    picker->SetColor(Color(0.9f, 0.2f, 0.2f, 1));
    Text* pickerLabel = Label(s, "PickerLabel", canvasObj, {760, 620}, {420, 40}, "Colour picker", 28);
    pickerLabel->alignment = Text::Anchor::MiddleLeft;
}
}  // namespace

// The ten catalogue models side by side, as the model builder makes them,
// on pivots placed where the vehicle puts its wheels at rest.
void BuildCarTest(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->fogStart = 60;
    camera->fogEnd = 160;
    cam->transform().SetPosition({0.0f, 6.6f, 16.4f});
    cam->transform().LookAt({0.0f, 0.2f, -0.6f});
    GameObject* sun = s.CreateObject("Sun");
    sun->AddComponent<Light>()->color = Color(1.0f, 0.96f, 0.88f, 1);
    sun->transform().SetEulerAngles({50, -35, 0});
    Part(s, "Ground", nullptr, PM::Plane({200, 200}, {40, 40}), {0, -0.01f, 0},
         {Mat("Ground_Grass", Color::White(), PT::Grass())});
    // Runs along x here, unlike the road of the render test, because the cars stand in rows along
    // that axis.
    Part(s, "Road", nullptr, PM::RoadStrip({{-100, 0, 0}, {100, 0, 0}}, 14, 8), {0, 0, 0},
         {Mat("Road_Asphalt", Color::White(), PT::Asphalt())});

    for (const CarDef& c : CarCatalog::Instance().cars) {
        GameObject* car = s.CreateObject("Car_" + std::to_string(c.index));
        // The pivots use the design's track, wheel base and wheel radius, so a model whose wheels
        // do not fit its design shows it here.
        const VehicleDesign design = c.Design();
        GameObject* wheels = s.CreateObject("Wheels", car);
        // The order fixes the arithmetic below: even indexes are left and the first two are front.
        // Index 3, RR, gets x +0.5 * track and z -0.5 * wheelBase, with its centre one wheel
        // radius above the ground.
        static const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i)
            s.CreateObject(names[i], wheels)
                ->transform()
                .SetLocalPosition({(i % 2 == 0 ? -0.5f : 0.5f) * design.track, design.wheelRadius,
                                   (i < 2 ? 0.5f : -0.5f) * design.wheelBase});
        // Called once the four pivots exist and while the car is still unturned at the origin; the
        // finished car is moved as a whole afterwards.
        BuildCarModel(s, car, c.ModelParams());
        // Two rows of five: tails in the near row, fronts in the far one.
        const bool near = c.index < 5;
        // Indexes 0 to 4 run from x -10.8 to 10.0 and 5 to 9 from -9.8 to 11.0, so the far row is
        // shifted by 1. The layout holds ten cars: an index of 10 would land on the place of car
        // 5.
        car->transform().SetPosition({(near ? -10.8f : -9.8f) + 5.2f * static_cast<float>(c.index % 5), 0, near ? 2.6f : -3.6f});
        // The two angles are 180 degrees apart, which makes the rows face opposite ways.
        car->transform().SetEulerAngles({0, near ? 120.0f : -60.0f, 0});
    }
}

void RegisterTestScenes() {
    // The builders are handed over, not called, and these names are what a scene is later asked
    // for by.
    SceneManager::Register("RenderTest", BuildRenderTest);
    SceneManager::Register("CarTest", BuildCarTest);
    SceneManager::Register("UITest", BuildUITest);
}
