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
using namespace ShellUI;

constexpr Color kCard{0.06f, 0.07f, 0.09f, 0.78f};
constexpr Color kGo{0.18f, 0.68f, 0.32f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.2f, 1};
constexpr Color kDim{0.66f, 0.7f, 0.78f, 1};

// ------------------------------------------------------------ showroom

std::shared_ptr<Material> Mat(const std::string& name, Color c, const char* shader = "Standard") {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->shader = shader;
    return m;
}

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
    backdrop(Solid(s, "BackWall", room, PM::Box({70, 14, 0.4f}), {0, 7, -14}, wall));
    auto panel = Mat("Showroom_Panel", Color(0.26f, 0.3f, 0.38f, 1), "Unlit");
    auto warm = Mat("Showroom_WarmPanel", Color(0.5f, 0.3f, 0.12f, 1), "Unlit");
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
    Solid(s, "Base", room, PM::Cylinder(3.35f, 0.1f, 64), {0, 0.05f, 0}, Mat("Turntable_Ring", Color(1.0f, 0.6f, 0.2f, 1), "Unlit"));
    // The top takes the car's shadow but casts none: nothing lies under it
    // that the sun could reach, and it would fill the whole map.
    Solid(s, "Top", table, PM::Cylinder(3.2f, 0.16f, 64), {0, 0.08f, 0}, drum)->GetComponent<MeshRenderer>()->castShadows = false;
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

Text* Label(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& text,
            int fontSize, bool bold = false, Color c = Color::White(), Text::Anchor a = Text::Anchor::MiddleCenter) {
    Text* t = MakeLabel(s, name, parent, pos, size, text, fontSize, bold);
    t->color = c;
    t->alignment = a;
    return t;
}

Image* Rounded(GameObject* o, Color c) {
    auto* img = o->GetComponent<Image>();
    if (!img) img = o->AddComponent<Image>();
    img->color = c;
    img->sprite = "Rounded";
    img->type = Image::Type::Sliced;
    return img;
}

GameObject* Card(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color c = kCard) {
    GameObject* o = MakeRect(s, name, parent, pos, size);
    Rounded(o, c);
    return o;
}

Button* Btn(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& label,
            Color c, std::function<void()> fn, int fontSize = 26) {
    Button* b = MakeButton(s, name, parent, pos, size, label, c, std::move(fn));
    Rounded(b->gameObject(), c);
    if (auto* t = b->gameObject()->GetChild(0)->GetComponent<Text>()) t->fontSize = fontSize;
    return b;
}

