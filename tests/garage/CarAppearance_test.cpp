// The appearance rule on a catalogue car with records written by hand: what
// the record says is what the model's material instances, wheels and stance
// show; what it does not say is left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "content/CarCatalog.h"
#include "content/CarModel.h"
#include "content/WorkshopDefs.h"
#include "engine/EngineFixture.h"
#include "gameplay/GamePlayFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "garage/CarAppearance.h"
#include "garage/CarLook.h"
#include "garage/VinylWork.h"
#include "garage/WheelsWork.h"
#include "platform/ProceduralTextures.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "progress/CarsData.h"
#include "scenes/ShellConfig.h"

namespace {
namespace PT = ProceduralTextures;

// The three paints differ from each other and from kBase, so a colour that lands on the wrong slot
// fails its comparison.
const Color kRed{0.9f, 0.1f, 0.1f, 1}, kBlue{0.1f, 0.2f, 0.9f, 1}, kGreen{0.1f, 0.8f, 0.2f, 1};
// Handed to CarAppearance::Apply as its last argument; slots with a metallic finish are expected
// to show this colour in place of their paint.
const Color kBase{0.6f, 0.6f, 0.65f, 1};

class CarAppearanceTest : public EngineTest {
protected:
    // The order matters: the vehicle is built first, the model is added to it, and Fit then works
    // on the finished car. The body is made kinematic so physics does not move it during the
    // frame. MetalFollowsItsPriority calls this again for each case to get a new car.
    void SetUp() override {
        def = *CarCatalog::Instance().Find(1);
        Load([this](Scene& s) {
            car = BuildVehicle(s, def.Design(), "PlayerCar_1");
            BuildCarModel(s, car, def.ModelParams());
            CarLook::Fit(car, car, def);
            car->GetComponent<Rigidbody>()->isKinematic = true;
        });
        Frames(1);
        prefix = CarModelPrefix(def.type);
    }
    // The instance the rule paints (every renderer, hidden ones too).
    Material* Mat(const std::string& slot) {
        // Passing true includes inactive objects, such as an underglow that is switched off. The
        // first material whose name is the car type's prefix plus the slot is returned.
        for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
            for (Material* m : r->materials())
                if (m->name == prefix + slot) return m;
        // An unknown slot fails the test but still returns a dummy material, so the caller can go
        // on dereferencing the result.
        ADD_FAILURE() << "no material " << prefix << slot;
        static Material none;
        return &none;
    }
    // The pivot must be FR, FL, RR or RL, the names used under the car's Wheels object.
    MeshFilter* WheelMesh(const char* pivot) { return car->Find(std::string("Wheels/") + pivot + "/Wheel")->GetComponent<MeshFilter>(); }
    // A record as the garage builds it from the delivered model.
    CarsData Delivered() {
        CarsData r;
        r.FullBody = r.Hood = r.Roof = def.color;
        r.Rim = def.rimColor;
        r.Calliper = def.caliperColor;
        // Read from the live material, not from the catalogue, so the result depends on when this
        // is called: after a tint has been applied, the record carries that tint.
        r.WindowTint = Mat("_Glass")->color;
        return r;
    }
    void Apply(const CarsData& r) { CarAppearance::Apply(car, car, r, kBase); }

