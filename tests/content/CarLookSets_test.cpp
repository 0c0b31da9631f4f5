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

Json Shipped() {
    std::string text;
    EXPECT_TRUE(FileUtil::ReadFile(Paths::AssetPath("cars.json"), text, nullptr));
    return Json::parse(text);
}

bool Names(const std::vector<std::string>& errors, const std::string& what) {
    for (const std::string& e : errors)
        if (e.find(what) != std::string::npos) return true;
    return false;
}

TEST(CarLookSets, ShippedCarsOfferEightOfEachListAndFourWheelsInFourSizes) {
    const CarCatalog c = CarCatalog::Load(Paths::AssetPath("cars.json"));
    ASSERT_TRUE(c.errors.empty()) << c.errors[0];
    for (const CarDef& car : c.cars) {
        EXPECT_TRUE(car.Sellable()) << car.name;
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
        // A cabin over the whole nose leaves no hood to paint.
        {7, [](Json& c) {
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
        EXPECT_FALSE(car->Sellable()) << k.named;
        EXPECT_EQ(car->look.metallics.size(), 8u) << "the built-in sets stand in";
        EXPECT_TRUE(c.Find(0)->Sellable());
    }
}

}  // namespace
