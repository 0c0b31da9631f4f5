/*
 * Builds the garage: a dark showroom with a turntable, one bay per catalogue slot, and a canvas
 * with the main panel and the screens that open from it. A row of builder functions fills one
 * shared record in a fixed order, because later ones use what earlier ones stored, such as the
 * controller components, the main panel and buttons made without an action. Most presses end in
 * methods of the components on the PlayerSelection object, which are also handed the texts and
 * bars made here. The canvas is laid out once, before the secondary screens are hidden.
 */
#include "scenes/GarageScene.h"
#include "scenes/WorkshopPanels.h"

#include <string>
#include <vector>

#include "content/CarCatalog.h"
#include "content/CarModel.h"
#include "content/Strings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"
#include "garage/CarLook.h"
#include "garage/GemGarage.h"
#include "garage/StoreWork.h"
#include "garage/Turntable.h"
#include "garage/UpgradeWork.h"
#include "garage/Varn_PlayerSelection.h"
#include "platform/FreeOrbitCamera.h"
#include "platform/ProceduralTextures.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "progress/GameManager.h"
#include "scenes/GarageIcons.h"
#include "scenes/ShellUI.h"
#include "shell/UIAdjuster.h"

namespace {
namespace PM = ProceduralMesh;
namespace PT = ProceduralTextures;
using ShellUI::kAccent;
using ShellUI::kQuiet;

constexpr Color kCard{0.06f, 0.07f, 0.09f, 0.78f};
constexpr Color kGo{0.18f, 0.68f, 0.32f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.2f, 1};
constexpr Color kDim{0.66f, 0.7f, 0.78f, 1};

// ------------------------------------------------------------ showroom

std::shared_ptr<Material> Mat(const std::string& name, Color c, const char* shader = "Standard") {
    // A new material per call, so settings made on the result afterwards touch only the surfaces
    // that were given it.
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->shader = shader;
    return m;
}

// The position is local to the parent. The object is returned so that callers can adjust its
// renderer, as is done for the backdrop and the turntable's top.
GameObject* Solid(Scene& s, const std::string& name, GameObject* parent, std::shared_ptr<Mesh> mesh, Vector3 at,
                  std::shared_ptr<Material> mat) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(at);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->sharedMaterials = {std::move(mat)};
    return o;
}

GameObject* Lamp(Scene& s, const std::string& name, GameObject* parent, Vector3 at, Color c, float intensity, float range) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* l = o->AddComponent<Light>();
    l->type = Light::Type::Point;
    l->color = c;
    l->intensity = intensity;
    l->range = range;
    return o;
}

// A dark studio: a polished floor, a turntable ringed with light, back walls
// with light strips and soft lamps above.
GameObject* BuildShowroom(Scene& s) {
    // The function returns the turntable and not the room, because the cars hang from it and the
    // camera orbits it.
    GameObject* room = s.CreateObject("Showroom");
    auto floor = Mat("Showroom_Floor", Color(0.16f, 0.17f, 0.2f, 1));
    floor->SetTexture("_MainTex", PT::Checker({0.2f, 0.21f, 0.24f, 1}, {0.16f, 0.17f, 0.2f, 1}, 8));
    floor->SetTextureScale("_MainTex", {6, 6});
    floor->SetFloat("_Glossiness", 0.85f);
    floor->SetFloat("_Metallic", 0.2f);
    // The car's shadow falls on the turntable; the floor and the wall never
    // get one, so they skip the shadow taps. Their meeting line is under the
    // skirting and their other edges are out of sight: a backdrop.
    // Neither moves, and nothing is ever behind them: they are drawn once
    // into a kept picture while the view stands still.
    auto backdrop = [](GameObject* o) {
        auto* r = o->GetComponent<MeshRenderer>();
        r->receiveShadows = false;
        r->smoothEdges = false;
        r->backdrop = true;
    };
    backdrop(Solid(s, "Floor", room, PM::Plane({60, 60}), {0, 0, 0}, floor));

    // A far back wall with tall light panels, the studio's only edge.
    auto wall = Mat("Showroom_Wall", Color(0.17f, 0.18f, 0.22f, 1));
    wall->SetFloat("_Glossiness", 0.2f);
    // Fourteen high and centred at 7, the wall stands on the floor from 0 to 14. Its front face is
    // at -14 + 0.2 = -13.8; the lights and the skirting, centred at -13.78 and 0.05 thick, reach
    // -13.755 and so stand just in front of it.
    backdrop(Solid(s, "BackWall", room, PM::Box({70, 14, 0.4f}), {0, 7, -14}, wall));
    auto panel = Mat("Showroom_Panel", Color(0.26f, 0.3f, 0.38f, 1), "Unlit");
    auto warm = Mat("Showroom_WarmPanel", Color(0.5f, 0.3f, 0.12f, 1), "Unlit");
    // Seven panels, named 0 to 6, stand 6 units apart from x = -18 to x = 18; the middle one has
    // the warm colour.
    for (int i = -3; i <= 3; ++i)
        Solid(s, "WallLight_" + std::to_string(i + 3), room, PM::Box({0.35f, 4.0f, 0.05f}), {i * 6.0f, 3.6f, -13.78f},
              i == 0 ? warm : panel);
    Solid(s, "Skirting", room, PM::Box({70, 0.08f, 0.05f}), {0, 0.3f, -13.78f}, warm);
    // The turntable: a low metal drum with a glowing edge.
    GameObject* table = s.CreateObject("Turntable", room);
    auto drum = Mat("Turntable_Top", Color(0.32f, 0.33f, 0.37f, 1));
    drum->SetTexture("_MainTex", PT::Metallic(0));
    drum->SetFloat("_Metallic", 0.8f);
    drum->SetFloat("_Glossiness", 0.7f);
    // The ring hangs from the room and stands still, while the top hangs from the table and turns.
    // Its radius of 3.35 against 3.2 leaves 0.15 showing as the glowing edge. The top's surface
    // ends at 0.08 + 0.08 = 0.16, the height at which BuildCars sets the cars, so the two numbers
    // belong together.
    Solid(s, "Base", room, PM::Cylinder(3.35f, 0.1f, 64), {0, 0.05f, 0}, Mat("Turntable_Ring", Color(1.0f, 0.6f, 0.2f, 1), "Unlit"));
    // The top takes the car's shadow but casts none: nothing lies under it
    // that the sun could reach, and it would fill the whole map.
    Solid(s, "Top", table, PM::Cylinder(3.2f, 0.16f, 64), {0, 0.08f, 0}, drum)->GetComponent<MeshRenderer>()->castShadows = false;
    // A full turn takes 360 / 8 = 45 seconds.
    table->AddComponent<Turntable>()->degreesPerSecond = 8.0f;

    GameObject* sun = s.CreateObject("KeyLight", room);
    sun->transform().SetEulerAngles({55, -35, 0});
    auto* key = sun->AddComponent<Light>();
    key->color = Color(1.0f, 0.97f, 0.92f, 1);
    key->intensity = 1.05f;
    Lamp(s, "WarmLamp", room, {-4.5f, 4.5f, 3.5f}, Color(1.0f, 0.78f, 0.55f, 1), 1.4f, 14);
    Lamp(s, "CoolLamp", room, {5, 4, -2.5f}, Color(0.6f, 0.75f, 1.0f, 1), 1.2f, 14);
    Lamp(s, "FrontLamp", room, {0, 3, 6}, Color(1, 1, 1, 1), 0.8f, 12);
    return table;
}

