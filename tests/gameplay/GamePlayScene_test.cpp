// The gameplay scene as built from assets/: what it holds, how it reads its
// configuration, and the scenario words it adds.
#include <gtest/gtest.h>

#include "gameplay/GamePlayFixture.h"
#include "scenes/GamePlayConfig.h"

namespace {

class GamePlaySceneBuild : public GamePlayTest {};

TEST_F(GamePlaySceneBuild, HoldsEveryLevelSpawnPointAndCarAndStartsInFreePlay) {
    Open();
    ASSERT_EQ(gc->Levels.size(), 17u);
    ASSERT_EQ(gp->spawnPoint.size(), 17u);
    ASSERT_EQ(gp->PlayerCars.size(), 10u);
    for (int n = 1; n <= 17; ++n) {
        EXPECT_NE(Find("SpawnPoints/Spawn_" + std::to_string(n)), nullptr) << n;
        EXPECT_FALSE(Active("Levels/Level_" + std::to_string(n))) << n;
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Active("PlayerCar_" + std::to_string(i)), i == 0) << i;
    EXPECT_EQ(gp->player, Find("PlayerCar_0"));
    EXPECT_EQ(gp->player->tag, "Player");
    EXPECT_TRUE(Active("Canvas/dialogStart"));
    EXPECT_FALSE(Active("TrafficSpawner"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_NE(Find("SFXController/FX_AudioSource"), nullptr);
    EXPECT_EQ(log.Count("", LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].message);
}

}  // namespace
