/*
 * Gives each workshop test a private save folder, a fresh save and a scene with one car to
 * customise. SetUp prepares the data side, and a derived fixture then calls Build with a callback
 * that adds its workshop. The callback runs last inside the scene load, so it can use every widget
 * and marker made before it. Once the scene is loaded, the record is filled from the car's
 * materials, so save and picture agree before the first purchase. Tests then act on the workshop
 * and compare Record(), Coins() and FileText() with what Mat() shows.
 */
#pragma once
// A small garage for the workshops: one car built like the game's (vehicle
// plus model, with its decal, metallic and wheel sets), a garage controller
// showing it, a camera with the orbit control, a colour picker, markers and
// the purchase dialog's widgets. Each test gets its own data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/CarModel.h"
#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "garage/Varn_PlayerSelection.h"
#include "garage/VinylWork.h"
#include "garage/WheelsWork.h"
#include "platform/ColorPicker.h"
#include "platform/FreeOrbitCamera.h"
#include "platform/ProceduralTextures.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"
#include "support/Helpers.h"

class WorkshopTest : public EngineTest {
protected:
    // First part of the model's material names. The model is built with it and Mat() puts it
    // before the slot, so "_Body" is looked up as "Coupe_Body".
    static constexpr const char* kPrefix = "Coupe";