    CarDef def;
    GameObject* car = nullptr;
    std::string prefix;
};

TEST_F(CarAppearanceTest, TheLookConfigurationFollowsTheCatalogue) {
    auto* vw = car->GetComponent<VinylWork>();
    auto* ww = car->GetComponent<WheelsWork>();
    ASSERT_TRUE(vw && ww);
    EXPECT_EQ(vw->LED, car->Find("Model/Underglow"));
    EXPECT_EQ(vw->CarVinyls.Simple.size(), def.look.simpleDecals.size());
    // Textures are compared by pointer here and below, so a match means the very same shared
    // picture, not merely one that looks alike.
    EXPECT_EQ(vw->CarVinyls.Camaflog[3], PT::Decal(PT::DecalStyle::Camouflage, def.look.camouflageDecals[3]));
    ASSERT_EQ(ww->wheels.size(), 4u);
    for (const Wheels& w : ww->wheels) {
        ASSERT_EQ(w.Wheelvariations.size(), 4u);
        for (const auto& m : w.Wheelvariations) EXPECT_EQ(m.WheelSizes.size(), 4u);
    }
    EXPECT_EQ(ww->wheels[0].Wheelvariations[2].wheelTex, PT::Rim(def.look.wheelModels[2]));
    EXPECT_EQ(ww->FR, WheelMesh("FR"));
    // The component says BL where the car's pivot is called RL; both mean the same wheel.
    EXPECT_EQ(ww->BL, WheelMesh("RL"));
    EXPECT_EQ(ww->MetalTextures[5], PT::Metallic(def.look.metallics[5]));
    EXPECT_EQ(ww->MainTexture, PT::BodyPlain());
    // Model 0 in the delivered size is the wheel as built: same rim picture.
    EXPECT_EQ(Mat("_Wheels")->GetTextureShared("_MainTex"), ww->wheels[0].Wheelvariations[0].wheelTex);
}

// Where on a decal picture a texture place lands under the picture's repeat.
float PicturePlace(float u, Texture::Wrap wrap) {
    // Plain repeat keeps the fraction: 1.25 gives 0.25 and -0.25 gives 0.75. Mirror folds every
    // second tile back: 1.25 gives 0.75, and -0.25 becomes 1.75 within the two-tile period and
    // then 0.25.
    if (wrap != Texture::Wrap::Mirror) return u - std::floor(u);
    const float m = u - 2 * std::floor(u / 2);
    return m <= 1 ? m : 2 - m;
}

// Stripes and flames run from the front on both doors; lettering reads left
// to right on both; the content data says which picture is which.
TEST_F(CarAppearanceTest, DecalsRunFromTheFrontAndLetteringReadsOnBothDoors) {
    auto* vw = car->GetComponent<VinylWork>();
    ASSERT_NE(vw, nullptr);
    const WorkshopDefs& defs = WorkshopDefs::Instance();
    ASSERT_TRUE(defs.errors.empty());
    EXPECT_FALSE(defs.MirroredOnLeft(0, 4)) << "the race number reads on both doors";
    EXPECT_TRUE(defs.MirroredOnLeft(0, 2)) << "the flames run from the front on both";

    // Each door's texture places at its rear and front end, half way up.
    const Mesh& m = *car->Find("Model/Vinyl")->GetComponent<MeshFilter>()->mesh;
    // Holds the indices of the rearmost and foremost vertex found on one door. Until found is set,
    // rear and front are only placeholders.
    struct Door {
        Vector3 outward;
        size_t rear = 0, front = 0;
        bool found = false;
    } doors[2] = {{Vector3(1, 0, 0)}, {Vector3(-1, 0, 0)}};
    for (Door& d : doors) {
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            // Keeps vertices whose normal points mostly outwards on this side and whose v lies
            // within 0.11 of the middle, that is 0.39 to 0.61.
            if (glm::dot(m.normals[i], d.outward) < 0.6f || std::abs(m.uv[i].y - 0.5f) > 0.11f) continue;
            // The nose is towards positive z. The first vertex that passes becomes both ends, and
            // later ones replace an end only when they lie further out.
            if (!d.found || m.vertices[i].z < m.vertices[d.rear].z) d.rear = i;
            if (!d.found || m.vertices[i].z > m.vertices[d.front].z) d.front = i;
            d.found = true;
        }
        ASSERT_TRUE(d.found);
        for (size_t i : {d.rear, d.front})
            EXPECT_LT(std::abs(m.vertices[i].z), def.Design().wheelBase * 0.5f) << "on the door, between the wheels";
        // The sign of du depends on which way u runs along the door, so only its size is checked.
        const float du = m.uv[d.front].x - m.uv[d.rear].x;
        EXPECT_GT(std::abs(du), 0.8f) << "a door spans the whole picture";
    }
    int lettering = 0, directional = 0;
    // The numbers are the style arguments for MirroredOnLeft and also index pictures below, so
    // both arrays must stay in the same order.
    const std::pair<int, const std::vector<std::shared_ptr<Texture>>*> lists[] = {
        {0, &vw->CarVinyls.Simple}, {1, &vw->CarVinyls.Colorful}, {2, &vw->CarVinyls.Camaflog}};
    const std::vector<int>* pictures[] = {&def.look.simpleDecals, &def.look.colorfulDecals, &def.look.camouflageDecals};
    for (auto [style, list] : lists)
        for (size_t k = 0; k < list->size(); ++k) {
            // Entry k of the texture list was made from entry k of the catalogue's list, which
            // gives the picture number the content data is asked about.
            const int picture = (*pictures[style])[k];
            const Texture& t = *(*list)[k];
            const bool mirrored = defs.MirroredOnLeft(style, picture);
            (mirrored ? directional : lettering)++;
            for (const Door& d : doors) {
                // Just inside each end, where a picture's edge is not in doubt.
                const float ur = m.uv[d.rear].x, uf = m.uv[d.front].x;
                // Both samples sit 5 percent inside the door. If u runs from 0 at the rear to -1
                // at the front, they are -0.05 and -0.95. Mirror turns these into 0.05 and 0.95,
                // so the picture still runs to the nose; plain repeat turns them into 0.95 and
                // 0.05, which reverses it.
                const float rear = PicturePlace(ur + (uf - ur) * 0.05f, t.wrap);
                const float front = PicturePlace(uf - (uf - ur) * 0.05f, t.wrap);
                // The viewer's right on this door: towards the nose on the right door.
                const Vector3 right = glm::cross(Vector3(0, 1, 0), -d.outward);
                // For the door facing +x the cross product is (0, 0, 1), so the viewer's right is
                // the nose; for the door facing -x it is (0, 0, -1), the tail.
                const bool rightIsFront = right.z > 0;
                if (mirrored) {
                    EXPECT_GT(front, rear) << t.name << " on the door facing x " << d.outward.x
                                           << ": the picture's front (u = 1) at the nose";
                } else {
                    // Lettering reads correctly when u grows towards the viewer's right, so u must
                    // grow towards the nose on one door and towards the tail on the other.
                    EXPECT_EQ(front > rear, rightIsFront) << t.name << " on the door facing x " << d.outward.x
                                                          << ": lettering reads left to right";
                }
            }
        }
    // These two counts make sure that both branches above really ran; a car without one kind of
    // decal would otherwise pass unchecked.
    EXPECT_GT(lettering, 0) << "this car offers lettering";
    EXPECT_GT(directional, 0);
}