// ------------------------------------------------------------ interface

const ui::Theme& Look() { return ui::Theme::Get(); }

Text* Label(ui::Into parent, const std::string& name, Vector2 size, const std::string& text, int fontSize, bool bold = false,
            Color c = Color::White(), Text::Anchor a = Text::Anchor::MiddleCenter) {
    return ui::Label(parent, name, text, Look().label.Sized(size).Font(fontSize, bold).Ink(c).Aligned(a));
}

GameObject* Card(ui::Into parent, const std::string& name, Vector2 size, Color c = kCard) {
    return ui::Panel(parent, name, Look().card.Tint(c).Sized(size));
}

// The action may be null: some buttons are made before the screen they open, and the builder of
// that screen adds a listener later.
Button* Btn(ui::Into parent, const std::string& name, Vector2 size, const std::string& label, Color c, std::function<void()> fn,
            int fontSize = 26) {
    return ui::Button(parent, name, label, Look().rounded.Face(c).Sized(size).Font(fontSize), std::move(fn));
}

// A rating bar: its title over a dark track and its fill image, which the
// garage fills.
Image* RatingBar(ui::Stack* column, const std::string& name, const std::string& title) {
    ui::Stack* bar = column->Column(ui::StackStyle{}.Spaced(2));
    Label(bar, name + "Title", {300, 28}, title, 18, true, kDim, Text::Anchor::MiddleLeft);
    GameObject* track = Card(bar, name + "Track", {300, 14}, Color(1, 1, 1, 0.12f));
    auto* img = ui::Layer(track, name)->AddComponent<Image>();
    img->color = kAccent;
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // The bar only displays a value, so it takes no part in pointer hits.
    img->raycastTarget = false;
    return img;
}

// A balance chip: icon and amount.
Text* Balance(ui::Into parent, const std::string& name, const std::string& icon) {
    // The amount's text is returned so that a controller can keep it and write the balance into
    // it.
    return ui::Badge(parent, name, icon, Look().badge);
}

// The coin and gem balances in the top right corner, one over the other.
ui::Stack* Balances(GameObject* screen) {
    ui::Stack* column = ui::Column(screen, ui::StackStyle{}.Spaced(8).Aligned(ui::Align::End, ui::Align::Start));
    column->Place(ui::Pin::TopRight, {20, 14});
    return column;
}

// An unlock button: its first child is the price label, then the currency
// icon at its left.
GameObject* PriceButton(ui::Into parent, const std::string& name, Color c, const std::string& icon, std::function<void()> fn) {
    Button* b = Btn(parent, name, {220, 76}, "0", c, std::move(fn), 30);
    GameObject* o = b->gameObject();
    // The icon covers 12 to 54 from the left edge, so the label starts at 58 and a long price does
    // not run under it. Child 0 is the label because the button makes it before the icon is added.
    ui::Fill(o->GetChild(0), {58, 8, 4, 4});
    ui::Place(ui::Icon(o, "Icon", icon, 42)->gameObject(), ui::Pin::Left, {12, 0});
    return o;
}

GameObject* FullScreen(GameObject* parent, const std::string& name, Color c) {
    GameObject* o = ui::Layer(parent, name);
    // A fully transparent screen gets no Image at all, so it only groups its children and lays
    // nothing over the car.
    if (c.a > 0) o->AddComponent<Image>()->color = c;
    return o;
}

// The back button every garage screen has in its top left corner.
Button* Back(GameObject* screen, const std::string& label, std::function<void()> fn) {
    Button* b = Btn(screen, "BackBtn", {130, 56}, label, kQuiet, std::move(fn), 22);
    ui::Place(b->gameObject(), ui::Pin::TopLeft, {15, 14});
    return b;
}

// A panel that slides in: the markers hold where it rests (no offset) and
// where it waits off screen, as local offsets from its place.
struct Slide {
    GameObject* to;
    GameObject* from;
};
Slide SlideMarkers(GameObject* screen, GameObject* panel, Vector2 away) {
    // Both markers are offsets from the panel's place, not screen positions. BgTo keeps an offset
    // of zero, BgFrom takes the away offset, and the panel is moved to BgFrom at once, so it
    // begins off screen.
    Slide m{ui::Box(screen, "BgTo", {1, 1}), ui::Box(screen, "BgFrom", {1, 1})};
    m.from->transform().SetLocalPosition({away.x, away.y, 0});
    panel->transform().SetLocalPosition(m.from->transform().localPosition());
    return m;
}

