// The ghost file: a run survives encoding to the centimetre; a damaged or
// stale file is set aside with a log line, kept, and never replayed, and
// neither the progress nor the records are touched.
#include "ProgressFixture.h"

#include <array>
#include <cmath>
#include <iostream>

#include "content/LevelDefs.h"
#include "progress/GhostFile.h"

namespace {

class GhostFileTest : public ProgressTest {
protected:
    static LevelDef Level() {
        LevelDef l;
        l.Level = 4;
        l.route = {GateDef{Vector3(0, 0, 80), 0}, GateDef{Vector3(-120, 0, 160), 0}};
        return l;
    }
    static GhostRun Run(const LevelDef& l) {
        GhostRun r;
        r.level = l.Level;
        r.car = 3;
        r.paint = Color(0.2f, 0.4f, 0.6f, 1);
        r.route = GhostFile::RouteFingerprint(l);
        r.seconds = 30;
        for (int k = 0; k <= 600; ++k) {
            const float t = static_cast<float>(k) / GhostRun::kRate;
            r.poses.push_back({Vector3(40 * std::sin(t * 0.2f), 0.3f + 0.1f * t, 25 * t),
                               glm::angleAxis(t * 0.3f, Vector3(0, 1, 0))});
        }
        return r;
    }
};

TEST_F(GhostFileTest, ARunReadsBackToTheCentimetreAndBetweenItsPoses) {
    const LevelDef l = Level();
    const GhostRun run = Run(l);
    GhostRun back;
    std::string why;
    ASSERT_TRUE(GhostFile::Decode(GhostFile::Encode(run), back, why)) << why;
    EXPECT_EQ(back.level, 4);
    EXPECT_EQ(back.car, 3);
    EXPECT_EQ(back.route, run.route);
    ASSERT_EQ(back.poses.size(), run.poses.size());
    for (size_t k = 0; k < run.poses.size(); ++k) {
        EXPECT_LT(glm::length(back.poses[k].position - run.poses[k].position), 0.01f);
        EXPECT_GT(std::abs(glm::dot(back.poses[k].rotation, run.poses[k].rotation)), 0.9999f);
    }
    const GhostPose mid = back.At(0.025f);  // halfway between poses 0 and 1
    EXPECT_NEAR(mid.position.z, 25 * 0.025f, 0.01f);
    EXPECT_EQ(back.At(1e6f).position, back.poses.back().position);
}

TEST(GhostRunTime, TheTimeARunCameNearestAPlaceOnItsStretchPastAnEarlierOne) {
    // Out along z at 10 m/s for 10 s and back the same way: each place twice.
    GhostRun r;
    for (int k = 0; k <= 400; ++k) {
        const float t = static_cast<float>(k) / GhostRun::kRate;
        r.poses.push_back({Vector3(0.5f, 0, 10 * (t <= 10 ? t : 20 - t)), Quaternion(1, 0, 0, 0)});
    }
    struct Case {
        Vector3 where;
        float from, expected;
    } cases[] = {
        {{0, 0, 50}, 0, 5.0f},      // on the way out
        {{0, 0, 50}, 6, 15.0f},     // past it: on the way back
        {{3, 0, 50.25f}, 0, 5.025f},  // between two poses, off to the side
        {{0, 0, 140}, 0, -1},       // beyond the turn, out of reach
    };
    for (const Case& c : cases)
        EXPECT_NEAR(r.TimeNearest(c.where, c.from, 30), c.expected, 1e-3f) << c.where.z << " from " << c.from;
}

TEST_F(GhostFileTest, ADamagedOrStaleGhostIsSetAsideAndNothingElseIsTouched) {
    const LevelDef l = Level();
    const std::string good = GhostFile::Encode(Run(l));
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    LevelDef moved = l;
    moved.route[1].at.x += 5;  // a content update moved a gate
    struct Case {
        const char* name;
        std::string bytes;
        const LevelDef* level;
        const char* logged;
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 3), &l, "checksum"},
        {"a flipped bit", flipped, &l, "checksum does not match"},
        {"not a ghost", "{\"levels\": []}", &l, "not a ghost file"},
        {"stale route", good, &moved, "route fingerprint no longer matches"},
    };
    SaveData::Instance = std::make_unique<SaveData>(Customised());
    Varn_SaveLoad::SaveProgress();
    const std::string progress = Slurp(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string logged;
        const int sink = Log::AddSink([&](LogLevel, const std::string& m) { logged += m + "\n"; });
        const std::string file = GhostFile::PlayerPath(4);
        Spit(file, c.bytes);
        GhostRun out;
        EXPECT_FALSE(GhostFile::Load(file, *c.level, out, true));
        Log::RemoveSink(sink);
        EXPECT_TRUE(out.empty());
        EXPECT_NE(logged.find("set aside"), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        EXPECT_FALSE(FileUtil::Exists(file)) << "the name is free for the next best run";
        ASSERT_FALSE(FileUtil::KeptCopies(file).empty());
        EXPECT_EQ(Slurp(FileUtil::KeptCopies(file).back()), c.bytes);
        EXPECT_EQ(Slurp(path), progress);
        EXPECT_FALSE(FileUtil::Exists(dir + "/Records.json"));
    }
}

}  // namespace