TEST_F(CarAppearanceTest, ADeliveredRecordLeavesTheCarAsDelivered) {
    // The texture, wheel mesh and glow state are taken before Apply, since they are compared with
    // what the car shows afterwards.
    Texture* bodyTex = Mat("_Body")->GetTexture("_MainTex");
    std::shared_ptr<Mesh> wheel = WheelMesh("FL")->mesh;
    const bool glowOn = car->Find("Model/Underglow")->activeSelf();
    Apply(Delivered());
    EXPECT_EQ(Mat("_Body")->color, def.color);
    EXPECT_EQ(Mat("_Hood")->color, def.color);
    EXPECT_EQ(Mat("_Caliper")->color, def.caliperColor);
    EXPECT_EQ(Mat("_Body")->GetTexture("_MainTex"), bodyTex);
    EXPECT_EQ(Mat("_Body")->GetFloat("_Metallic"), 0.0f);
    // Alpha 0 keeps the vinyl layer invisible while no vinyl is recorded.
    EXPECT_EQ(Mat("_vinyl")->color.a, 0.0f);
    EXPECT_EQ(WheelMesh("FL")->mesh, wheel);
    EXPECT_EQ(car->Find("Model/Underglow")->activeSelf(), glowOn);
    auto* vc = car->GetComponent<VehicleController>();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(vc->wheel(i).camber, 0.0f);
        EXPECT_FLOAT_EQ(vc->wheel(i).suspensionDistance, 0.1f);
    }
}