// The car's name and type over the turntable, refreshed when the garage
// shows another car.
class NameTag : public Component {
public:
    // All three must be set before the first Update, which uses them unchecked; WireGarage does so
    // right after adding the component.
    Varn_PlayerSelection* ps = nullptr;
    Text* name = nullptr;
    Text* type = nullptr;

protected:
    void Update() override {
        // Nothing is written while the same car is shown, so the texts are not rebuilt on each
        // update. With no cars yet, m_shown is left as it is, and the first car is still picked up
        // later.
        if (ps->current == m_shown || ps->Players.empty()) return;
        m_shown = ps->current;
        const PlayerAttributes& p = ps->Players[static_cast<size_t>(m_shown)];
        name->text = p.Name;
        // The count is shown from 1: the second of five cars ends in 2 / 5. A car without a type
        // text gets an empty line, with no count either.
        type->text = p.Info.empty() ? "" : p.Info + "  -  " + std::to_string(m_shown + 1) + " / " + std::to_string(ps->Players.size());
    }

private:
    // Not a valid index, so the first Update that finds cars in the list writes the texts.
    int m_shown = -1;
};

// What the garage's builders make and hand on to each other.
struct GarageBuild {
    // The record lives only while BuildGarageScene runs. Button actions outlive it, so they
    // capture the pointers they need and not the record itself.
    Scene& s;
    const GarageConfig& config;
    GarageSceneRefs refs;
    GameObject* camObj = nullptr;
    Varn_PlayerSelection* ps = nullptr;
    UpgradeWork* upgrades = nullptr;
    GemGarage* offers = nullptr;
    StoreWork* store = nullptr;
    GameObject* canvas = nullptr;
    GameObject* main = nullptr;
    Text* carName = nullptr;
    Text* carType = nullptr;
    // Made by BuildRatings and extended by BuildWaysToPay, which puts the gem offer and the store
    // button under the ratings.
    ui::Stack* leftSide = nullptr;
    // These three are made without an action by BuildWaysToPay; the builders of the screens they
    // open add the listeners.
    Button* customizeBtn = nullptr;
    Button* upgradeBtn = nullptr;
    Button* play = nullptr;
    GameObject* customize = nullptr;
    GameObject* upgradeScreen = nullptr;
    GameObject* storeScreen = nullptr;
    GameObject* gemScreen = nullptr;
    GameObject* modeScreen = nullptr;
    GameObject* notEnough = nullptr;
};

// The camera, the turntable and the garage's controller with its parts.
void BuildTurntable(GarageBuild& b) {
    // Camera first: the free-orbit control looks at the turntable.
    b.camObj = b.s.CreateObject("Main Camera");
    b.camObj->tag = "MainCamera";
    auto* cam = b.camObj->AddComponent<Camera>();
    cam->fieldOfView = 42;
    cam->backgroundColor = Color(0.05f, 0.055f, 0.07f, 1);
    // The offset to the point looked at is (3.6, 1.4, 7.4), about 8.35 units long, which lies
    // inside the 5 to 11 range given to the orbit below. The orbit's target offset is the same
    // point LookAt uses, so change the two together.
    cam->transform().SetPosition({3.6f, 2.1f, 7.4f});
    cam->transform().LookAt({0, 0.7f, 0});

    GameObject* table = BuildShowroom(b.s);
    b.refs.turntable = table;
    auto* orbit = b.camObj->AddComponent<FreeOrbitCamera>();
    orbit->target = table;
    orbit->targetOffset = {0, 0.7f, 0};
    orbit->minDistance = 5.0f;
    orbit->maxDistance = 11.0f;

    const GarageConfig& config = b.config;
    // The four garage components share this one object. The interface builders reach them through
    // the record and bind button actions to them, so they have to exist before any interface is
    // built.
    GameObject* controller = b.s.CreateObject("PlayerSelection");
    b.ps = controller->AddComponent<Varn_PlayerSelection>();
    b.upgrades = controller->AddComponent<UpgradeWork>();
    b.offers = controller->AddComponent<GemGarage>();
    b.offers->VideoGems = config.VideoGems;
    b.store = controller->AddComponent<StoreWork>();
    b.refs.selection = b.ps;
    b.refs.upgrades = b.upgrades;
    b.refs.offers = b.offers;
    b.refs.store = b.store;
    b.ps->PreviousScene = config.PreviousScene;
    b.ps->NextScene = config.NextScene;
    b.ps->LoadingSequence = config.LoadingSequence;
    b.ps->current = config.current;
    b.ps->MetallicBase = config.MetallicBase;
    // Each pack is its price in gems and its yield in coins. BuildStore labels the tiles from the
    // same configuration, so what is shown and what the store holds agree.
    for (int i = 0; i < 4; ++i) b.store->Packs[i] = {config.packs[i].gems, config.packs[i].coins};
}

// The cars, all active until the garage's start has read their factory
// colours; each model's first child is the drivable car, held still.
void BuildCars(GarageBuild& b, const CarCatalog& cars) {
    // The loop runs over catalogue indexes, not over the cars that were read, and each pass adds
    // one entry. Players[i] and PlayerCar_i therefore mean the same car even when the catalogue
    // has a gap.
    for (int i = 0; i < CarCatalog::kCarCount; ++i) {
        PlayerAttributes p;
        GameObject* holder = b.s.CreateObject("PlayerCar_" + std::to_string(i), b.refs.turntable);
        holder->transform().SetLocalPosition({0, 0.16f, 0});
        p.PlayerObject = holder;
        if (const CarDef* def = cars.Find(i)) {
            GameObject* car = BuildVehicle(b.s, def->Design(), "Vehicle", holder);
            // The car is built as a drivable vehicle but only put on show: being kinematic keeps
            // forces and gravity from moving it off the turntable, and its controls are switched
            // off.
            car->GetComponent<Rigidbody>()->isKinematic = true;
            car->GetComponent<VehicleController>()->ControlsEnabled = false;
            BuildCarModel(b.s, car, def->ModelParams());
            CarLook::Fit(holder, car, *def);
            p.Name = Strings::Or("car." + std::to_string(i) + ".name", def->name);
            p.Info = Strings::Or("car." + std::to_string(i) + ".type", def->type);
            p.Speed = def->speed;
            p.Handling = def->handling;
            p.Acceleration = def->acceleration;
            p.PriceCoins = def->unlock.coins;
            p.PriceGems = def->unlock.gems;
            p.RWCount = def->unlock.videos;
            // A price above 0 makes that way to pay available. A car priced at 15000 coins, 0 gems
            // and 0 videos would be offered for coins only.
            p.CoinsBuy = def->unlock.coins > 0;
            p.GemsBuy = def->unlock.gems > 0;
            p.RWBuy = def->unlock.videos > 0;
            // The six upgrades of a car start from one shared base price.
            p.EnginePrice = p.TurboPrice = p.TirePrice = p.TransPrice = p.SuspensionPrice = p.NitroPrice =
                def->upgradeBasePrice;
            p.Defective = !def->Sellable();
        } else {
            // A car the catalogue could not read: an empty bay, never sold.
            p.Name = Strings::Get("garage.unavailable");
            p.Defective = true;
        }
        b.ps->Players.push_back(p);
    }
}

