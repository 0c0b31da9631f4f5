#include "scenes/GamePlayScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UI.h"
#include "gameplay/CarScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/PauseControl.h"
#include "level/Varn_GameController.h"
#include "platform/ProceduralTextures.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "platform/vehicle/Speedometer.h"
#include "progress/GameManager.h"
#include "scenes/CarModel.h"
#include "scenes/GamePlayConfig.h"
#include "engine/ui/Sprites.h"
#include "engine/core/Application.h"
#include "engine/input/TouchDrivePanel.h"
#include "scenes/OutcomeIcons.h"
#include "scenes/TextPicture.h"
#include "scenes/GamePlayContent.h"
#include "scenes/ScreenFaderLink.h"
#include "scenes/ShellUI.h"

namespace {

constexpr Color kPanel{0.12f, 0.13f, 0.17f, 0.95f};
constexpr Color kAccent{0.95f, 0.55f, 0.12f, 1};
constexpr Color kGo{0.2f, 0.7f, 0.3f, 1};
constexpr Color kQuiet{0.26f, 0.28f, 0.34f, 1};

// ------------------------------------------------------------ the map

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color c) {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    return m;
}

// A static box: drawn, and solid for the wheels.
GameObject* StaticBox(Scene& s, const std::string& name, GameObject* parent, Vector3 centre, Vector3 size,
                      const std::shared_ptr<Material>& mat) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(centre);
    o->AddComponent<MeshFilter>()->mesh = ProceduralMesh::Box(size);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

struct RoadRect {
    Vector3 centre, size;
    bool alongZ() const { return size.z >= size.x; }
};

// Painted lines on the roads: a dashed centre line and solid edge lines,
// broken where another road crosses. One mesh for the whole map, so the
// paint costs one draw call and nothing in the physics.
std::shared_ptr<Mesh> RoadMarkingsMesh(const std::vector<RoadRect>& roads, float top) {
    constexpr float kLineWidth = 0.25f, kEdgeInset = 0.6f, kDash = 3, kGap = 6, kClear = 1.5f;
    std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> parts;
    auto paint = [&](const RoadRect& r, float across, float from, float to) {
        float length = to - from, mid = (from + to) / 2;
        if (length <= 0.1f) return;
        Vector3 at = r.alongZ() ? Vector3(r.centre.x + across, top, mid) : Vector3(mid, top, r.centre.z + across);
        Vector2 size = r.alongZ() ? Vector2(kLineWidth, length) : Vector2(length, kLineWidth);
        parts.emplace_back(ProceduralMesh::Plane(size), glm::translate(Matrix4(1), at));
    };
    for (size_t i = 0; i < roads.size(); ++i) {
        const RoadRect& r = roads[i];
        const bool z = r.alongZ();
        const float halfLong = (z ? r.size.z : r.size.x) / 2, halfWide = (z ? r.size.x : r.size.z) / 2;
        const float start = (z ? r.centre.z : r.centre.x) - halfLong, end = start + 2 * halfLong;
        for (float across : {0.0f, -(halfWide - kEdgeInset), halfWide - kEdgeInset}) {
            // Stretches of this line that lie on another road.
            std::vector<std::pair<float, float>> blocked;
            const float line = (z ? r.centre.x : r.centre.z) + across;
            for (size_t k = 0; k < roads.size(); ++k) {
                if (k == i) continue;
                const RoadRect& q = roads[k];
                float qa = z ? q.centre.x : q.centre.z, qw = (z ? q.size.x : q.size.z) / 2;
                float qb = z ? q.centre.z : q.centre.x, ql = (z ? q.size.z : q.size.x) / 2;
                if (std::abs(line - qa) <= qw + kClear) blocked.emplace_back(qb - ql - kClear, qb + ql + kClear);
            }
            std::sort(blocked.begin(), blocked.end());
            auto free = [&](float a, float b) {
                for (auto [ba, bb] : blocked)
                    if (a < bb && b > ba) return false;
                return true;
            };
            if (across == 0.0f) {
                for (float a = start + kGap / 2; a + kDash <= end; a += kDash + kGap)
                    if (free(a, a + kDash)) paint(r, across, a, a + kDash);
            } else {
                float a = start;
                for (auto [ba, bb] : blocked) {
                    if (ba > a) paint(r, across, a, std::min(ba, end));
                    a = std::max(a, bb);
                }
                if (a < end) paint(r, across, a, end);
            }
        }
    }
    auto mesh = ProceduralMesh::Merge(parts);
    mesh->name = "RoadMarkings";
    return mesh;
}