    // The data folder is set before the progress code is touched, so no test reads or writes a
    // player's real save. CarData gets its full size here because Record() indexes it without a
    // check.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = testsupport::MakeTempDir("workshops");
        ASSERT_FALSE(dir.empty());
        Paths::SetDataDir(dir);
        Varn_SaveLoad::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->CarData.resize(SaveData::kCarCount);
    }
    // The scene goes first, while the save and its folder still exist for objects being destroyed.
    // Only then are the progress state and the folder reset.
    void TearDown() override {
        EngineTest::TearDown();
        Varn_SaveLoad::ResetForTesting();
        Paths::SetDataDir("");
        std::error_code ec;
        // The error_code form reports a failed delete through `ec` instead of throwing out of the
        // teardown.
        std::filesystem::remove_all(dir, ec);
        Log::SetConsoleEnabled(true);
    }

    // Builds the garage; `wire` adds the workshop under test to `garage`.
    void Build(const std::function<void(Scene&)>& wire) {
        // Objects are made in order of need: the car model before its look, the canvas before its
        // widgets, and the workshop after all of them.
        Load([&](Scene& s) {
            garage = s.CreateObject("Garage");
            selection = garage->AddComponent<Varn_PlayerSelection>();
            selection->SetEnabled(false);  // its car list and `current` only
            holder = s.CreateObject("PlayerObject_0");
            VehicleDesign design;
            car = BuildVehicle(s, design, "Car", holder);
            CarModelParams params = CarModelParamsFor(design, kPrefix);
            params.body = params.hood = params.roof = Color(0.8f, 0.1f, 0.1f, 1);
            BuildCarModel(s, car, params);
            // Has to follow BuildVehicle and BuildCarModel, because it finds the underglow and the
            // wheels by their paths under the car.
            FitLook(s);
            selection->Players.resize(1);
            selection->Players[0].PlayerObject = holder;
            // Index 0 is both the shown car and the one Record() returns.
            selection->current = 0;

            camera = s.CreateObject("Camera");
            camera->AddComponent<Camera>();
            orbit = camera->AddComponent<FreeOrbitCamera>();
            home = Marker(s, "Home", {0, 2, -6}, {10, 0, 0});
            closeUp = Marker(s, "CloseUp", {3, 1, 2}, {5, 240, 0});
            // The camera starts at `home`, so a flight out and back can be checked against the two
            // markers.
            camera->transform().SetLocalPosition(home->transform().localPosition());

            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<RectTransform>();
            canvas->AddComponent<Canvas>();
            pickerObj = s.CreateObject("FixtureColorPicker", canvas);
            picker = pickerObj->AddComponent<ColorPicker>();
            pickerObj->SetActive(false);
            pickerSpot = Marker(s, "PickerSpot", {300, -50, 0}, {0, 0, 0});

            notEnough = s.CreateObject("FixtureNotEnough", canvas);
            notEnough->SetActive(false);
            // These stand for the widgets that the "not enough coins" notice hides while it shows.
            other = {s.CreateObject("FixtureOther0", canvas), s.CreateObject("FixtureOther1", canvas)};
            confirmation = s.CreateObject("FixtureConfirmationScreen", canvas);
            confirmation->SetActive(false);
            costText = s.CreateObject("FixtureCostText", canvas)->AddComponent<Text>();
            // The price and bank texts are children of the dialog, so they appear and vanish with
            // it; the cost text sits on the canvas and does not.
            priceText = s.CreateObject("FixturePriceText", confirmation)->AddComponent<Text>();
            bankTxt = s.CreateObject("FixtureBankTxt", confirmation)->AddComponent<Text>();
            costBtn = s.CreateObject("FixtureCostBtn", canvas);
            applyBtn = s.CreateObject("FixtureApplyBtn", canvas);
            costBtn->SetActive(false);
            applyBtn->SetActive(false);
            backBtn = s.CreateObject("FixtureBackBtn", canvas);
            backBtn->SetActive(false);
            screen = s.CreateObject("FixtureScreen", canvas);
            customize = s.CreateObject("FixturecustomizeScreen", canvas);
            customize->SetActive(false);
            // A sliding panel: child 0 slides, child 1 shows while open, child 2 hides after a purchase.
            panel = s.CreateObject("FixturePanel", canvas);
            // The workshop addresses these three by child index, so the order in which they are
            // created matters.
            s.CreateObject("Menu", panel);
            s.CreateObject("Open", panel)->SetActive(false);
            s.CreateObject("Third", panel);
            bgTo = Marker(s, "BgTo", {-200, 0, 0}, {0, 0, 0});
            bgFrom = Marker(s, "BgFrom", {0, 0, 0}, {0, 0, 0});
            list = s.CreateObject("FixtureList", canvas);
            up = s.CreateObject("FixtureUp", canvas);
            down = s.CreateObject("FixtureDown", canvas);
            // An empty callback is allowed and gives the garage without a workshop.
            if (wire) wire(s);
        });
        // The record as the garage first makes it: the model's own colours.
        CarsData& r = SaveData::Instance->CarData[0];
        // Pairs each material slot with the record field for its colour, as a pointer to member,
        // so that one loop copies them all. "_Glass" goes to WindowTint, for example. A slot the
        // model lacks leaves its field at the default.
        const std::pair<const char*, Color CarsData::*> slots[] = {{"_Body", &CarsData::FullBody}, {"_Hood", &CarsData::Hood},
            {"_Roof", &CarsData::Roof}, {"_Glass", &CarsData::WindowTint}, {"_Wheels", &CarsData::Rim},
            {"_Caliper", &CarsData::Calliper}};
        for (auto& [slot, field] : slots)
            if (Material* m = Mat(slot)) r.*field = m->color;
        // The garage car stands on its turntable: no ground to fall to here.
        if (auto* body = car->GetComponent<Rigidbody>()) body->isKinematic = true;
    }

    // The car's look configuration, as the garage fits it.
    void FitLook(Scene&) {
        namespace PT = ProceduralTextures;
        // The look components sit on the holder, the car's parent, which is also the PlayerObject
        // the garage controller lists.
        auto* vinyl = holder->AddComponent<VinylWork>();
        // Eight pictures for each style, so valid picture numbers here run from 0 to 7.
        for (int i = 0; i < 8; ++i) {
            vinyl->CarVinyls.Simple.push_back(PT::Decal(PT::DecalStyle::Plain, i));
            vinyl->CarVinyls.Colorful.push_back(PT::Decal(PT::DecalStyle::Colorful, i));
            vinyl->CarVinyls.Camaflog.push_back(PT::Decal(PT::DecalStyle::Camouflage, i));
        }
        vinyl->LED = car->Find("Model/Underglow");
        auto* wheels = holder->AddComponent<WheelsWork>();
        wheels->MainTexture = PT::BodyPlain();
        for (int i = 0; i < 8; ++i) wheels->MetalTextures.push_back(PT::Metallic(i));
        // The two arrays run in parallel: pivot "RR" fills the field BR and "RL" fills BL. The
        // same order numbers `wheels->wheels`, so entry 0 is FR and entry 3 is RL. Changing one
        // array alone would put meshes on the wrong wheel.
        const char* pivots[4] = {"FR", "FL", "RR", "RL"};
        MeshFilter** holders[4] = {&wheels->FR, &wheels->FL, &wheels->BR, &wheels->BL};
        wheels->wheels.resize(4);
        for (int p = 0; p < 4; ++p) {
            *holders[p] = car->Find(std::string("Wheels/") + pivots[p] + "/Wheel")->GetComponent<MeshFilter>();
            for (int m = 0; m < 4; ++m) {
                WheelModelsWithSizes v;
                // Each model gets four meshes that differ only in the last argument: 0.50, 0.56,
                // 0.62 and 0.68 for size index 0 to 3. With four models on four wheels that makes
                // 64 meshes.
                for (int sz = 0; sz < 4; ++sz) v.WheelSizes.push_back(ProceduralMesh::Wheel(0.34f, 0.24f, 0.5f + 0.06f * sz));
                v.wheelTex = PT::Rim(m);
                v.NormalMaps = PT::RimNormalMap(m);
                wheels->wheels[static_cast<size_t>(p)].Wheelvariations.push_back(v);
            }
        }
    }

    // An empty object that only holds a pose. It has no parent, so its local position is also its
    // world position and can be compared with the camera's.
    static GameObject* Marker(Scene& s, const std::string& name, Vector3 pos, Vector3 euler) {
        GameObject* m = s.CreateObject(name);
        m->transform().SetLocalPosition(pos);
        m->transform().SetLocalEulerAngles(euler);
        return m;
    }

    // The car model's material instance of a slot ("_Body").
    Material* Mat(const std::string& slot) {
        // Searches only below the holder and takes the first exact match. The result is null for
        // an unknown slot, so a caller that is not sure of the name must check it.
        for (MeshRenderer* r : holder->GetComponentsInChildren<MeshRenderer>(true))
            for (Material* m : r->materials())
                if (m->name == kPrefix + slot) return m;
        return nullptr;
    }
    // Refers into the current save object. A reference kept across a reload that replaces
    // SaveData::Instance would dangle, so fetch it again afterwards.
    CarsData& Record() { return SaveData::Instance->CarData[0]; }
    int32_t& Coins() { return SaveData::Instance->Coins; }
    bool FileSaved() const { return std::filesystem::exists(Varn_SaveLoad::GetSavePath()); }
    // Reads the file afresh on each call. Without a file the text is empty, so a search in it
    // finds nothing and the expectation fails instead of crashing.
    std::string FileText() const {
        std::ifstream in(Varn_SaveLoad::GetSavePath());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    VehicleController* Vehicle() { return car->GetComponent<VehicleController>(); }
    // Compares alpha as well, with a small tolerance for rounding. The checks are not fatal, so
    // one call can report several wrong channels.
    static void ExpectColor(const Color& a, const Color& b, const char* what = "") {
        EXPECT_NEAR(a.r, b.r, 1e-5f) << what;
        EXPECT_NEAR(a.g, b.g, 1e-5f) << what;
        EXPECT_NEAR(a.b, b.b, 1e-5f) << what;
        EXPECT_NEAR(a.a, b.a, 1e-5f) << what;
    }

    std::string dir;
    // These pointers are set by Build and null before it. The scene owns the objects, so the
    // fixture must not delete them or use them after the scene is gone.
    GameObject *garage = nullptr, *holder = nullptr, *car = nullptr, *camera = nullptr;
    Varn_PlayerSelection* selection = nullptr;
    FreeOrbitCamera* orbit = nullptr;
    GameObject *home = nullptr, *closeUp = nullptr, *pickerObj = nullptr, *pickerSpot = nullptr;
    ColorPicker* picker = nullptr;
    GameObject* notEnough = nullptr;
    std::vector<GameObject*> other;
    GameObject* confirmation = nullptr;
    Text *costText = nullptr, *priceText = nullptr, *bankTxt = nullptr;
    GameObject *costBtn = nullptr, *applyBtn = nullptr, *backBtn = nullptr, *screen = nullptr, *customize = nullptr;
    GameObject *panel = nullptr, *bgTo = nullptr, *bgFrom = nullptr, *list = nullptr, *up = nullptr, *down = nullptr;
};