Image* Icon(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, float size, const std::string& sprite) {
    GameObject* o = MakeRect(s, name, parent, pos, {size, size});
    auto* img = o->AddComponent<Image>();
    img->sprite = sprite;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// A rating bar: a dark track and its fill image, which the garage fills.
Image* RatingBar(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, const std::string& title) {
    Label(s, name + "Title", parent, {pos.x, pos.y + 22}, {300, 28}, title, 18, true, kDim, Text::Anchor::MiddleLeft);
    GameObject* track = MakeRect(s, name + "Track", parent, pos, {300, 14});
    Rounded(track, Color(1, 1, 1, 0.12f));
    GameObject* fill = MakeRect(s, name, track, {0, 0}, {300, 14});
    auto* img = fill->AddComponent<Image>();
    img->color = kAccent;
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->raycastTarget = false;
    return img;
}

// A balance chip: icon and amount.
Text* Balance(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, const std::string& icon) {
    GameObject* chip = Card(s, name + "Chip", parent, pos, {190, 52}, Color(0, 0, 0, 0.55f));
    Icon(s, name + "Icon", chip, {-66, 0}, 36, icon);
    return Label(s, name, chip, {26, 0}, {130, 44}, "0", 26, true, Color::White(), Text::Anchor::MiddleLeft);
}

// An unlock button: its first child is the price label, then the currency icon.
GameObject* PriceButton(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Color c, const std::string& icon,
                        std::function<void()> fn) {
    Button* b = Btn(s, name, parent, pos, {250, 76}, "0", c, std::move(fn), 30);
    GameObject* o = b->gameObject();
    auto* label = o->GetChild(0)->GetComponent<RectTransform>();
    label->anchoredPosition = {22, 0};
    Icon(s, "Icon", o, {-82, 0}, 42, icon);
    return o;
}

GameObject* FullScreen(Scene& s, const std::string& name, GameObject* parent, Color c) {
    GameObject* o = MakeRect(s, name, parent, {0, 0}, {1280, 720});
    o->GetComponent<RectTransform>()->Stretch();
    if (c.a > 0) o->AddComponent<Image>()->color = c;
    return o;
}

// The unlock buttons a locked car shows, packed left to right into the
// slots beside Drive: a car sold for videos and gems gets both side by side
// instead of the video button hiding under Drive.
class UnlockRow : public Component {
public:
    std::vector<GameObject*> buttons;
    std::vector<Vector2> slots;

protected:
    void LateUpdate() override {
        size_t k = 0;
        for (GameObject* b : buttons) {
            if (!b || !b->activeSelf() || k == slots.size()) continue;
            if (auto* rt = b->GetComponent<RectTransform>()) rt->anchoredPosition = slots[k++];
        }
    }
};

// The car's name and type over the turntable, refreshed when the garage
// shows another car.
class NameTag : public Component {
public:
    Varn_PlayerSelection* ps = nullptr;
    Text* name = nullptr;
    Text* type = nullptr;

protected:
    void Update() override {
        if (ps->current == m_shown || ps->Players.empty()) return;
        m_shown = ps->current;
        const PlayerAttributes& p = ps->Players[static_cast<size_t>(m_shown)];
        name->text = p.Name;
        type->text = p.Info.empty() ? "" : p.Info + "  -  " + std::to_string(m_shown + 1) + " / " + std::to_string(ps->Players.size());
    }

private:
    int m_shown = -1;
};

}  // namespace