// Flat ground and a first set of roads: a ring road, the two main streets
// crossing in town, and the airfield apron. The road tops sit 1 cm above
// the ground so they draw over it without a bump.
// A material whose picture repeats every `tile` metres over a box's top.
std::shared_ptr<Material> TiledMaterial(const std::string& name, Color tint, std::shared_ptr<Texture> picture,
                                        Vector3 size, float tile) {
    auto m = MakeMaterial(name, tint);
    m->SetTexture("_MainTex", std::move(picture));
    m->SetTextureScale("_MainTex", Vector2(size.x / tile, size.z / tile));
    return m;
}

GameObject* BuildMap(Scene& s) {
    GameObject* map = s.CreateObject("Map");
    const Vector3 groundSize{1600, 1, 1600}, apronSize{220, 0.2f, 360};
    auto grass = TiledMaterial("Ground", Color::White(), ProceduralTextures::Grass(), groundSize, 8);
    auto apron = TiledMaterial("Airfield", Color(1.35f, 1.35f, 1.35f, 1), ProceduralTextures::AsphaltSurface(), apronSize, 8);
    StaticBox(s, "Ground", map, {0, -0.5f, 0}, groundSize, grass);
    GameObject* roads = s.CreateObject("Roads", map);
    const float h = 0.2f, top = 0.01f, y = top - h / 2;
    const std::vector<std::pair<std::string, RoadRect>> streets = {
        {"RingNorth", {{0, y, 600}, {1216, h, 16}}}, {"RingSouth", {{0, y, -600}, {1216, h, 16}}},
        {"RingEast", {{600, y, 0}, {16, h, 1184}}},  {"RingWest", {{-600, y, 0}, {16, h, 1184}}},
        {"MainStreet", {{0, y, 0}, {14, h, 1184}}},  {"CrossStreet", {{0, y, 0}, {1184, h, 14}}},
    };
    std::vector<RoadRect> rects;
    for (const auto& [name, r] : streets) {
        StaticBox(s, name, roads, r.centre, r.size,
                  TiledMaterial("Road", Color(0.7f, 0.7f, 0.72f, 1), ProceduralTextures::AsphaltSurface(), r.size, 8));
        rects.push_back(r);
    }
    GameObject* lines = s.CreateObject("RoadMarkings", roads);
    lines->AddComponent<MeshFilter>()->mesh = RoadMarkingsMesh(rects, top + 0.004f);
    auto* paint = lines->AddComponent<MeshRenderer>();
    paint->SetSharedMaterial(MakeMaterial("RoadPaint", Color(0.86f, 0.86f, 0.8f, 1)));
    paint->castShadows = false;
    StaticBox(s, "Airfield", roads, {420, y + 0.002f, -330}, apronSize, apron);
    // A low wall round the edge of the ground, so no car drives off the world.
    GameObject* edge = s.CreateObject("Edge", map);
    auto concrete = MakeMaterial("Edge", Color(0.55f, 0.55f, 0.52f, 1));
    const float half = 800, wallH = 1.5f, wallT = 2;
    StaticBox(s, "EdgeNorth", edge, {0, wallH / 2, half - wallT / 2}, {2 * half, wallH, wallT}, concrete);
    StaticBox(s, "EdgeSouth", edge, {0, wallH / 2, -half + wallT / 2}, {2 * half, wallH, wallT}, concrete);
    StaticBox(s, "EdgeEast", edge, {half - wallT / 2, wallH / 2, 0}, {wallT, wallH, 2 * half - 2 * wallT}, concrete);
    StaticBox(s, "EdgeWest", edge, {-half + wallT / 2, wallH / 2, 0}, {wallT, wallH, 2 * half - 2 * wallT}, concrete);
    return map;
}