// A replay is watched from close by at the frame rate: between the 20 Hz
// poses the car must keep its speed and turn as it drove, not go in straight
// lines that kink at every pose. A car on a 15 m circle at 20 m/s, seen at
// 60 frames a second: on the curve, turning steadily, and its velocity
// changing from frame to frame about as the real car's does (v²/r / 60 =
// 0.44 m/s), where the straight lines jump by three times that at each pose.
TEST_F(GhostFileTest, TheSmoothPathKeepsTheCarsSpeedAndTurnBetweenPoses) {
    constexpr float r = 15, v = 20, w = v / r;
    GhostRun run;
    run.seconds = 4.02f;  // the line crossed just after the last pose
    for (int k = 0; k <= 80; ++k) {
        const float t = static_cast<float>(k) / GhostRun::kRate;
        run.poses.push_back({Vector3(r * std::sin(w * t), 0, r * std::cos(w * t)), glm::angleAxis(w * t + 1.5708f, Vector3(0, 1, 0))});
    }
    auto judder = [&](auto pose) {
        float worstOff = 0, worstKick = 0, worstTurnKick = 0;
        Vector3 lastP = pose(0.0f).position, lastV(0);
        float lastYaw = 0, lastRate = 0;
        {
            const Vector3 ahead = pose(0.0f).rotation * Vector3(0, 0, 1);
            lastYaw = std::atan2(ahead.x, ahead.z);
        }
        for (int f = 1; f <= 234; ++f) {
            const float t = static_cast<float>(f) / 60;
            const GhostPose p = pose(t);
            const Vector3 truth(r * std::sin(w * t), 0, r * std::cos(w * t));
            worstOff = std::max(worstOff, glm::length(p.position - truth));
            const Vector3 vel = (p.position - lastP) * 60.0f;
            const Vector3 ahead = p.rotation * Vector3(0, 0, 1);
            const float yaw = std::atan2(ahead.x, ahead.z);
            const float rate = std::remainder(yaw - lastYaw, 6.2831853f) * 60;
            if (f > 2) {
                worstKick = std::max(worstKick, glm::length(vel - lastV));
                worstTurnKick = std::max(worstTurnKick, std::abs(rate - lastRate));
            }
            lastP = p.position;
            lastV = vel;
            lastYaw = yaw;
            lastRate = rate;
        }
        return std::array<float, 3>{worstOff, worstKick, worstTurnKick};
    };
    const auto smooth = judder([&](float t) { return run.Smooth(t); });
    const auto straight = judder([&](float t) { return run.At(t); });
    std::cout << "20 Hz poses at 60 fps, smooth / straight: off the curve " << smooth[0] << " / " << straight[0]
              << " m, velocity kick " << smooth[1] << " / " << straight[1] << " m/s, turn-rate kick " << smooth[2] << " / "
              << straight[2] << " rad/s\n";
    EXPECT_LT(smooth[0], 0.01f);
    EXPECT_LT(smooth[1], 0.7f);
    EXPECT_GT(straight[1], 1.2f) << "the straight lines' kink this test is about";
    EXPECT_LT(smooth[2], 0.01f) << "the turn kept as steady";
    // The end: past the last pose, on to where the line was crossed.
    const GhostPose end = run.Smooth(100);
    const Vector3 last = run.poses.back().position, before = run.poses[run.poses.size() - 2].position;
    EXPECT_LT(glm::length(end.position - (last + (last - before) * 0.4f)), 1e-3f);
}
