// The cars' look sets in cars.json: lists long enough for every index the
// workshops can reach, pictures that exist, every painted slot on the model.
// A bad look is named and its car kept (shown locked), not left out.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "content/CarCatalog.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Paths.h"

namespace {
using Json = nlohmann::ordered_json;

// Reads the shipped cars.json afresh on every call, so one case's damage never reaches the next.
// EXPECT is used because ASSERT returns without a value and cannot stand in a function returning
// Json; an unreadable file then ends in a parse exception on the empty text.
Json Shipped() {
    std::string text;
    EXPECT_TRUE(FileUtil::ReadFile(Paths::AssetPath("cars.json"), text, nullptr));
    return Json::parse(text);
}

// True when at least one error contains the text; other errors may be present too.
bool Names(const std::vector<std::string>& errors, const std::string& what) {
    for (const std::string& e : errors)
        if (e.find(what) != std::string::npos) return true;
    return false;
}

TEST(CarLookSets, ShippedCarsOfferEightOfEachListAndFourWheelsInFourSizes) {
    const CarCatalog c = CarCatalog::Load(Paths::AssetPath("cars.json"));
    // errors[0] is evaluated only when the assertion fails, and then the list is not empty.
    ASSERT_TRUE(c.errors.empty()) << c.errors[0];
    for (const CarDef& car : c.cars) {
        EXPECT_TRUE(car.Sellable()) << car.name;
        // The picture lists may be longer than eight, but wheel models and sizes must be exactly
        // four, as the wheel workshop's last index is 3.
        EXPECT_GE(car.look.simpleDecals.size(), 8u);
        EXPECT_GE(car.look.colorfulDecals.size(), 8u);
        EXPECT_GE(car.look.camouflageDecals.size(), 8u);
        EXPECT_GE(car.look.metallics.size(), 8u);
        EXPECT_EQ(car.look.wheelModels.size(), 4u);
        EXPECT_EQ(car.look.wheelSizes.size(), 4u);
        EXPECT_EQ(car.rim, car.look.wheelModels[0]) << "wheel model 0 is the delivered rim";
        // Cars sold for videos need at least one.
        if (car.unlock.videos != 0) {
            EXPECT_GE(car.unlock.videos, 1);
        }
    }
}

TEST(CarLookSets, ABadLookIsNamedAndItsCarKeptWithTheBuiltInSets) {
    // Each case damages one car in a different way and gives the text its error must contain:
    // three metallics against a minimum of 8, a camouflage entry of 12 outside 0 to 9, five wheel
    // models where exactly 4 are wanted.
    struct Case {
        int car;
        std::function<void(Json&)> damage;
        const char* named;
    } cases[] = {
        {2, [](Json& c) { c["look"]["metallics"] = Json::array({0, 1, 2}); },
         "cars[2].look.metallics: needs at least 8 entries, found 3"},
        {3, [](Json& c) { c["look"]["decals"]["camouflage"][5] = 12; }, "cars[3].look.decals.camouflage[5]: must be between 0 and 9"},
        {4, [](Json& c) { c["look"]["wheelModels"] = Json::array({0, 1, 2, 3, 0}); },
         "cars[4].look.wheelModels: needs exactly 4 entries, found 5"},
        {5, [](Json& c) { c["look"]["wheelSizes"][1] = "big"; }, "cars[5].look.wheelSizes[1]: must be a number"},
        {6, [](Json& c) { c.erase("look"); }, "cars[6].look: is missing"},
        // A box body whose cabin covers the whole nose leaves no hood to paint.
        {7, [](Json& c) {
             c["model"].erase("body");
             c["model"]["cabinLength"] = 0.8;
             c["model"]["cabinOffset"] = 0.1;
         },
         "cars[7].model: the model has no \"MuscleCar_Hood\" material"},
    };
    for (const Case& k : cases) {
        Json doc = Shipped();
        k.damage(doc["cars"][static_cast<size_t>(k.car)]);
        const CarCatalog c = CarCatalog::Parse(doc.dump(), "cars.json");
        EXPECT_TRUE(Names(c.errors, k.named)) << k.named << "\nfirst error: " << (c.errors.empty() ? "" : c.errors[0]);
        ASSERT_EQ(c.cars.size(), 10u) << k.named;
        const CarDef* car = c.Find(k.car);
        ASSERT_NE(car, nullptr);
        // A bad look locks the car, unlike a bad body shape in the next test.
        EXPECT_FALSE(car->Sellable()) << k.named;
        EXPECT_EQ(car->look.metallics.size(), 8u) << "the built-in sets stand in";
        // Car 0 is damaged in no case, and shows that the fault stays with the one car.
        EXPECT_TRUE(c.Find(0)->Sellable());
    }
}

TEST(CarLookSets, ABadBodyShapeIsNamedAndItsCarKeptWithTheBoxBody) {
    // These lambdas receive the body object alone. An exhausts value of 3 lies between 0 and 4 and
    // is still refused, since just 0, 1, 2 and 4 are allowed.
    struct Case {
        int car;
        std::function<void(Json&)> damage;
        const char* named;
    } cases[] = {
        {1, [](Json& b) { b["top"][2][0] = 0.01; }, "cars[1].model.body.top: points must run from the tail"},
        {2, [](Json& b) { b["sill"][1] = Json::array({0.5}); }, "cars[2].model.body.sill[1]: must be [along, value]"},
        {3, [](Json& b) { b["width"][0][0] = -0.2; }, "cars[3].model.body.width[0]: along must be between 0 (tail) and 1"},
        {4, [](Json& b) { b["cabin"]["roofFront"] = 0.1; }, "cars[4].model.body.cabin: rear, roofRear, roofFront and front"},
        {5, [](Json& b) { b["wing"] = "huge"; }, "cars[5].model.body.wing"},
        {6, [](Json& b) { b.erase("hoodFront"); }, "cars[6].model.body.hoodFront: is missing"},
        {7, [](Json& b) { b["cabin"]["height"] = 0.5; }, "cars[7].model.body.cabin.height: the roof must stand above"},
        {8, [](Json& b) { b["exhausts"] = 3; }, "cars[8].model.body.exhausts: must be 0, 1, 2 or 4"},
    };
    for (const Case& k : cases) {
        Json doc = Shipped();
        k.damage(doc["cars"][static_cast<size_t>(k.car)]["model"]["body"]);
        const CarCatalog c = CarCatalog::Parse(doc.dump(), "cars.json");
        EXPECT_TRUE(Names(c.errors, k.named)) << k.named << "\nfirst error: " << (c.errors.empty() ? "" : c.errors[0]);
        // Exactly one error: the box body that steps in must not bring follow-up complaints, such
        // as a missing paint slot.
        EXPECT_EQ(c.errors.size(), 1u) << k.named;
        ASSERT_EQ(c.cars.size(), 10u) << k.named;
        const CarDef* car = c.Find(k.car);
        ASSERT_NE(car, nullptr);
        // Kept, sold as usual, with the box body standing in; the others keep theirs.
        EXPECT_TRUE(car->Sellable()) << k.named;
        // lofted tells the two body kinds apart: false here for the replacement box, true for car
        // 0 with its own shape.
        EXPECT_FALSE(car->design.lofted) << k.named;
        EXPECT_TRUE(CarModelMissingSlots(car->ModelParams()).empty()) << k.named;
        EXPECT_TRUE(c.Find(0)->design.lofted);
    }
}

}  // namespace