// Traffic on the ring road and the main street, both ways.
void ConfigureTraffic(TrafficSystem& t) {
    TrafficLane cw, ccw, north, south;
    const float a = 596, b = 604;
    cw.points = {{-a, 0, a}, {a, 0, a}, {a, 0, -a}, {-a, 0, -a}};
    ccw.points = {{-b, 0, -b}, {b, 0, -b}, {b, 0, b}, {-b, 0, b}};
    cw.speedLimit = ccw.speedLimit = 60;
    north.points = {{3.5f, 0, -580}, {3.5f, 0, 580}};
    south.points = {{-3.5f, 0, 580}, {-3.5f, 0, -580}};
    north.loop = south.loop = false;
    north.speedLimit = south.speedLimit = 45;
    t.lanes = {cw, ccw, north, south};
    t.carCount = 30;
    t.onCarSpawned = [&t](GameObject* car, int index) {
        if (t.carDesigns.empty() || !car->scene()) return;
        const VehicleDesign& design = t.carDesigns[static_cast<size_t>(index) % t.carDesigns.size()];
        Color paint = t.paints.empty() ? Color(0.6f, 0.6f, 0.6f, 1) : t.paints[static_cast<size_t>(index) % t.paints.size()];
        BuildCarModel(*car->scene(), car, SimpleCarModelParams(design, "Traffic", paint));
    };
}

// ------------------------------------------------------------ the interface

GameObject* Rect(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    return ShellUI::MakeRect(s, name, parent, pos, size);
}

Text* Label(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& text,
            int fontSize = 28, bool bold = false) {
    return ShellUI::MakeLabel(s, name, parent, pos, size, text, fontSize, bold);
}

GameObject* Panel(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color c = kPanel) {
    return ShellUI::MakePanel(s, name, parent, pos, size, c);
}

Button* Btn(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& label,
            Color c, std::function<void()> fn) {
    return ShellUI::MakeButton(s, name, parent, pos, size, label, c, std::move(fn));
}

// A bar whose fill image is child 0, as the game's bars keep it.
GameObject* Bar(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color fillColor) {
    GameObject* bar = Panel(s, name, parent, pos, size, Color(0, 0, 0, 0.5f));
    GameObject* fill = Rect(s, "Fill", bar, {0, 0}, size);
    auto* img = fill->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->color = fillColor;
    img->SetFillAmount(0);
    return bar;
}

// A toggle button whose label is its child labelChild (children before it
// are icons).
Button* ToggleBtn(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, int labelChild,
                  const std::string& label, std::function<void()> fn) {
    GameObject* o = Panel(s, name, parent, pos, {120, 56}, kQuiet);
    for (int i = 0; i < labelChild; ++i) Rect(s, "Icon" + std::to_string(i), o, {-40.0f + 20 * i, 0}, {18, 18});
    Label(s, "Label", o, {0, 0}, {120, 56}, label, 22, true)->color = Color(0, 1, 0, 1);
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener(std::move(fn));
    return b;
}

GameObject* Dialog(Scene& s, const std::string& name, GameObject* parent, const std::string& title, Vector2 size) {
    GameObject* d = Panel(s, name, parent, {0, 0}, size);
    Label(s, "Title", d, {0, size.y / 2 - 50}, {size.x - 40, 60}, title, 38, true);
    d->SetActive(false);
    return d;
}

// Intro messages sit high on the screen, clear of the pause button, so the
// car below stays in sight.
Vector2 BannerPosition(Vector2 size) { return {0, 360 - 120 - size.y / 2}; }

// A message with nothing under it: the text fills the box.
GameObject* Banner(Scene& s, const std::string& name, GameObject* parent, const std::string& title, Vector2 size) {
    GameObject* d = Panel(s, name, parent, BannerPosition(size), size);
    Label(s, "Title", d, {0, 0}, {size.x - 40, size.y - 20}, title, 38, true);
    d->SetActive(false);
    return d;
}

}  // namespace