TEST_F(CarAppearanceTest, ColoursVinylGlowWheelsAndStanceShowAsRecorded) {
    CarsData r = Delivered();
    r.FullBody = kRed;
    r.Hood = kBlue;
    r.Roof = kGreen;
    r.Rim = kBlue;
    r.Calliper = kGreen;
    r.WindowTint = Color(0.2f, 0.2f, 0.2f, 0.8f);
    // Two vinyl kinds: the simple one wins.
    r.SimpleVinyl = r.CamaflogVinyl = true;
    // The two vinyls differ in index and colour, so the checks on _vinyl tell which one was used
    // by its picture as well as its tint.
    r.SimpleIndex = 4;
    r.SimpleVinylColor = kGreen;
    r.CamaflogIndex = 1;
    r.CamaflogVinylColor = kRed;
    r.LEDBool = true;
    r.LED = kBlue;
    r.WheelModel = true;
    r.wheelModelIndex = 3;
    r.wheelSizeIndex = 0;
    r.ChamberVal = -4.5f;
    r.SuspensionVal = 0.25f;
    Apply(r);

    EXPECT_EQ(Mat("_Body")->color, kRed);
    EXPECT_EQ(Mat("_Hood")->color, kBlue);
    EXPECT_EQ(Mat("_Roof")->color, kGreen);
    EXPECT_EQ(Mat("_Caliper")->color, kGreen);
    EXPECT_EQ(Mat("_Glass")->color, r.WindowTint);
    EXPECT_EQ(Mat("_vinyl")->color, kGreen);
    EXPECT_EQ(Mat("_vinyl")->GetTextureShared("_MainTex"), PT::Decal(PT::DecalStyle::Plain, def.look.simpleDecals[4]));
    EXPECT_TRUE(car->Find("Model/Underglow")->activeSelf());
    // The glow colour is carried by the material slot named _Shadow.
    EXPECT_EQ(Mat("_Shadow")->color, kBlue);
    auto* ww = car->GetComponent<WheelsWork>();
    const WheelModelsWithSizes& m3 = ww->wheels[0].Wheelvariations[3];
    // All four wheels are compared with the mesh listed for wheels[0], so the four lists must
    // share one mesh per model and size.
    for (const char* pivot : {"FR", "FL", "RR", "RL"}) EXPECT_EQ(WheelMesh(pivot)->mesh, m3.WheelSizes[0]) << pivot;
    EXPECT_NE(m3.WheelSizes[0], m3.WheelSizes[2]);
    EXPECT_EQ(Mat("_Wheels")->GetTextureShared("_MainTex"), m3.wheelTex);
    EXPECT_EQ(Mat("_Wheels")->GetTextureShared("_BumpMap"), m3.NormalMaps);
    EXPECT_EQ(Mat("_Wheels")->color, kBlue) << "the rim colour stays under the new rim picture";
    auto* vc = car->GetComponent<VehicleController>();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(vc->wheel(i).camber, -4.5f);
        EXPECT_FLOAT_EQ(vc->wheel(i).suspensionDistance, 0.25f);
    }

    // Flags off again: nothing is undone, the light is neither on nor off'd.
    CarsData plain = Delivered();
    // Red differs from the blue applied before, so the check on _Wheels proves that the second
    // Apply painted the rim although WheelModel is off.
    plain.Rim = kRed;
    Apply(plain);
    // A record with LEDBool off does not switch the glow off; it stays on from the first Apply.
    // The vinyl colour and the wheel mesh persist in the same way.
    EXPECT_TRUE(car->Find("Model/Underglow")->activeSelf());
    EXPECT_EQ(Mat("_vinyl")->color, kGreen);
    EXPECT_EQ(WheelMesh("FL")->mesh, m3.WheelSizes[0]);
    EXPECT_EQ(Mat("_Wheels")->color, kRed) << "the rim colour applies without a bought wheel";
}

TEST_F(CarAppearanceTest, MetalFollowsItsPriority) {
    auto* ww = car->GetComponent<WheelsWork>();
    // The first three flags are the finishes the record asks for, the next three the slots that
    // must end up metallic. In the second row the roof asks for metal but stays plain, because the
    // hood comes first.
    struct Case {
        bool full, hood, roof;
        bool bodyMetal, hoodMetal, roofMetal;
        int texture;  // the index whose picture the metal slots show
    } cases[] = {
        {true, true, true, true, true, true, 2},      // full body: hood and roof take its picture
        {false, true, true, false, true, false, 5},   // hood before roof
        {false, false, true, false, false, true, 7},  // roof alone
    };
    for (const Case& c : cases) {
        // Each case needs a new car, because Apply does not undo what an earlier record set. The
        // new car has its own WheelsWork, so ww is fetched again.
        SetUp();
        ww = car->GetComponent<WheelsWork>();
        CarsData r = Delivered();
        r.FullBody = kRed;
        r.MetalBoolFullBody = c.full;
        r.MetalBoolHood = c.hood;
        r.MetalBoolRoof = c.roof;
        // All three indices are set in every case and only the flags change. With the full body
        // flag on, hood and roof must show picture 2 rather than their own 5 and 7.
        r.MetalFullBody = 2;
        r.MetalHood = 5;
        r.MetalRoof = 7;
        Apply(r);
        const std::pair<const char*, bool> slots[] = {{"_Body", c.bodyMetal}, {"_Hood", c.hoodMetal}, {"_Roof", c.roofMetal}};
        for (const auto& [slot, metal] : slots) {
            Material* m = Mat(slot);
            EXPECT_EQ(m->GetFloat("_Metallic"), metal ? 1.0f : 0.0f) << slot << " case " << c.texture;
            if (metal) {
                EXPECT_EQ(m->GetTextureShared("_MainTex"), ww->MetalTextures[static_cast<size_t>(c.texture)]) << slot;
                // The body was recorded as red, so finding kBase here shows that the metallic tint
                // replaces the paint.
                EXPECT_EQ(m->color, kBase) << slot;
            } else {
                EXPECT_EQ(m->GetTextureShared("_MainTex"), ww->MainTexture) << slot;
            }
        }
        TearDown();
    }
}

