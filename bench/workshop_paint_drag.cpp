// A colour-picker drag frame in the paint shop at 1280x720: the picker moves
// every frame, and the shop paints the previewed colour onto every body,
// hood and roof material of the garage car before the frame is drawn. The
// garage car is one of the catalogue's, fitted with its look sets, with the
// workshop panels and the picker on screen.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchSupport.h"
#include "content/CarCatalog.h"
#include "content/CarModel.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "garage/CarLook.h"
#include "garage/Varn_PlayerSelection.h"
#include "platform/ColorPicker.h"
#include "platform/FreeOrbitCamera.h"
#include "platform/ProceduralTextures.h"
#include "platform/vehicle/VehicleFactory.h"
#include "scenes/WorkshopPanels.h"
#include "workshops/PaintWork.h"

namespace {

void BuildShop(Scene& s, int carIndex) {
    const CarDef* def = CarCatalog::Instance().Find(carIndex);
    GameObject* garage = s.CreateObject("Garage");
    auto* sel = garage->AddComponent<Varn_PlayerSelection>();
    sel->SetEnabled(false);  // only its car list is used here
    GameObject* holder = s.CreateObject("PlayerObject");
    GameObject* car = BuildVehicle(s, def->Design(), "Car", holder);
    car->GetComponent<Rigidbody>()->isKinematic = true;
    BuildCarModel(s, car, def->ModelParams());
    CarLook::Fit(holder, car, *def);
    sel->Players.resize(1);
    sel->Players[0].PlayerObject = holder;

    GameObject* sun = s.CreateObject("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, -35, 0});
    GameObject* floor = s.CreateObject("Floor");
    floor->AddComponent<MeshFilter>()->mesh = ProceduralMesh::Plane({40, 40});
    auto mat = std::make_shared<Material>("Floor");
    mat->SetTexture("_MainTex", ProceduralTextures::AsphaltSurface());
    floor->AddComponent<MeshRenderer>()->sharedMaterials = {mat};
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({5, 2.2f, 5});
    cam->transform().LookAt({0, 0.6f, 0});
    cam->AddComponent<FreeOrbitCamera>()->target = holder;

    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Canvas>();
    GameObject* menu = s.CreateObject("customizeScreen", canvas);
    menu->AddComponent<RectTransform>()->Stretch();
    GameObject* row = s.CreateObject("CustomizePanel", menu);
    row->AddComponent<RectTransform>()->sizeDelta = {1100, 100};
    BuildWorkshopPanels(s, {sel, cam, canvas, menu, row});
}

// drag: the paint shop open on the body with the picker moving; otherwise
// the same garage frame with no shop open, to tell the preview's own cost.
void Frame(benchmark::State& state, bool drag) {
    bench::TempDataDir data("paintdrag");
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->CarData.resize(SaveData::kCarCount);
    Engine engine;
    auto r = bench::OffscreenRenderer(state);
    if (!r) return;
    GLRenderer* gl = r.get();
    engine.SetRenderer(std::move(r));
    const int car = static_cast<int>(state.range(0));
    SceneManager::Register("Shop", [car](Scene& s) { BuildShop(s, car); });
    SceneManager::LoadSceneNow("Shop");
    Scene& s = *SceneManager::GetActiveScene();
    if (drag) {
        s.FindPath("**/CustomizePanel/PaintBtn")->GetComponent<Button>()->Press();
        s.FindPath("**/Paint/Menu/FullBodyPaint")->GetComponent<Button>()->Press();
    }
    auto* picker = s.FindPath("**/ColorPicker")->GetComponent<ColorPicker>();
    engine.StepFrames(40, 1.0f / 60);  // the camera flight ends, uploads and shaders warm
    gl->Finish();
    float t = 0;
    for (auto _ : state) {
        t += 0.013f;
        if (drag) picker->SetHsv(std::fmod(t, 1.0f), 0.6f + 0.3f * std::sin(t * 3), 0.8f);
        engine.Step(1.0f / 60);
        gl->Finish();
    }
    state.counters["draw_calls"] = gl->lastStats().drawCalls;
    state.SetLabel(gl->description());
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}

void PaintDragFrame(benchmark::State& state) { Frame(state, true); }
void GarageFrame(benchmark::State& state) { Frame(state, false); }

}  // namespace

// Car 0 (hatchback) and car 9 (hypercar): the lightest and the heaviest model.
BENCHMARK(PaintDragFrame)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(GarageFrame)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