GamePlaySceneRefs BuildGamePlayScene(Scene& s, const GamePlaySceneOptions& options) {
    GamePlaySceneRefs refs;
    refs.scene = &s;

    LevelsConfig levels;
    CarsConfig cars;
    std::vector<std::string> errors;
    LoadLevelsConfig(options.levelsPath.empty() ? Paths::AssetPath("levels.json") : options.levelsPath, levels, errors);
    LoadCarsConfig(options.carsPath.empty() ? Paths::AssetPath("cars.json") : options.carsPath, cars, errors);
    // The lost dialog shows each reason's icon: a name with no picture would
    // be a blank box, so it is named here.
    RegisterOutcomeIcons();
    for (size_t i = 0; i < levels.States.size(); ++i) {
        const std::string& icon = levels.States[i].Icon;
        if (!icon.empty() && !Sprites::Has(icon))
            errors.push_back("levels.json: States[" + std::to_string(i) + "].Icon: no picture named \"" + icon + "\"");
    }
    for (const std::string& e : errors) Log::Error(e);
    refs.levels = &levels;
    refs.cars = &cars;

    // Camera and light.
    GameObject* camObj = s.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>();
    auto* vcam = camObj->AddComponent<VehicleCamera>();
    vcam->FollowDistance = 2.0f;
    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    refs.map = BuildMap(s);
    refs.levelStartPoints = s.CreateObject("LevelStartPoints");
    refs.streetLights = s.CreateObject("StreetLights");
    refs.ramps = s.CreateObject("Ramps");
    refs.speedCams = s.CreateObject("SpeedCams");
    refs.otherElements = s.CreateObject("OtherElements");
    refs.trafficSpawner = s.CreateObject("TrafficSpawner");
    ConfigureTraffic(*refs.trafficSpawner->AddComponent<TrafficSystem>());
    refs.trafficSpawner->SetActive(false);  // the controller shows it in traffic mode

    // Spawn points and level objects, one per configured level.
    GameObject* spawns = s.CreateObject("SpawnPoints");
    GameObject* levelRoot = s.CreateObject("Levels");
    for (const LevelConfig& l : levels.levels) {
        GameObject* sp = s.CreateObject("Spawn_" + std::to_string(l.Level), spawns);
        sp->transform().SetLocalPosition(l.Spawn.position);
        sp->transform().SetLocalEulerAngles(l.Spawn.rotation);
        refs.spawnPoints.push_back(sp);
        GameObject* lo = s.CreateObject("Level_" + std::to_string(l.Level), levelRoot);
        lo->SetActive(false);
        refs.levelObjects.push_back(lo);
    }

    // The player's cars, all inactive until one is spawned; they stand on
    // the main street south of the town centre.
    for (const CarConfig& c : cars.cars) {
        GameObject* car = BuildVehicle(s, c.Design(), "PlayerCar_" + std::to_string(c.index));
        car->tag = "Player";
        BuildCarModel(s, car, c.ModelParams());
        car->transform().SetPosition({0, 0.05f, -80});
        car->AddComponent<CarScript>();
        car->SetActive(false);
        refs.playerCars.push_back(car);
    }

    // Sounds.
    GameObject* sfx = s.CreateObject("SFXController");
    GameObject* countdownSfx = s.CreateObject("CountDown", sfx);
    auto* cdSrc = countdownSfx->AddComponent<AudioSource>();
    cdSrc->clip = std::make_shared<AudioClip>();
    cdSrc->clip->name = "countdown_beep";
    cdSrc->loop = true;
    cdSrc->playOnAwake = true;
    countdownSfx->SetActive(false);
    GameObject* music = s.CreateObject("BGMusic", sfx);
    auto* musicSrc = music->AddComponent<AudioSource>();
    musicSrc->clip = std::make_shared<AudioClip>();
    musicSrc->clip->name = "bg_music";
    musicSrc->clip->length = 16;
    musicSrc->clip->music = true;
    musicSrc->loop = true;
    musicSrc->playOnAwake = true;

    // The controllers. The level controller's scene start runs first.
    GameObject* gcObj = s.CreateObject("GameController");
    gcObj->tag = GameManager::kControllerTag;
    auto* gc = gcObj->AddComponent<Varn_GameController>();
    auto* gp = gcObj->AddComponent<GamePlayWork>();
    refs.controllerObject = gcObj;
    refs.controller = gc;
    refs.work = gp;

    // The interface.
    Canvas* canvasComp = nullptr;
    GameObject* canvas = ShellUI::MakeCanvas(s, "Canvas", Color(0, 0, 0, 0), &canvasComp);
    if (auto* bg = canvas->GetComponent<Image>()) bg->raycastTarget = false;
    refs.canvas = canvas;
    GameObject* hud = Rect(s, "HUD", canvas, {0, 0}, {1280, 720});
    refs.hud = hud;

    GameObject* timer = Panel(s, "Timer", hud, {0, 320}, {180, 60});
    Text* timerTxt = Label(s, "Timer_txt", timer, {0, 0}, {180, 60}, "00:00", 36, true);
    timer->SetActive(false);
    Text* instruction = Label(s, "InstructionText", hud, {0, 260}, {900, 50}, "", 26);

    GameObject* counterObj = Panel(s, "CheckPoints", hud, {-540, 320}, {180, 60});
    Text* counter = counterObj->AddComponent<Text>();
    counter->text = "";
    // "3/6": the two numbers meet in the middle.
    Label(s, "Passed", counterObj, {-40, 0}, {80, 60}, "0", 32, true)->alignment = Text::Anchor::MiddleRight;
    Label(s, "Total", counterObj, {40, 0}, {80, 60}, "/0", 32, true)->alignment = Text::Anchor::MiddleLeft;
    counterObj->SetActive(false);

    GameObject* driftMeter = Bar(s, "driftMeter", hud, {0, -320}, {500, 30}, kAccent);
    Text* reqDrift = Label(s, "ReqDrift", driftMeter, {290, 0}, {80, 30}, "0", 22);
    Text* doneDrift = Label(s, "DoneDrift", driftMeter, {-290, 0}, {80, 30}, "0", 22);
    driftMeter->SetActive(false);
    Text* driftText = Label(s, "DriftText", hud, {540, 250}, {200, 40}, "", 24);

    // Speed and gear, bottom centre: clear of the drift meter below and of
    // the touch steering and pedals at the sides.
    GameObject* dash = Panel(s, "Speedometer", hud, {0, -262}, {200, 70}, Color(0, 0, 0, 0.45f));
    auto* meter = dash->AddComponent<Speedometer>();
    meter->speedText = Label(s, "Speed", dash, {-40, 0}, {110, 70}, "", 44, true);
    meter->speedText->alignment = Text::Anchor::MiddleRight;
    Label(s, "Unit", dash, {42, -16}, {60, 30}, "km/h", 18);
    meter->gearText = Label(s, "Gear", dash, {72, 10}, {40, 44}, "", 32, true);
    meter->gearText->color = kAccent;
    meter->car = [gp] { return gp->player ? gp->player->GetComponent<VehicleController>() : nullptr; };

    auto popup = [&](const std::string& name, Vector2 pos) {
        Text* t = Label(s, name, hud, pos, {300, 60}, "0", 44, true);
        Label(s, "Rating", t->gameObject(), {0, 50}, {300, 40}, "", 28);
        GameObject* coins = Label(s, "Coins", t->gameObject(), {0, -45}, {300, 40}, "0 Coins", 26)->gameObject();
        coins->SetActive(false);
        t->gameObject()->SetActive(false);
        return t;
    };
    refs.driftPopup = popup("DriftPopup", {0, 140});
    refs.jumpPopup = popup("JumpPopup", {0, 60});

    GameObject* copBar = Bar(s, "CopBar", hud, {0, 200}, {400, 26}, Color(0.9f, 0.15f, 0.15f, 1));
    copBar->SetActive(false);
    GameObject* copBar1 = Bar(s, "CopBar1", hud, {0, 160}, {400, 26}, Color(0.2f, 0.6f, 1.0f, 1));
    copBar1->SetActive(false);

    GameObject* timeAdd = Btn(s, "TimeAdd", hud, {145, 320}, {90, 56}, "+5s", kGo, [gp] { gp->AddTime(); })->gameObject();
    timeAdd->SetActive(false);
    GameObject* nextSpawn =
        Btn(s, "NextSpawn", hud, {560, 220}, {140, 56}, "Skip", kAccent, [gp] { gp->NextPoint(); })->gameObject();
    nextSpawn->SetActive(false);
    Btn(s, "ReSpawn", hud, {560, 10}, {140, 56}, "Respawn", kQuiet, [gp] { gp->ReSpawn(); });
    Btn(s, "Repair", hud, {560, 80}, {140, 56}, "Repair", kQuiet, [gp] { gp->Repair(); });
    Btn(s, "cameraBtn", hud, {560, 150}, {140, 56}, "Camera", kQuiet, [gp] { gp->cameraBtn(); });
    ToggleBtn(s, "SwitchBehaviour", hud, {-560, 150}, 2, "Grip", [gp] { gp->SwitchBehaviour(); });
    GameObject* abs = ToggleBtn(s, "OnClickAbs", hud, {-560, 80}, 0, "ON", [gp] { gp->OnClickAbs(); })->gameObject();
    GameObject* esc = ToggleBtn(s, "OnClickECS", hud, {-560, 10}, 0, "ON", [gp] { gp->OnClickECS(); })->gameObject();
    // The state label is child 0; the caption goes after it.
    for (auto [o, caption] : {std::pair{abs, "ABS"}, std::pair{esc, "ESC"}}) {
        o->GetChild(0)->transform().SetLocalPosition({22, 0, 0});
        Label(s, "Caption", o, {-30, 0}, {60, 56}, caption, 18);
    }
    GameObject* leave = Btn(s, "LeaveChalleneg", hud, {-550, 250}, {160, 56}, "Leave", Color(0.7f, 0.2f, 0.2f, 1),
                            [gc] { gc->LeaveChalleneg(); })
                            ->gameObject();
    leave->SetActive(false);

    Text* countDown = Label(s, "CountDown", canvas, {0, 60}, {600, 120}, levels.Text("CountDown"), 72, true);
    countDown->gameObject()->SetActive(false);

    GameObject* dialogStart = Banner(s, "dialogStart", canvas, levels.Text("dialogStart"), {700, 130});
    // The cop dialog is one picture, which the second cop level swaps for
    // its own (cop2).
    const std::string copHunt = "dialog_cop_hunt";
    TextPictureStyle dialogLook{36, 700, 130, kPanel};
    RegisterTextSprite(copHunt, levels.Text("dialogCop"), Color(1, 1, 1, 1), dialogLook);
    if (!levels.CopSecondDialogSprite.empty())
        RegisterTextSprite(levels.CopSecondDialogSprite, levels.Text("dialogCopEscape"), Color(1, 1, 1, 1), dialogLook);
    GameObject* dialogCop = Panel(s, "dialogCop", canvas, BannerPosition({700, 130}), {700, 130}, Color(1, 1, 1, 1));
    dialogCop->GetComponent<Image>()->sprite = copHunt;
    dialogCop->SetActive(false);
    GameObject* dialogRace = Banner(s, "dialogRace", canvas, levels.Text("dialogRace"), {700, 130});

    // The level start screen: title picture on child 0 of child 0, reward
    // picture on child 1, the Start button, the task picture on child 3.
    // Opaque: the free-play hint may still be up beneath it.
    GameObject* startScreen = Panel(s, "LevelStartScreen", canvas, {0, 0}, {640, 420}, Color(kPanel.r, kPanel.g, kPanel.b, 1));
    GameObject* header = Rect(s, "Header", startScreen, {0, 160}, {560, 70});
    // The level's pictures are lines of text: drawn in their own proportions.
    auto picture = [&](const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        Rect(s, name, parent, pos, size)->AddComponent<Image>()->preserveAspect = true;
    };
    picture("HeaderImage", header, {0, 0}, {560, 70});
    picture("RewardImage", startScreen, {0, 70}, {560, 56});
    Btn(s, "StartBtn", startScreen, {0, -160}, {220, 70}, levels.Text("Start").empty() ? "Start" : levels.Text("Start"),
        kGo, [gp] { gp->StartBtn(); });
    picture("Description", startScreen, {0, -40}, {560, 60});
    startScreen->SetActive(false);

    // Outcome dialogs.
    GameObject* complete = Dialog(s, "LevelComplete", canvas, levels.Text("LevelComplete"), {640, 360});
    Btn(s, "NextLevel", complete, {120, -110}, {200, 70}, "Next", kGo, [gc] { gc->NextLevel(); });
    Btn(s, "MainMenu", complete, {-120, -110}, {200, 70}, "Menu", kQuiet, [gc] { gc->MainMenu(); });
    Btn(s, "RateUs", complete, {0, -20}, {200, 56}, "Rate us", kQuiet, [gc] { gc->RateUs(); });
    GameObject* failed = Dialog(s, "LevelFailed", canvas, levels.Text("LevelFailed"), {640, 360});
    GameObject* reason = Rect(s, "ReasonObject", failed, {0, 20}, {560, 120});
    Image* logo = Rect(s, "GameOverLogo", reason, {-200, 0}, {100, 100})->AddComponent<Image>();
    Text* reasonText = Label(s, "GameOverText", reason, {60, 0}, {400, 80}, "", 32, true);
    reason->SetActive(false);
    Btn(s, "RetryLevel", failed, {120, -110}, {200, 70}, "Retry", kGo, [gc] { gc->RetryLevel(); });
    Btn(s, "MainMenu", failed, {-120, -110}, {200, 70}, "Menu", kQuiet, [gc] { gc->MainMenu(); });
    GameObject* finalComplete = Dialog(s, "FinalComplete", canvas, "All done!", {640, 360});

    GameObject* pauseMenu = Dialog(s, "PauseMenu", canvas, "Paused", {520, 420});
    Button* resume = Btn(s, "Resume", pauseMenu, {0, 60}, {260, 64}, "Resume", kGo, [gc, pauseMenu] {
        gc->Resume();
        pauseMenu->SetActive(false);
    });
    Btn(s, "LeaveChalleneg", pauseMenu, {0, -20}, {260, 64}, "Leave challenge", Color(0.7f, 0.2f, 0.2f, 1),
        [gc] { gc->LeaveChalleneg(); });
    Btn(s, "MainMenu", pauseMenu, {0, -100}, {260, 64}, "Main menu", kQuiet, [gc] { gc->MainMenu(); });
    Btn(s, "RateUs", pauseMenu, {0, -170}, {260, 56}, "Rate us", kQuiet, [gc] { gc->RateUs(); });
    Button* pause = Btn(s, "PauseGame", hud, {560, 320}, {90, 56}, "II", kQuiet, [gc, pauseMenu] {
        if (!PauseControl::CanPause()) return;
        gc->PauseGame();
        pauseMenu->SetActive(true);
    });
    auto* pauseControl = canvas->AddComponent<PauseControl>();
    pauseControl->pauseButton = pause;
    pauseControl->resumeButton = resume;

    GameObject* gameExit = Dialog(s, "GameExit", canvas, "Leave the game?", {520, 260});
    Btn(s, "Yes", gameExit, {-110, -60}, {180, 64}, "Yes", Color(0.7f, 0.2f, 0.2f, 1), [gc] { gc->MainMenu(); });
    Btn(s, "No", gameExit, {110, -60}, {180, 64}, "No", kQuiet, [gameExit] { gameExit->SetActive(false); });
    GameObject* help = Dialog(s, "HelpScreen", canvas, "Drive into a zone, press Start, follow the arrows.", {760, 300});
    GameObject* loading = Dialog(s, "LoadingScreen", canvas, "Loading...", {1280, 720});
    GameObject* notEnough = Dialog(s, "NotEnough", canvas, levels.Text("NotEnough"), {420, 120});
    GameObject* trapScreen = Dialog(s, "SpeedTrapScreen", canvas, "Speed trap!", {520, 300});
    Btn(s, "GiveReward", trapScreen, {0, -80}, {220, 70}, "Collect", kGo, [gp] { gp->GiveReward(); });

    GameObject* faderObj = s.CreateObject("ScreenFader");
    auto* fader = faderObj->AddComponent<ScreenFaderLink>();
    fader->fader = faderObj->AddComponent<ScreenFader>();

    // Wiring.
    gc->LevelStartPoints = refs.levelStartPoints;
    gc->driftMeter = driftMeter;
    gc->NextSpawn = nextSpawn;
    gc->TrafficSpawner = refs.trafficSpawner;
    gc->PreviousScene = levels.PreviousScene;
    gc->StoreURL = levels.StoreURL;
    gc->ReasonBased = levels.ReasonBased;
    gc->States = levels.States;
    gc->GameWinDelay = levels.GameWinDelay;
    gc->GameLooseDelay = levels.GameLooseDelay;
    Game_Dialogues& ge = gc->Game_Elements;
    ge.LevelComplete = complete;
    ge.FinalComplete = finalComplete;
    ge.LevelFailed = failed;
    ge.ReasonObject = reason;
    ge.GameOverLogo = logo;
    ge.GameOverText = reasonText;
    ge.GameExit = gameExit;
    ge.PauseMenu = pauseMenu;
    ge.HelpScreen = help;
    ge.LoadingScreen = loading;
    ge.Timer = timer;
    ge.Timer_txt = timerTxt;
    ge.InstructionText = instruction;
    gc->SFX_Elements.BGMusicLoops = {music};
    gc->SFX_Elements.CountDown = countdownSfx;
    gc->SFX_Elements.LevelCompleteSFX = std::make_shared<AudioClip>();
    gc->SFX_Elements.LevelCompleteSFX->name = "level_complete";
    gc->SFX_Elements.LevelFailedSFX = std::make_shared<AudioClip>();
    gc->SFX_Elements.LevelFailedSFX->name = "level_failed";
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        const LevelConfig& l = levels.levels[i];
        Level_Data d;
        d.LevelObject = refs.levelObjects[i];
        for (const std::string& instr : l.Instructions) d.Objectives.push_back(Objectives_Info{nullptr, instr});
        d.isTimeBased = l.isTimeBased;
        d.Minutes = l.Minutes;
        d.Seconds = l.Seconds;
        d.GiveReward = l.GiveReward;
        d.RewardLevels = l.RewardLevels;
        gc->Levels.push_back(std::move(d));
    }

    gp->cop2 = levels.CopSecondDialogSprite;
    gp->CopBar = copBar;
    gp->CopBar1 = copBar1;
    gp->dialogStart = dialogStart;
    gp->dialogCop = dialogCop;
    gp->dialogRace = dialogRace;
    gp->driftMeter = driftMeter;
    gp->spawnPoint = refs.spawnPoints;
    gp->LevelStartPoints = refs.levelStartPoints;
    gp->LevelStartScreen = startScreen;
    gp->NextSpawn = nextSpawn;
    gp->CountDown = countDown->gameObject();
    gp->StreetLights = refs.streetLights;
    gp->screen = trapScreen;
    gp->PlayerCars = refs.playerCars;
    gp->cameraa = camObj;
    gp->OtherElements = refs.otherElements;
    gp->CheckPoints = counter;
    gp->HUD = hud;
    gp->DriftText = driftText;
    gp->TimeAdd = timeAdd;
    gp->SpeedCams = refs.speedCams;
    gp->ReqDrift = reqDrift;
    gp->DoneDrift = doneDrift;
    gp->Leavebutton = leave;
    gp->NotEnough = notEnough;
    gp->Ramps = refs.ramps;
    gp->fader = fader;
    refs.levelStartScreen = startScreen;

    for (GameObject* car : refs.playerCars) {
        auto* cs = car->GetComponent<CarScript>();
        cs->GP = gp;
        cs->distance = refs.driftPopup;
        cs->JumpDist = refs.jumpPopup;
        cs->driftMeter = driftMeter;
    }

    // The touch pedals and steering in the lower corners, below the side
    // buttons; shown where the game is played on a touch screen.
    TouchDrivePanel* touch = TouchDrivePanel::Build(s, hud);
    touch->gameObject()->SetActive(Application::platform() == RuntimePlatform::Android);

    // Corner and edge controls follow the screen's edges on any phone shape.
    ShellUI::PinToNearestEdges(hud, Vector2(1280, 720));

    if (options.withLevelContent) BuildLevelContent(s, refs);
    refs.levels = nullptr;
    refs.cars = nullptr;
    return refs;
}