TEST_F(CarAppearanceTest, AnIndexOutsideItsListIsNamedAndSkipped) {
    // The capture has to exist before Apply runs, or the messages checked at the end would be
    // missed.
    LogCapture log;
    CarsData r = Delivered();
    r.FullBody = kRed;
    r.WheelModel = true;
    // With four models the valid indices are 0 to 3, so 4 is the first one outside.
    r.wheelModelIndex = 4;
    r.MetalBoolFullBody = true;
    r.MetalFullBody = 99;
    std::shared_ptr<Mesh> wheel = WheelMesh("FL")->mesh;
    Apply(r);
    EXPECT_EQ(WheelMesh("FL")->mesh, wheel);
    EXPECT_EQ(Mat("_Body")->color, kRed) << "the paint still applies";
    // A skipped finish must not leave the slot half changed: the body keeps its red paint and does
    // not turn metallic.
    EXPECT_EQ(Mat("_Body")->GetFloat("_Metallic"), 0.0f);
    EXPECT_TRUE(log.Contains("wheel model 4 is outside its list of 4"));
    EXPECT_TRUE(log.Contains("metallic finish 99 is outside its list of 8"));
}

class SpawnedCarLook : public GamePlayTest {};

TEST_F(SpawnedCarLook, TheSpawnedCarShowsItsRecord) {
    CarsData r;
    r.FullBody = kBlue;
    r.Rim = kGreen;
    r.WheelModel = true;
    r.wheelModelIndex = 2;
    r.wheelSizeIndex = 3;
    r.ChamberVal = -3;
    r.SuspensionVal = 0.2f;
    r.MetalBoolHood = true;
    r.MetalHood = 1;
    // Every car gets a default record and only car 4 the prepared one, so the look must come from
    // the current player's entry. This has to happen before Open, which brings up the scene with
    // the spawned car.
    save().CarData.assign(SaveData::kCarCount, CarsData{});
    save().CarData[4] = r;
    gm().CurrentPlayer = 4;
    Open();
    GameObject* car = scene->FindPath("PlayerCar_4");
    ASSERT_TRUE(car && car->activeInHierarchy());
    const std::string prefix = CarModelPrefix(CarCatalog::Instance().Find(4)->type);
    for (MeshRenderer* mr : car->GetComponentsInChildren<MeshRenderer>())
        for (Material* m : mr->materials()) {
            if (m->name == prefix + "_Body") {
                EXPECT_EQ(m->color, kBlue);
            }
            if (m->name == prefix + "_Wheels") {
                EXPECT_EQ(m->color, kGreen);
            }
            // The metallic tint is the garage's, so a finish looks the same in both places.
            if (m->name == prefix + "_Hood") {
                EXPECT_EQ(m->GetFloat("_Metallic"), 1.0f);
                // Here the tint comes from the shell configuration, not from kBase, because the
                // game scene calls the rule itself.
                EXPECT_EQ(m->color, LoadShellConfig().garage.MetallicBase);
            }
        }
    // Variation 2 and size 3 are the record's wheelModelIndex and wheelSizeIndex.
    const auto& model = car->GetComponent<WheelsWork>()->wheels[1].Wheelvariations[2];
    EXPECT_EQ(car->Find("Wheels/FL/Wheel")->GetComponent<MeshFilter>()->mesh, model.WheelSizes[3]);
    // Camber is sampled on the last wheel and suspension on the first, so a value that reached
    // only one end of the car's wheel list would be noticed.
    EXPECT_FLOAT_EQ(car->GetComponent<VehicleController>()->wheel(3).camber, -3.0f);
    EXPECT_FLOAT_EQ(car->GetComponent<VehicleController>()->wheel(0).suspensionDistance, 0.2f);
}

}  // namespace
