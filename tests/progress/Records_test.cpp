// The records file: what a win keeps, and every damaged start it can meet,
// none of which may touch the progress file.
#include "ProgressFixture.h"
#include "progress/Records.h"

namespace {

// Puts the Records singleton through wins, damaged files and a folder at the file's name, and
// checks memory and disk after each. The path is asked for only once the base fixture's SetUp has
// run. ResetForTesting followed by Load stands for a restart of the game: the first forgets what
// is in memory, so whatever Find returns afterwards was read from disk. The damage test also keeps
// a snapshot of the progress file to show that handling the records leaves it alone.
class RecordsTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        Records::Instance().ResetForTesting();
        records = Records::GetPath();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, while the base fixture is still in place; the
        // singleton outlives the test and would carry its records into the next one.
        Records::Instance().ResetForTesting();
        ProgressTest::TearDown();
    }
    static Records& R() { return Records::Instance(); }
    std::string records;
};

TEST_F(RecordsTest, AWinKeepsOnlyWhatBeatsTheRecordAndItSurvivesARestart) {
    struct Run {
        float seconds, drift, jump;
        bool first, record;
        float bestTime, bestDrift, bestJump;
    };
    // The order of the rows matters: all go to level 1, and each is judged against the best of
    // those before it. In the second, 55 s leaves 50 standing and jump 0 leaves 5, but drift 12
    // beats 10.
    const Run runs[] = {
        {50.0f, 10, 5, true, false, 50.0f, 10, 5},
        {55.0f, 12, 0, false, true, 50.0f, 12, 5},   // slower, but more drift: a record all the same
        {48.25f, 0, 0, false, true, 48.25f, 12, 5},  // faster
        {48.25f, 0, 0, false, false, 48.25f, 12, 5}, // equal to the millisecond is no new record
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.seconds);
        const Records::Outcome o = R().Submit(1, run.seconds, run.drift, run.jump, 2);
        EXPECT_EQ(o.first, run.first);
        // The first win has nothing to beat, so its row expects first without newRecord().
        EXPECT_EQ(o.newRecord(), run.record);
        const LevelRecord* r = R().Find(1);
        ASSERT_TRUE(r);
        EXPECT_FLOAT_EQ(r->bestTime, run.bestTime);
        EXPECT_FLOAT_EQ(r->bestDrift, run.bestDrift);
        EXPECT_FLOAT_EQ(r->bestJump, run.bestJump);
    }
    R().ResetForTesting();
    R().Load();
    ASSERT_TRUE(R().Find(1));
    EXPECT_FLOAT_EQ(R().Find(1)->bestTime, 48.25f);
    EXPECT_EQ(R().Find(1)->car, 2);
    EXPECT_EQ(R().Find(1)->date, Records::Today());
    EXPECT_FALSE(FileUtil::Exists(path)) << "records never write the progress file";
}

TEST_F(RecordsTest, ADamagedFileIsKeptAsideAndNeverTouchesProgress) {
    R().Submit(3, 61.5f, 0, 0, 0);
    const std::string good = Slurp(records);
    std::string wrongDigest = good;
    // The replacement has the same length and keeps the JSON well formed, so only the digest can
    // give the change away.
    wrongDigest.replace(wrongDigest.find("61.5"), 4, "31.5");
    struct Case {
        const char* name;
        std::string text;
        bool withBackup;
        float expected;  // 0: no records
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), false, 0},
        {"bad digest", wrongDigest, false, 0},
        {"not json", "\x01\x02 garbage", false, 0},
        {"newer version", "{\"version\": 99, \"digest\": \"\", \"levels\": []}", false, 0},
        {"truncated, good backup", good.substr(0, 20), true, 61.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the folder drops the copies kept by the case before, so exactly one kept copy
        // can be expected below.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SaveData::Instance = std::make_unique<SaveData>(Customised());
        Varn_SaveLoad::SaveProgress();
        const std::string progress = Slurp(path);
        Spit(records, c.text);
        if (c.withBackup) Spit(records + ".bak", good);
        // Level 3 is still in memory from the Submit at the top; without this reset Find(3) could
        // succeed with nothing read from the file.
        R().ResetForTesting();
        R().Load();
        const LevelRecord* r = R().Find(3);
        // A missing record counts as 0, which is how the table spells "no records".
        EXPECT_FLOAT_EQ(r ? r->bestTime : 0.0f, c.expected);
        EXPECT_EQ(FileUtil::KeptCopies(records).size(), 1u) << "the damaged file is kept aside";
        EXPECT_EQ(Slurp(FileUtil::KeptCopies(records)[0]), c.text);
        EXPECT_EQ(Slurp(path), progress) << "progress untouched";
        EXPECT_EQ(SaveData::Instance->Coins, Customised().Coins);
        // The next win is saved and read back.
        R().Submit(4, 30, 0, 0, 0);
        R().ResetForTesting();
        R().Load();
        EXPECT_TRUE(R().Find(4));
    }
}

TEST_F(RecordsTest, SomethingUnreadableAtTheNameIsLeftAlone) {
    std::string logged;
    // The sink writes into a local string by reference, so it has to be removed before this test
    // returns.
    const int sink = Log::AddSink([&](LogLevel, const std::string& m) { logged += m + "\n"; });
    std::filesystem::create_directories(records);  // a folder where the file goes
    R().Load();
    EXPECT_TRUE(R().all().empty());
    R().Submit(1, 40, 0, 0, 0);
    // Submit had a record to save; the folder still being there shows that it was neither replaced
    // nor moved aside.
    EXPECT_TRUE(std::filesystem::is_directory(records));
    Log::RemoveSink(sink);
    EXPECT_NE(logged.find("cannot read the records file " + records), std::string::npos) << logged;
}

}  // namespace