// ------------------------------------------------------------ registration

namespace {

GamePlayWork* ActiveWork(std::string& error) {
    Scene* s = SceneManager::GetActiveScene();
    GameObject* gc = s ? s->FindWithTag(GameManager::kControllerTag) : nullptr;
    GamePlayWork* gp = gc ? gc->GetComponent<GamePlayWork>() : nullptr;
    if (!gp) error = "the gameplay scene is not running";
    return gp;
}

}  // namespace

void RegisterGamePlayScene() {
    SceneManager::Register(SceneName(Scenes::GamePlay), [](Scene& s) { BuildGamePlayScene(s); });

    ScriptRunner::RegisterCommand("teleport", [](ScriptRunner&, const ScriptRunner::Args& args, std::string& error) {
        if (args.size() != 1) {
            error = "usage: teleport PATH";
            return false;
        }
        GamePlayWork* gp = ActiveWork(error);
        if (!gp) return false;
        if (!gp->player) {
            error = "no player car has been spawned";
            return false;
        }
        GameObject* target = SceneManager::GetActiveScene()->FindPath(args[0]);
        if (!target) {
            error = "no object at " + args[0];
            return false;
        }
        GameObject* car = gp->player;
        car->transform().SetPosition(target->transform().position());
        car->transform().SetRotation(target->transform().rotation());
        if (auto* rb = car->GetComponent<Rigidbody>()) {
            rb->SetVelocity(Vector3(0));
            rb->SetAngularVelocity(Vector3(0));
        }
        if (auto* vc = car->GetComponent<VehicleController>()) vc->Speed = 0;
        // A teleport is no drive: no jump or drift is measured across it.
        if (auto* cs = car->GetComponent<CarScript>()) {
            const Vector3 p = car->transform().position();
            cs->Jump = false;
            cs->JumpVal = 0;
            cs->JumpReward = 0;
            cs->lastPos = cs->DriftPos = cs->DistPos = p;
        }
        return true;
    });

    ScriptRunner::RegisterValues("Car.", [](const std::string& name, ScriptValue& out, std::string& error) {
        if (name != "Car.Speed") {
            error = "unknown value " + name + " (the car offers Car.Speed)";
            return false;
        }
        GamePlayWork* gp = ActiveWork(error);
        if (!gp) return false;
        VehicleController* vc = gp->PlayerVehicle();
        if (!vc) {
            error = "no player car has been spawned";
            return false;
        }
        out = ScriptValue::Float(vc->Speed);
        return true;
    });
}