// Main panel: back, the car's name and the balances along the top; the
// ratings, the gem offer and the store down the left; the arrows beside
// the car; the ways to own, change and drive it along the bottom.
void BuildRatings(GarageBuild& b) {
    // The canvas and the main panel are made here, so this has to come before the other interface
    // builders.
    b.canvas = b.s.CreateObject("Canvas");
    b.canvas->AddComponent<RectTransform>()->Stretch();
    b.canvas->AddComponent<UIAdjuster>()->canvases = {b.canvas->AddComponent<Canvas>()};
    b.refs.canvas = b.canvas;

    Varn_PlayerSelection* ps = b.ps;
    GameObject* main = b.main = ui::Layer(b.canvas, "MainPanel");
    Back(main, Strings::Get("garage.back"), [ps] { ps->BackBtn(); });
    b.carName = Label(main, "CarName", {520, 60}, "", 46, true);
    ui::Place(b.carName->gameObject(), ui::Pin::Top, {0, 12});
    b.carType = Label(main, "InfoText", {520, 30}, "", 20, false, kDim);
    ui::Place(b.carType->gameObject(), ui::Pin::Top, {0, 69});
    ui::Stack* mainBalances = Balances(main);
    ps->MainCoinsTxt = Balance(mainBalances, "MainCoinsTxt", "icon_coin");
    ps->MainGemsTxt = Balance(mainBalances, "MainGemsTxt", "icon_gem");

    b.leftSide = ui::Column(main, ui::StackStyle{}.Spaced(12).Aligned(ui::Align::Start, ui::Align::Start));
    b.leftSide->Place(ui::Pin::TopLeft, {10, 155});
    GameObject* stats = Card(b.leftSide, "Stats", {350, 330});
    ui::Stack* ratings = ui::Column(stats, ui::StackStyle{}.Spaced(14).Aligned(ui::Align::Center, ui::Align::Start));
    ratings->Place(ui::Pin::Top, {0, 23});
    ps->Selection_UI.Speed_Bar = RatingBar(ratings, "Speed_Bar", Strings::Get("garage.speed"));
    ps->Selection_UI.Handling_Bar = RatingBar(ratings, "Handling_Bar", Strings::Get("garage.handling"));
    ps->Selection_UI.Acceleration_Bar = RatingBar(ratings, "Acceleration_Bar", Strings::Get("garage.acceleration"));
    ratings->Gap(0);
    // Titles and values are two separate rows with the same cell width of 150 and the same spacing
    // of 10, which lines each value up under its title.
    ui::Stack* bestTitles = ratings->Row(ui::StackStyle{}.Spaced(10));
    ui::Stack* bests = ratings->Row(ui::StackStyle{}.Spaced(10));
    Label(bestTitles, "BestDriftTitle", {150, 26}, Strings::Get("garage.best_drift"), 16, true, kDim);
    Label(bestTitles, "BestJumpTitle", {150, 26}, Strings::Get("garage.best_jump"), 16, true, kDim);
    ps->BestDrift = Label(bests, "BestDrift", {150, 44}, "0", 34, true);
    ps->BestJump = Label(bests, "BestJump", {150, 44}, "0", 34, true);
    Label(ratings, "Metres", {300, 22}, Strings::Get("garage.metres"), 15, false, kDim);

    // Beside the ratings and at the right edge, level with the car.
    ps->Selection_UI.PrevBtn = Btn(main, "Previous", {70, 110}, "<", Color(0, 0, 0, 0.45f), [ps] { ps->Previous(); }, 44)->gameObject();
    // The ratings card spans 10 to 360 from the left edge, so an arrow starting at 375 clears it
    // by 15.
    ui::Place(ps->Selection_UI.PrevBtn, ui::Pin::Left, {375, 20});
    ps->Selection_UI.NextBtn = Btn(main, "Next", {70, 110}, ">", Color(0, 0, 0, 0.45f), [ps] { ps->Next(); }, 44)->gameObject();
    ui::Place(ps->Selection_UI.NextBtn, ui::Pin::Right, {45, 20});

    // Over the car's right shoulder.
    GameObject* lock = ui::Place(Card(main, "Lock", {200, 64}, Color(0, 0, 0, 0.6f)), ui::Pin::Center, {160, 200});
    ui::Stack* lockRow = ui::Row(lock, ui::StackStyle{}.Spaced(10).Padded({10, 0, 0, 0}));
    ui::Icon(lockRow, "LockIcon", "icon_lock", 48);
    Label(lockRow, "LockText", {120, 40}, Strings::Get("garage.locked"), 24, true, kGold);
    ps->Lock = lock;
}

