// The garage's workshops played by the real binary: one purchase in each of
// the seven, then a second run that loads "SavedGame.json" and finds every
// purchase in the record and on the garage car.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Helpers.h"

namespace {

namespace fs = std::filesystem;

class WorkshopScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeTempDir("wsscript");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }
    int Run(const std::string& name, const std::string& text, std::string& transcript) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return testsupport::RunTarmac(dir + "/data", "--headless --script '" + path + "'", transcript);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir;
};

TEST_F(WorkshopScenario, OnePurchaseInEachWorkshopIsInTheFileAndOnTheCar) {
    const std::string buy = "scene PlayerSelection\nframes 1\nset SaveData.Coins 13900\npress **/CustomizeBtn\n" +
                            Read(TARMAC_TEST_DATA_DIR "/workshops/buy_one_in_each_workshop.tarmac");
    std::string transcript;
    ASSERT_EQ(Run("buy.tarmac", buy, transcript), 0) << transcript;
    const std::string file = Read(dir + "/data/SavedGame.json");
    EXPECT_NE(file.find("\"Coins\": 0"), std::string::npos) << file;
    // A new run loads the file: the record and the garage's car show it.
    const std::string check = R"(scene PlayerSelection
frames 1
expect SaveData.Coins == 0
expect SaveData.CarData[0].FullBody.b == 0.9
expect SaveData.CarData[0].MetalBoolHood == true
expect SaveData.CarData[0].MetalHood == 2
expect SaveData.CarData[0].CamaflogVinyl == true
expect SaveData.CarData[0].CamaflogIndex == 1
expect SaveData.CarData[0].CamaflogVinylColor.a == 255
expect SaveData.CarData[0].LEDBool == true
expect SaveData.CarData[0].WindowTint.a == 0.8
expect SaveData.CarData[0].WheelModel == true
expect SaveData.CarData[0].wheelModelIndex == 1
expect SaveData.CarData[0].wheelSizeIndex == 3
expect SaveData.CarData[0].ChamberVal == -5
expect SaveData.CarData[0].SuspensionVal == 0.06
expect active **/PlayerCar_0/Vehicle/Model/Underglow
)";
    transcript.clear();
    EXPECT_EQ(Run("check.tarmac", check, transcript), 0) << transcript;
}

}  // namespace