GarageSceneRefs BuildGarageScene(Scene& s, const GarageConfig& config, const CarCatalog& cars) {
    RegisterGarageIcons();
    GarageSceneRefs refs;

    // Camera first: the free-orbit control looks at the turntable.
    GameObject* camObj = s.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 42;
    cam->backgroundColor = Color(0.05f, 0.055f, 0.07f, 1);
    cam->transform().SetPosition({3.6f, 2.1f, 7.4f});
    cam->transform().LookAt({0, 0.7f, 0});

    GameObject* table = BuildShowroom(s);
    refs.turntable = table;
    auto* orbit = camObj->AddComponent<FreeOrbitCamera>();
    orbit->target = table;
    orbit->targetOffset = {0, 0.7f, 0};
    orbit->minDistance = 5.0f;
    orbit->maxDistance = 11.0f;

    GameObject* controller = s.CreateObject("PlayerSelection");
    auto* ps = controller->AddComponent<Varn_PlayerSelection>();
    auto* upgrades = controller->AddComponent<UpgradeWork>();
    auto* offers = controller->AddComponent<GemGarage>();
    offers->VideoGems = config.VideoGems;
    auto* store = controller->AddComponent<StoreWork>();
    refs.selection = ps;
    refs.upgrades = upgrades;
    refs.offers = offers;
    refs.store = store;
    ps->PreviousScene = config.PreviousScene;
    ps->NextScene = config.NextScene;
    ps->LoadingSequence = config.LoadingSequence;
    ps->current = config.current;
    ps->MetallicBase = config.MetallicBase;
    for (int i = 0; i < 4; ++i) store->Packs[i] = {config.packs[i].gems, config.packs[i].coins};

    // The cars, all active until the garage's start has read their factory
    // colours; each model's first child is the drivable car, held still.
    for (int i = 0; i < CarCatalog::kCarCount; ++i) {
        PlayerAttributes p;
        GameObject* holder = s.CreateObject("PlayerCar_" + std::to_string(i), table);
        holder->transform().SetLocalPosition({0, 0.16f, 0});
        p.PlayerObject = holder;
        if (const CarDef* def = cars.Find(i)) {
            GameObject* car = BuildVehicle(s, def->Design(), "Vehicle", holder);
            car->GetComponent<Rigidbody>()->isKinematic = true;
            car->GetComponent<VehicleController>()->ControlsEnabled = false;
            BuildCarModel(s, car, def->ModelParams());
            CarLook::Fit(holder, car, *def);
            p.Name = Strings::Or("car." + std::to_string(i) + ".name", def->name);
            p.Info = Strings::Or("car." + std::to_string(i) + ".type", def->type);
            p.Speed = def->speed;
            p.Handling = def->handling;
            p.Acceleration = def->acceleration;
            p.PriceCoins = def->unlock.coins;
            p.PriceGems = def->unlock.gems;
            p.RWCount = def->unlock.videos;
            p.CoinsBuy = def->unlock.coins > 0;
            p.GemsBuy = def->unlock.gems > 0;
            p.RWBuy = def->unlock.videos > 0;
            p.EnginePrice = p.TurboPrice = p.TirePrice = p.TransPrice = p.SuspensionPrice = p.NitroPrice =
                def->upgradeBasePrice;
            p.Defective = !def->Sellable();
        } else {
            // A car the catalogue could not read: an empty bay, never sold.
            p.Name = Strings::Get("garage.unavailable");
            p.Defective = true;
        }
        ps->Players.push_back(p);
    }

    // ---------------------------------------------------------- the screens
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<UIAdjuster>()->canvases = {canvas->AddComponent<Canvas>()};
    refs.canvas = canvas;
    const Vector2 ref{1280, 720};

    // Main panel.
    GameObject* main = MakeRect(s, "MainPanel", canvas, {0, 0}, ref);
    Btn(s, "BackBtn", main, {-560, 318}, {130, 56}, Strings::Get("garage.back"), kQuiet, [ps] { ps->BackBtn(); }, 22);
    Text* carName = Label(s, "CarName", main, {0, 318}, {600, 60}, "", 46, true);
    Text* carType = Label(s, "InfoText", main, {0, 276}, {600, 30}, "", 20, false, kDim);
    ps->MainCoinsTxt = Balance(s, "MainCoinsTxt", main, {290, 318}, "icon_coin");
    ps->MainGemsTxt = Balance(s, "MainGemsTxt", main, {490, 318}, "icon_gem");

    GameObject* stats = Card(s, "Stats", main, {-455, 40}, {350, 330});
    ps->Selection_UI.Speed_Bar = RatingBar(s, "Speed_Bar", stats, {0, 105}, Strings::Get("garage.speed"));
    ps->Selection_UI.Handling_Bar = RatingBar(s, "Handling_Bar", stats, {0, 45}, Strings::Get("garage.handling"));
    ps->Selection_UI.Acceleration_Bar = RatingBar(s, "Acceleration_Bar", stats, {0, -15}, Strings::Get("garage.acceleration"));
    Label(s, "BestDriftTitle", stats, {-80, -75}, {150, 26}, Strings::Get("garage.best_drift"), 16, true, kDim);
    Label(s, "BestJumpTitle", stats, {80, -75}, {150, 26}, Strings::Get("garage.best_jump"), 16, true, kDim);
    ps->BestDrift = Label(s, "BestDrift", stats, {-80, -112}, {150, 44}, "0", 34, true);
    ps->BestJump = Label(s, "BestJump", stats, {80, -112}, {150, 44}, "0", 34, true);
    Label(s, "Metres", stats, {0, -145}, {300, 22}, Strings::Get("garage.metres"), 15, false, kDim);

    ps->Selection_UI.PrevBtn = Btn(s, "Previous", main, {-240, 20}, {70, 110}, "<", Color(0, 0, 0, 0.45f), [ps] { ps->Previous(); }, 44)->gameObject();
    ps->Selection_UI.NextBtn = Btn(s, "Next", main, {560, 20}, {70, 110}, ">", Color(0, 0, 0, 0.45f), [ps] { ps->Next(); }, 44)->gameObject();

    GameObject* lock = Card(s, "Lock", main, {160, 200}, {200, 64}, Color(0, 0, 0, 0.6f));
    Icon(s, "LockIcon", lock, {-60, 0}, 48, "icon_lock");
    Label(s, "LockText", lock, {24, 0}, {120, 40}, Strings::Get("garage.locked"), 24, true, kGold);
    ps->Lock = lock;

    // Bottom row: unlock buttons for a locked car, or customise, upgrade and drive.
    ps->CoinsBuyBtn = PriceButton(s, "BuyBtnCoins", main, {-130, -300}, kAccent, "icon_coin", [ps] { ps->BuyBtnCoins(); });
    ps->GemsBuyBtn = PriceButton(s, "BuyBtnGems", main, {140, -300}, Color(0.12f, 0.55f, 0.4f, 1), "icon_gem", [ps] { ps->BuyBtnGems(); });
    ps->RWBuyBtn = PriceButton(s, "RWBtnCar", main, {410, -300}, Color(0.62f, 0.16f, 0.22f, 1), "icon_video", [offers] { offers->RWBtnCar(); });
    auto* unlockRow = main->AddComponent<UnlockRow>();
    unlockRow->buttons = {ps->CoinsBuyBtn, ps->GemsBuyBtn, ps->RWBuyBtn};
    // Where customise and upgrade stand; a third way to pay goes above the second.
    unlockRow->slots = {{-130, -300}, {140, -300}, {140, -212}};

    GameObject* customize = nullptr;
    GameObject* upgradeScreen = nullptr;
    GameObject* modeScreen = nullptr;
    Button* customizeBtn = Btn(s, "CustomizeBtn", main, {-130, -300}, {250, 76}, Strings::Get("garage.customise"), kQuiet, nullptr);
    Button* upgradeBtn = Btn(s, "UpgradeBtn", main, {140, -300}, {250, 76}, Strings::Get("garage.upgrade"), kQuiet, nullptr);
    ps->CustomizeBtn = customizeBtn->gameObject();
    ps->UpgradeBtn = upgradeBtn->gameObject();
    Button* play = Btn(s, "PlayBtn", main, {440, -300}, {300, 86}, Strings::Get("garage.drive"), kGo, nullptr, 34);
    ps->Selection_UI.PlayBtn = play;
    ps->Selection_UI.InfoText = carType;

    // Gem offer: one gem per video, always on the main panel.
    Button* gemOffer = Btn(s, "RWBtnGems", main, {-455, -180}, {350, 64}, Strings::Get("garage.free_gem"), Color(0.62f, 0.16f, 0.22f, 1),
                           [offers] { offers->RWBtnGems(); }, 24);
    Icon(s, "Icon", gemOffer->gameObject(), {-130, 0}, 40, "icon_video");
    Icon(s, "GemIcon", gemOffer->gameObject(), {130, 0}, 36, "icon_gem");
    Btn(s, "StoreBtn", main, {-455, -260}, {350, 56}, Strings::Get("garage.coin_store"), kQuiet, nullptr, 22);

    // The customisation menu: balances, back, and an empty container the
    // workshops put their buttons in.
    customize = FullScreen(s, "customizeScreen", canvas, Color(0, 0, 0, 0));
    Label(s, "Title", customize, {0, 318}, {600, 60}, Strings::Get("garage.customise"), 44, true);
    ps->CustomCoinsTxt = Balance(s, "CustomCoinsTxt", customize, {290, 318}, "icon_coin");
    ps->CustomGemsTxt = Balance(s, "CustomGemsTxt", customize, {490, 318}, "icon_gem");
    refs.customizePanel = Card(s, "CustomizePanel", customize, {0, -290}, {1100, 100}, Color(0, 0, 0, 0.5f));
    Btn(s, "BackBtn", customize, {-560, 318}, {130, 56}, Strings::Get("garage.back"), kQuiet, [customize, main] {
        customize->SetActive(false);
        main->SetActive(true);
    }, 22);
    refs.customizeScreen = customize;
    customizeBtn->onClick.AddListener([customize, main, ps] {
        main->SetActive(false);
        customize->SetActive(true);
        ps->UpdateCurrencyCustom();
    });

    // The upgrade screen: its second child is the panel that slides in.
    upgradeScreen = FullScreen(s, "UpgradeScreen", canvas, Color(0, 0, 0, 0));
    GameObject* upTitle = MakeRect(s, "Header", upgradeScreen, {0, 318}, {600, 60});
    Label(s, "Title", upTitle, {0, 0}, {600, 60}, Strings::Get("garage.upgrades"), 44, true);
    GameObject* upPanel = Card(s, "UpgradePanel", upgradeScreen, {0, 0}, {560, 600}, Color(0.05f, 0.06f, 0.08f, 0.9f));
    GameObject* upTo = MakeRect(s, "BgTo", upgradeScreen, {330, -20}, {1, 1});
    GameObject* upFrom = MakeRect(s, "BgFrom", upgradeScreen, {1000, -20}, {1, 1});
    upPanel->transform().SetLocalPosition(upFrom->transform().localPosition());
    upgrades->playerSelection = ps;
    upgrades->UpgradeScreen = upgradeScreen;
    upgrades->BgTo = upTo;
    upgrades->BgFrom = upFrom;
    upgrades->CoinsText = Balance(s, "CoinsText", upPanel, {-120, 250}, "icon_coin");
    upgrades->GemsText = Balance(s, "GemsText", upPanel, {100, 250}, "icon_gem");
    struct Row {
        const char* name;
        std::string title;
        const char* button;
        Text** level;
        Text** price;
        void (UpgradeWork::*buy)();
    } rows[] = {
        {"EngineRow", Strings::Get("garage.engine"), "EngineClick", &upgrades->EngineLevel, &upgrades->EnginePrice, &UpgradeWork::EngineClick},
        {"TurboRow", Strings::Get("garage.turbo"), "TurboClick", &upgrades->TurboLevel, &upgrades->TurboPrice, &UpgradeWork::TurboClick},
        {"TireRow", Strings::Get("garage.tires"), "TireClick", &upgrades->TireLevel, &upgrades->TirePrice, &UpgradeWork::TireClick},
        {"TransRow", Strings::Get("garage.transmission"), "TransClick", &upgrades->TransmissionLevel, &upgrades->TransmissionPrice, &UpgradeWork::TransClick},
        {"SusRow", Strings::Get("garage.suspension"), "SusClick", &upgrades->SuspensionLevel, &upgrades->SuspensionPrice, &UpgradeWork::SusClick},
        {"NitroRow", Strings::Get("garage.nitro"), "NitroClick", &upgrades->NitroLevel, &upgrades->NitroPrice, &UpgradeWork::NitroClick},
    };
    const char* levelNames[] = {"EngineLevel", "TurboLevel", "TireLevel", "TransmissionLevel", "SuspensionLevel", "NitroLevel"};
    const char* priceNames[] = {"EnginePrice", "TurboPrice", "TirePrice", "TransmissionPrice", "SuspensionPrice", "NitroPrice"};
    for (int i = 0; i < 6; ++i) {
        const Row& r = rows[i];
        GameObject* row = Card(s, r.name, upPanel, {0, 170.0f - i * 74.0f}, {520, 66}, Color(1, 1, 1, 0.06f));
        Label(s, "Title", row, {-150, 12}, {200, 30}, r.title, 20, true, Color::White(), Text::Anchor::MiddleLeft);
        Label(s, "LevelTitle", row, {-150, -14}, {200, 24}, Strings::Get("garage.level_10"), 16, false, kDim, Text::Anchor::MiddleLeft);
        *r.level = Label(s, levelNames[i], row, {-100, -14}, {40, 24}, "0", 18, true, kGold);
        Icon(s, "CoinIcon", row, {30, 0}, 28, "icon_coin");
        *r.price = Label(s, priceNames[i], row, {95, 0}, {110, 40}, "0", 22, true, Color::White(), Text::Anchor::MiddleLeft);
        auto buy = r.buy;
        Btn(s, r.button, row, {205, 0}, {100, 50}, Strings::Get("garage.buy"), kAccent, [upgrades, buy] { (upgrades->*buy)(); }, 20);
    }
    Btn(s, "BackBtn", upPanel, {0, -262}, {220, 56}, Strings::Get("garage.done"), kQuiet, [upgrades, upgradeScreen, main, ps] {
        upgrades->BackBtn();
        main->SetActive(true);
        ps->Invoke([upgradeScreen] { upgradeScreen->SetActive(false); }, 0.5f);
    }, 22);
    upgradeBtn->onClick.AddListener([upgrades, upgradeScreen, main] {
        upgradeScreen->SetActive(true);
        main->SetActive(false);
        upgrades->UpdateText();
        upgrades->UpdateClick();
    });

    // The store: four packs of gems for coins.
    GameObject* storeScreen = FullScreen(s, "StoreScreen", canvas, Color(0, 0, 0, 0.6f));
    GameObject* storeCard = Card(s, "StorePanel", storeScreen, {0, 0}, {900, 520}, Color(0.08f, 0.09f, 0.12f, 0.97f));
    Label(s, "Title", storeCard, {0, 215}, {600, 56}, Strings::Get("garage.coin_store"), 40, true);
    ps->StoreCoins = Balance(s, "StoreCoins", storeCard, {-110, 150}, "icon_coin");
    ps->StoreGems = Balance(s, "StoreGems", storeCard, {110, 150}, "icon_gem");
    const char* packNames[] = {"CoinsPackOne", "CoinsPackTwo", "CoinsPackThree", "CoinsPackFour"};
    void (StoreWork::*packs[])() = {&StoreWork::CoinsPackOne, &StoreWork::CoinsPackTwo, &StoreWork::CoinsPackThree,
                                    &StoreWork::CoinsPackFour};
    for (int i = 0; i < 4; ++i) {
        const float x = -315.0f + i * 210.0f;
        GameObject* tile = Card(s, std::string("Pack") + std::to_string(i + 1), storeCard, {x, -20}, {190, 230}, Color(1, 1, 1, 0.07f));
        Icon(s, "CoinIcon", tile, {0, 62}, 64, "icon_coin");
        Label(s, "Coins", tile, {0, 4}, {180, 40}, std::to_string(config.packs[i].coins), 30, true, kGold);
        Label(s, "CoinsTitle", tile, {0, -26}, {180, 24}, Strings::Get("garage.coins"), 16, false, kDim);
        auto pack = packs[i];
        Button* b = Btn(s, packNames[i], tile, {0, -80}, {160, 54}, std::to_string(config.packs[i].gems), Color(0.12f, 0.55f, 0.4f, 1),
                        [store, pack] { (store->*pack)(); }, 24);
        b->gameObject()->GetChild(0)->GetComponent<RectTransform>()->anchoredPosition = {16, 0};
        Icon(s, "GemIcon", b->gameObject(), {-46, 0}, 30, "icon_gem");
    }
    Btn(s, "CloseStore", storeCard, {0, -210}, {220, 56}, Strings::Get("garage.close"), kQuiet, [storeScreen] { storeScreen->SetActive(false); }, 22);
    main->Find("StoreBtn")->GetComponent<Button>()->onClick.AddListener([storeScreen, ps] {
        storeScreen->SetActive(true);
        ps->UpdateStoreCurrency();
    });

    // The gem reward notice.
    GameObject* gemScreen = Card(s, "GemScreen", canvas, {0, 60}, {420, 150}, Color(0.05f, 0.3f, 0.18f, 0.95f));
    Icon(s, "GemIcon", gemScreen, {-120, 0}, 80, "icon_gem");
    Label(s, "GemText", gemScreen, {50, 0}, {240, 60}, Strings::Get("garage.1_gem"), 40, true);
    offers->GemScreen = gemScreen;
    offers->PS = ps;

    // The mode panel slides up from below the screen.
    modeScreen = FullScreen(s, "ModeScreen", canvas, Color(0, 0, 0, 0));
    GameObject* modePanel = Card(s, "ModePanel", modeScreen, {0, 0}, {1180, 300}, Color(0.05f, 0.06f, 0.08f, 0.95f));
    GameObject* bgTo = MakeRect(s, "BgTo", modeScreen, {0, -190}, {1, 1});
    GameObject* bgFrom = MakeRect(s, "BgFrom", modeScreen, {0, -560}, {1, 1});
    modePanel->transform().SetLocalPosition(bgFrom->transform().localPosition());
    ps->ModeScreen = modeScreen;
    ps->BgTo = bgTo;
    ps->BgFrom = bgFrom;
    Label(s, "Title", modePanel, {0, 112}, {600, 50}, Strings::Get("garage.choose_a_mode"), 32, true);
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
    for (int i = 0; i < 4; ++i) {
        const float x = -450.0f + i * 225.0f;
        auto run = modes[i].run;
        Btn(s, modes[i].name, modePanel, {x, 10}, {205, 110}, modes[i].label, i == 0 ? kAccent : kQuiet,
            [ps, run] { (ps->*run)(); }, 24);
        Label(s, std::string(modes[i].name) + "Hint", modePanel, {x, -68}, {205, 26}, modes[i].hint, 16, false, kDim);
    }
    Btn(s, "CareerBtn", modePanel, {465, 10}, {205, 110}, Strings::Get("garage.career"), kGo, [ps] {
        // Level selection drives the car on show.
        GameManager::Instance().CurrentPlayer = ps->current;
        GameManager::Instance().TrafficMode = false;
        SceneManager::LoadScene(SceneName(Scenes::LevelSelection));
    }, 24);
    Label(s, "CareerBtnHint", modePanel, {465, -68}, {205, 26}, Strings::Get("garage.levels_one_by_one"), 16, false, kDim);
    Btn(s, "ModeSelectionback", modePanel, {0, -115}, {200, 50}, Strings::Get("garage.back"), kQuiet, [ps, modeScreen, main] {
        ps->ModeSelectionback();
        main->SetActive(true);
        ps->Invoke([modeScreen] { modeScreen->SetActive(false); }, 0.5f);
    }, 20);
    play->onClick.AddListener([ps, modeScreen, main] {
        modeScreen->SetActive(true);
        main->SetActive(false);
        ps->ModeSelection();
    });

    // The not-enough dialog: its first child shows the missing currency.
    GameObject* notEnough = Card(s, "NotEnough", canvas, {0, 40}, {460, 170}, Color(0.35f, 0.08f, 0.08f, 0.96f));
    Icon(s, "CurrencyIcon", notEnough, {-150, 0}, 84, "icon_coin");
    Label(s, "NotEnoughText", notEnough, {50, 0}, {300, 60}, Strings::Get("garage.not_enough"), 36, true);
    ps->NotEnough = notEnough;

    // The loading screen; its bar follows the load of the next scene.
    GameObject* loading = FullScreen(s, "LoadingScreen", canvas, Color(0.04f, 0.045f, 0.06f, 1));
    Label(s, "Title", loading, {0, 40}, {800, 70}, Strings::Get("garage.loading_the_island"), 44, true);
    GameObject* barObj = MakeRect(s, "FillBar", loading, {0, -40}, {700, 18});
    auto* bar = barObj->AddComponent<Slider>();
    bar->interactable = false;
    bar->fillColor = kAccent;
    ps->Selection_UI.LoadingScreen = loading;
    ps->Selection_UI.FillBar = bar;

    // The car's name and place in the line-up.
    auto* tag = main->AddComponent<NameTag>();
    tag->ps = ps;
    tag->name = carName;
    tag->type = carType;

    BuildWorkshopPanels(s, {ps, camObj, canvas, customize, refs.customizePanel});  // the workshops
    customize->SetActive(false);
    upgradeScreen->SetActive(false);
    storeScreen->SetActive(false);
    gemScreen->SetActive(false);
    modeScreen->SetActive(false);
    notEnough->SetActive(false);
    return refs;
}

void RegisterGarageScene() {
    SceneManager::Register(SceneName(Scenes::PlayerSelection), [](Scene& s) {
        BuildGarageScene(s, LoadShellConfig().garage, CarCatalog::Instance());
    });
}