// Bottom row: unlock buttons for a locked car, or customise and upgrade;
// then drive. The video offer stands over the other ways to pay, so a car
// sold three ways still fits a 4:3 screen. Only the buttons on show take
// room. Then the gem offer and the store's button under the ratings.
void BuildWaysToPay(GarageBuild& b) {
    Varn_PlayerSelection* ps = b.ps;
    GemGarage* offers = b.offers;
    GameObject* main = b.main;
    ui::Stack* bottom = ui::Row(main, ui::StackStyle{}.Spaced(16).Aligned(ui::Align::End, ui::Align::End));
    bottom->Place(ui::Pin::BottomRight, {25, 20});
    ui::Stack* owning = bottom->Column(ui::StackStyle{}.Spaced(12).Aligned(ui::Align::End, ui::Align::End));
    ui::Stack* videoRow = owning->Row(ui::StackStyle{}.Spaced(16));
    ui::Stack* payRow = owning->Row(ui::StackStyle{}.Spaced(16));
    // Made on the main panel and added to their rows further down, after Customise and Upgrade,
    // which sets the order within the pay row. Their names also serve as paths in the tour script,
    // such as Canvas/MainPanel/BuyBtnCoins.
    ps->CoinsBuyBtn = PriceButton(main, "BuyBtnCoins", kAccent, "icon_coin", [ps] { ps->BuyBtnCoins(); });
    ps->GemsBuyBtn = PriceButton(main, "BuyBtnGems", Look().gem, "icon_gem", [ps] { ps->BuyBtnGems(); });
    ps->RWBuyBtn = PriceButton(main, "RWBtnCar", Look().video, "icon_video", [offers] { offers->RWBtnCar(); });

    b.customizeBtn = Btn(payRow, "CustomizeBtn", {220, 76}, Strings::Get("garage.customise"), kQuiet, nullptr);
    b.upgradeBtn = Btn(payRow, "UpgradeBtn", {220, 76}, Strings::Get("garage.upgrade"), kQuiet, nullptr);
    payRow->Add(ps->CoinsBuyBtn);
    payRow->Add(ps->GemsBuyBtn);
    videoRow->Add(ps->RWBuyBtn);
    ps->CustomizeBtn = b.customizeBtn->gameObject();
    ps->UpgradeBtn = b.upgradeBtn->gameObject();
    b.play = Btn(bottom, "PlayBtn", {300, 86}, Strings::Get("garage.drive"), kGo, nullptr, 34);
    ps->Selection_UI.PlayBtn = b.play;
    ps->Selection_UI.InfoText = b.carType;

    // Gem offer: one gem per video, always on the main panel, under the ratings.
    Button* gemOffer = Btn(b.leftSide, "RWBtnGems", {350, 64}, Strings::Get("garage.free_gem"), Look().video,
                           [offers] { offers->RWBtnGems(); }, 24);
    // The icons reach 10 + 40 = 50 from the left and 12 + 36 = 48 from the right, so side insets
    // of 60 keep the label clear of both.
    ui::Fill(gemOffer->gameObject()->GetChild(0), ui::Insets::Sides(60, 4));
    ui::Place(ui::Icon(gemOffer->gameObject(), "Icon", "icon_video", 40)->gameObject(), ui::Pin::Left, {10, 0});
    ui::Place(ui::Icon(gemOffer->gameObject(), "GemIcon", "icon_gem", 36)->gameObject(), ui::Pin::Right, {12, 0});
    // BuildStore finds this button by its name to add the action, so the name has to stay the same
    // in both places.
    Btn(b.leftSide, "StoreBtn", {350, 56}, Strings::Get("garage.coin_store"), kQuiet, nullptr, 22);
}

// The customisation menu: balances, back, and an empty row along the
// bottom the workshops put their buttons in.
void BuildCustomizeMenu(GarageBuild& b) {
    Varn_PlayerSelection* ps = b.ps;
    GameObject* main = b.main;
    GameObject* customize = b.customize = FullScreen(b.canvas, "customizeScreen", Color(0, 0, 0, 0));
    ui::Place(Label(customize, "Title", {600, 60}, Strings::Get("garage.customise"), 44, true)->gameObject(), ui::Pin::Top, {0, 12});
    ui::Stack* customBalances = Balances(customize);
    ps->CustomCoinsTxt = Balance(customBalances, "CustomCoinsTxt", "icon_coin");
    ps->CustomGemsTxt = Balance(customBalances, "CustomGemsTxt", "icon_gem");
    b.refs.customizePanel = ui::Place(Card(customize, "CustomizePanel", {1090, 100}, Color(0, 0, 0, 0.5f)), ui::Pin::Bottom, {0, 20});
    // Closing only swaps the two screens; there is no slide to wait for, unlike with the upgrade
    // and mode panels.
    Back(customize, Strings::Get("garage.back"), [customize, main] {
        customize->SetActive(false);
        main->SetActive(true);
    });
    b.refs.customizeScreen = customize;
    b.customizeBtn->onClick.AddListener([customize, main, ps] {
        main->SetActive(false);
        customize->SetActive(true);
        // The screen has balance texts of its own, so they are brought up to date each time it
        // opens.
        ps->UpdateCurrencyCustom();
    });
}

// One part's row: the part and its level ("LEVEL 2 / 10") on the left, the
// price with its coin and Buy on the right.
struct UpgradeRow {
    const char* name;
    std::string title;
    const char* button;
    const char* levelName;
    const char* priceName;
    // Addresses of the Text pointers inside UpgradeWork: building the row fills them in, so that
    // UpgradeWork holds the labels for its level and price. They are written through only while
    // the row is built.
    Text** level;
    Text** price;
    // The purchase method for this part, called on the shared UpgradeWork when Buy is pressed.
    void (UpgradeWork::*buy)();
};
void BuildUpgradeRow(ui::Stack* upColumn, UpgradeWork* upgrades, const UpgradeRow& r, const std::string& levelWord,
                     const std::string& ofMax) {
    GameObject* row = Card(upColumn, r.name, {520, 66}, Color(1, 1, 1, 0.06f));
    ui::Stack* about = ui::Column(row, ui::StackStyle{}.Spaced(0).Aligned(ui::Align::Start, ui::Align::Center).Padded({14, 0, 0, 0}));
    about->Place(ui::Pin::Left);
    Label(about, "Title", {230, 30}, r.title, 20, true, Color::White(), Text::Anchor::MiddleLeft);
    ui::Stack* level = about->Row(ui::StackStyle{}.Spaced(6).Aligned(ui::Align::Start, ui::Align::Center));
    Label(level, "LevelTitle", {72, 24}, levelWord, 16, false, kDim, Text::Anchor::MiddleRight);
    *r.level = Label(level, r.levelName, {30, 24}, "0", 18, true, kGold);
    Label(level, "LevelMax", {50, 24}, ofMax, 16, false, kDim, Text::Anchor::MiddleLeft);
    ui::Stack* buy = ui::Row(row, ui::StackStyle{}.Spaced(8).Aligned(ui::Align::End, ui::Align::Center).Padded({0, 10, 0, 0}));
    buy->Place(ui::Pin::Right);
    ui::Icon(buy, "CoinIcon", "icon_coin", 28);
    *r.price = Label(buy, r.priceName, {110, 40}, "0", 22, true, Color::White(), Text::Anchor::MiddleLeft);
    // Copied out because r refers to an entry of a local array that is gone by the time the button
    // is pressed.
    auto buyOne = r.buy;
    Btn(buy, r.button, {110, 50}, Strings::Get("garage.buy"), kAccent, [upgrades, buyOne] { (upgrades->*buyOne)(); }, 20);
}

// The upgrade screen: its second child is the panel that slides in from
// the right edge to rest there.
void BuildUpgradePanel(GarageBuild& b) {
    Varn_PlayerSelection* ps = b.ps;
    UpgradeWork* upgrades = b.upgrades;
    GameObject* main = b.main;
    GameObject* upgradeScreen = b.upgradeScreen = FullScreen(b.canvas, "UpgradeScreen", Color(0, 0, 0, 0));
    // Creation order fixes the child order: the header is child 0 and the panel child 1, with the
    // slide markers after them. The title therefore sits inside one header box, and a new element
    // for this screen belongs after the panel, or the panel would no longer be the second child.
    GameObject* upTitle = ui::Place(ui::Box(upgradeScreen, "Header", {600, 60}), ui::Pin::Top, {0, 12});
    ui::Fill(Label(upTitle, "Title", {600, 60}, Strings::Get("garage.upgrades"), 44, true)->gameObject());
    GameObject* upPanel = Card(upgradeScreen, "UpgradePanel", {560, 620}, Color(0.05f, 0.06f, 0.08f, 0.9f));
    ui::Place(upPanel, ui::Pin::Right, {20, -30});
    // The panel is 560 wide and rests 20 from the edge, so it needs 580 to leave the screen; 700
    // moves it clear with 120 to spare.
    const Slide upSlide = SlideMarkers(upgradeScreen, upPanel, {700, 0});
    upgrades->playerSelection = ps;
    upgrades->UpgradeScreen = upgradeScreen;
    upgrades->BgTo = upSlide.to;
    upgrades->BgFrom = upSlide.from;
    ui::Stack* upColumn = ui::Column(upPanel, ui::StackStyle{}.Spaced(8).Aligned(ui::Align::Center, ui::Align::Start));
    upColumn->Place(ui::Pin::Top, {0, 16});
    ui::Stack* upBalances = upColumn->Row(ui::StackStyle{}.Spaced(20));
    upgrades->CoinsText = Balance(upBalances, "CoinsText", "icon_coin");
    upgrades->GemsText = Balance(upBalances, "GemsText", "icon_gem");
    // Each entry ties a row's names to the label fields and the purchase method of the same part.
    // They have to match, or a row would show one part's price and buy another.
    const UpgradeRow rows[] = {
        {"EngineRow", Strings::Get("garage.engine"), "EngineClick", "EngineLevel", "EnginePrice", &upgrades->EngineLevel, &upgrades->EnginePrice, &UpgradeWork::EngineClick},
        {"TurboRow", Strings::Get("garage.turbo"), "TurboClick", "TurboLevel", "TurboPrice", &upgrades->TurboLevel, &upgrades->TurboPrice, &UpgradeWork::TurboClick},
        {"TireRow", Strings::Get("garage.tires"), "TireClick", "TireLevel", "TirePrice", &upgrades->TireLevel, &upgrades->TirePrice, &UpgradeWork::TireClick},
        {"TransRow", Strings::Get("garage.transmission"), "TransClick", "TransmissionLevel", "TransmissionPrice", &upgrades->TransmissionLevel, &upgrades->TransmissionPrice, &UpgradeWork::TransClick},
        {"SusRow", Strings::Get("garage.suspension"), "SusClick", "SuspensionLevel", "SuspensionPrice", &upgrades->SuspensionLevel, &upgrades->SuspensionPrice, &UpgradeWork::SusClick},
        {"NitroRow", Strings::Get("garage.nitro"), "NitroClick", "NitroLevel", "NitroPrice", &upgrades->NitroLevel, &upgrades->NitroPrice, &UpgradeWork::NitroClick},
    };
    const std::string levelWord = Strings::Get("garage.level");
    const std::string ofMax = Strings::Format("garage.of_max", {{"max", std::to_string(UpgradeWork::kMaxLevel)}});
    for (const UpgradeRow& r : rows) BuildUpgradeRow(upColumn, upgrades, r, levelWord, ofMax);
    upColumn->Gap(4);
    // The main panel returns at once, but the upgrade screen is hidden only after 0.5 seconds,
    // which leaves its panel time to slide out. The delayed call is put on ps, whose object stands
    // outside the canvas and is not switched off with these screens.
    Btn(upColumn, "BackBtn", {220, 56}, Strings::Get("garage.done"), kQuiet, [upgrades, upgradeScreen, main, ps] {
        upgrades->BackBtn();
        main->SetActive(true);
        ps->Invoke([upgradeScreen] { upgradeScreen->SetActive(false); }, 0.5f);
    }, 22);
    // Texts and buttons are refreshed on each opening, since the balances and the car on show may
    // have changed meanwhile.
    b.upgradeBtn->onClick.AddListener([upgrades, upgradeScreen, main] {
        upgradeScreen->SetActive(true);
        main->SetActive(false);
        upgrades->UpdateText();
        upgrades->UpdateClick();
    });
}

// The store: four packs of gems for coins, two by two on a card at the
// right, the car on show beside it (the main panel steps aside meanwhile).
void BuildStore(GarageBuild& b) {
    Varn_PlayerSelection* ps = b.ps;
    StoreWork* store = b.store;
    GameObject* main = b.main;
    GameObject* storeScreen = b.storeScreen = FullScreen(b.canvas, "StoreScreen", Color(0, 0, 0, 0.25f));
    GameObject* storeCard = Card(storeScreen, "StorePanel", {500, 660}, Color(0.06f, 0.07f, 0.1f, 0.9f));
    ui::Place(storeCard, ui::Pin::Right, {30, 0});
    ui::Stack* storeColumn = ui::Column(storeCard, ui::StackStyle{}.Spaced(14));
    Label(storeColumn, "Title", {460, 56}, Strings::Get("garage.coin_store"), 40, true);
    ui::Stack* storeBalances = storeColumn->Row(ui::StackStyle{}.Spaced(20));
    ps->StoreCoins = Balance(storeBalances, "StoreCoins", "icon_coin");
    ps->StoreGems = Balance(storeBalances, "StoreGems", "icon_gem");
    ui::Stack* packGrid = storeColumn->Grid(ui::StackStyle{}.Spaced(16).Columns(2));
    // Names, methods and configured packs are matched by position, so entry i of all three has to
    // stand for the same pack.
    const char* packNames[] = {"CoinsPackOne", "CoinsPackTwo", "CoinsPackThree", "CoinsPackFour"};
    void (StoreWork::*packs[])() = {&StoreWork::CoinsPackOne, &StoreWork::CoinsPackTwo, &StoreWork::CoinsPackThree,
                                    &StoreWork::CoinsPackFour};
    for (int i = 0; i < 4; ++i) {
        GameObject* tile = Card(packGrid, std::string("Pack") + std::to_string(i + 1), {200, 200}, Color(1, 1, 1, 0.07f));
        ui::Stack* pack = ui::Column(tile, ui::StackStyle{}.Spaced(2));
        ui::Icon(pack, "CoinIcon", "icon_coin", 48);
        Label(pack, "Coins", {190, 38}, std::to_string(b.config.packs[i].coins), 30, true, kGold);
        Label(pack, "CoinsTitle", {190, 22}, Strings::Get("garage.coins"), 16, false, kDim);
        // The array is local to this function, so the action keeps its own copy of the method
        // pointer.
        auto buyPack = packs[i];
        Button* btn = Btn(pack, packNames[i], {160, 52}, std::to_string(b.config.packs[i].gems), Look().gem,
                          [store, buyPack] { (store->*buyPack)(); }, 24);
        // The gem icon covers 14 to 44 from the left, and the price starts at 46.
        ui::Fill(btn->gameObject()->GetChild(0), {46, 8, 4, 4});
        ui::Place(ui::Icon(btn->gameObject(), "GemIcon", "icon_gem", 30)->gameObject(), ui::Pin::Left, {14, 0});
    }
    Btn(storeColumn, "CloseStore", {220, 56}, Strings::Get("garage.close"), kQuiet, [storeScreen, main] {
        storeScreen->SetActive(false);
        main->SetActive(true);
    }, 22);
    // Relies on BuildWaysToPay having made StoreBtn on the main panel, so the two builders cannot
    // trade places.
    b.main->Find("StoreBtn")->GetComponent<Button>()->onClick.AddListener([storeScreen, main, ps] {
        storeScreen->SetActive(true);
        main->SetActive(false);
        ps->UpdateStoreCurrency();
    });
}

// The gem reward notice.
void BuildGemNotice(GarageBuild& b) {
    b.gemScreen = ui::Place(Card(b.canvas, "GemScreen", {380, 150}, Color(0.05f, 0.3f, 0.18f, 0.95f)), ui::Pin::Center, {0, 60});
    ui::Stack* gemRow = ui::Row(b.gemScreen, ui::StackStyle{}.Spaced(20));
    ui::Icon(gemRow, "GemIcon", "icon_gem", 80);
    Label(gemRow, "GemText", {260, 60}, Strings::Get("garage.1_gem"), 30, true);
    // GemGarage was created before any interface, so the notice and the selection component are
    // handed to it only here.
    b.offers->GemScreen = b.gemScreen;
    b.offers->PS = b.ps;
}

// The mode panel slides up from below the screen to rest on its bottom edge.
void BuildModePanel(GarageBuild& b) {
    Varn_PlayerSelection* ps = b.ps;
    GameObject* main = b.main;
    GameObject* modeScreen = b.modeScreen = FullScreen(b.canvas, "ModeScreen", Color(0, 0, 0, 0));
    GameObject* modePanel = ui::Place(Card(modeScreen, "ModePanel", {1070, 300}, Color(0.05f, 0.06f, 0.08f, 0.95f)), ui::Pin::Bottom, {0, 20});
    // At 300 high and resting 20 above the edge, the panel needs 320 to leave the screen; 400 puts
    // it 80 below.
    const Slide modeSlide = SlideMarkers(modeScreen, modePanel, {0, -400});
    ps->ModeScreen = modeScreen;
    ps->BgTo = modeSlide.to;
    ps->BgFrom = modeSlide.from;
    ui::Stack* modeColumn = ui::Column(modePanel, ui::StackStyle{}.Spaced(10));
    Label(modeColumn, "Title", {600, 50}, Strings::Get("garage.choose_a_mode"), 32, true);
    ui::Stack* modeButtons = modeColumn->Row(ui::StackStyle{}.Spaced(16));
    ui::Stack* modeHints = modeColumn->Row(ui::StackStyle{}.Spaced(16));
    // One entry per mode: the button's object name, its two texts and the method that starts the
    // mode. Buttons and hints go into two rows with the same widths and spacing, so each hint sits
    // under its button.
    struct Mode {
        const char* name;
        std::string label;
        std::string hint;
        void (Varn_PlayerSelection::*run)();
    } modes[] = {
        {"PlayLevelFreeMode", Strings::Get("garage.mode.free"), Strings::Get("garage.mode.free.hint"), &Varn_PlayerSelection::PlayLevelFreeMode},
        {"PlayLevelTrafficMode", Strings::Get("garage.mode.traffic"), Strings::Get("garage.mode.traffic.hint"), &Varn_PlayerSelection::PlayLevelTrafficMode},
        {"PlayLevelCopMode", Strings::Get("garage.mode.cop"), Strings::Get("garage.mode.cop.hint"), &Varn_PlayerSelection::PlayLevelCopMode},
        {"PlayLevelRaceMode", Strings::Get("garage.mode.race"), Strings::Get("garage.mode.race.hint"), &Varn_PlayerSelection::PlayLevelRaceMode},
    };
    const Vector2 modeSize{196, 110}, hintSize{196, 40};
    for (int i = 0; i < 4; ++i) {
        // Copied for the action, since the array goes out of scope once the panel is built.
        auto run = modes[i].run;
        Btn(modeButtons, modes[i].name, modeSize, modes[i].label, i == 0 ? kAccent : kQuiet, [ps, run] { (ps->*run)(); }, 24);
        Label(modeHints, std::string(modes[i].name) + "Hint", hintSize, modes[i].hint, 15, false, kDim);
    }
    // Career asks the scene manager for its scene directly and not through one of the mode
    // methods, so the chosen car and the traffic flag have to be set here, before the load is
    // requested.
    Btn(modeButtons, "CareerBtn", modeSize, Strings::Get("garage.career"), kGo, [ps] {
        // Level selection drives the car on show.
        GameManager::Instance().CurrentPlayer = ps->current;
        GameManager::Instance().TrafficMode = false;
        SceneManager::LoadScene(SceneName(Scenes::LevelSelection));
    }, 24);
    Label(modeHints, "CareerBtnHint", hintSize, Strings::Get("garage.levels_one_by_one"), 15, false, kDim);
    // The same pattern as the upgrade panel: the main panel comes back immediately, and the screen
    // stays active for the 0.5 seconds the slide is given.
    Btn(modeColumn, "ModeSelectionback", {200, 50}, Strings::Get("garage.back"), kQuiet, [ps, modeScreen, main] {
        ps->ModeSelectionback();
        main->SetActive(true);
        ps->Invoke([modeScreen] { modeScreen->SetActive(false); }, 0.5f);
    }, 20);
    // The screen is made active before ModeSelection runs, because the sliding panel is part of
    // it.
    b.play->onClick.AddListener([ps, modeScreen, main] {
        modeScreen->SetActive(true);
        main->SetActive(false);
        ps->ModeSelection();
    });
}

// The not-enough dialog (its first child shows the missing currency) and
// the loading screen, whose bar follows the load of the next scene.
void BuildDialogs(GarageBuild& b) {
    b.notEnough = ui::Place(Card(b.canvas, "NotEnough", {380, 170}, Color(0.35f, 0.08f, 0.08f, 0.96f)), ui::Pin::Center, {0, 40});
    ui::Stack* notEnoughRow = ui::Row(b.notEnough, ui::StackStyle{}.Spaced(16));
    // Made before the text so that it is the dialog's first child, the place where the currency
    // picture is expected; it starts out as the coin.
    ui::Icon(notEnoughRow, "CurrencyIcon", "icon_coin", 84);
    Label(notEnoughRow, "NotEnoughText", {260, 130}, Strings::Get("garage.not_enough"), 34, true);
    b.ps->NotEnough = b.notEnough;

    GameObject* loading = FullScreen(b.canvas, "LoadingScreen", Color(0.04f, 0.045f, 0.06f, 1));
    ui::Stack* loadingColumn = ui::Column(loading, ui::StackStyle{}.Spaced(50));
    Label(loadingColumn, "Title", {800, 70}, Strings::Get("garage.loading_the_island"), 44, true);
    auto* bar = ui::Slider(loadingColumn, "FillBar", Look().slider.Sized({700, 18}), 0, 1);
    // The slider serves as a progress bar from 0 to 1, so the player cannot drag it.
    bar->interactable = false;
    bar->fillColor = kAccent;
    b.ps->Selection_UI.LoadingScreen = loading;
    b.ps->Selection_UI.FillBar = bar;
}

// The name tag, the workshops, then the layout; every screen but the main
// panel starts hidden.
void WireGarage(GarageBuild& b) {
    auto* tag = b.main->AddComponent<NameTag>();
    tag->ps = b.ps;
    tag->name = b.carName;
    tag->type = b.carType;

    // The workshops add their parts to the customise screen, so they come before the layout. The
    // layout then covers the whole canvas while these screens are still active, and they are
    // hidden only after it.
    BuildWorkshopPanels(b.s, {b.ps, b.camObj, b.canvas, b.customize, b.refs.customizePanel});
    ui::LayOut(b.canvas);
    b.customize->SetActive(false);
    b.upgradeScreen->SetActive(false);
    b.storeScreen->SetActive(false);
    b.gemScreen->SetActive(false);
    b.modeScreen->SetActive(false);
    b.notEnough->SetActive(false);
}

}  // namespace

// The calls form a chain of dependencies: icons are registered before the interface names them,
// the turntable and the controller come before the cars, and the canvas and main panel come before
// the buttons. The screens follow, since they add listeners to those buttons, and WireGarage comes
// last because it lays out and hides what the others made. A new screen belongs between
// BuildWaysToPay and WireGarage.
GarageSceneRefs BuildGarageScene(Scene& s, const GarageConfig& config, const CarCatalog& cars) {
    RegisterGarageIcons();
    GarageBuild b{s, config, {}};
    BuildTurntable(b);
    BuildCars(b, cars);
    BuildRatings(b);
    BuildWaysToPay(b);
    BuildCustomizeMenu(b);
    BuildUpgradePanel(b);
    BuildStore(b);
    BuildGemNotice(b);
    BuildModePanel(b);
    BuildDialogs(b);
    WireGarage(b);
    // The refs are copied out and the record ends here; the objects and components they point to
    // were created in the scene and stay with it.
    return b.refs;
}

void RegisterGarageScene() {
    // The configuration is loaded again each time the scene is built. The build record only refers
    // to it, which is enough because the values needed later are copied into components and labels
    // before the call returns.
    SceneManager::Register(SceneName(Scenes::PlayerSelection), [](Scene& s) {
        BuildGarageScene(s, LoadShellConfig().garage, CarCatalog::Instance());
    });
}
