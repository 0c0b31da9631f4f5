// What a progress file may hold beyond what this build wrote: members of a
// newer or an older build, values no screen could have written, rejected
// files kept by their time, and the backup that a rejected file falls back
// to. One table; each case starts from an empty data folder.
#include <openssl/sha.h>

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>

#include "ProgressFixture.h"

namespace {

using ordered = nlohmann::ordered_json;
using Notice = Varn_SaveLoad::NoticeKind;

// Re-stamps a file as a build that wrote exactly this text would: the digest
// of the text with the digest emptied.
std::string Stamped(std::string text) {
    // The key includes the value's opening quote, so the offset after it is the first character of
    // the digest.
    const std::string key = "\"hashOfSaveData\": \"";
    size_t from = text.find(key) + key.size();
    // Only the characters up to the closing quote go, leaving an empty string in place. The offset
    // stays good for the insert below, because nothing before it moves.
    text.erase(from, text.find('"', from) - from);
    unsigned char md[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), md);
    static const char* hex = "0123456789abcdef";
    std::string digest;
    for (unsigned char b : md) {
        // High half first, in lower case: the byte 0x4f becomes "4f", and the 32 bytes become 64
        // characters.
        digest.push_back(hex[b >> 4]);
        digest.push_back(hex[b & 15]);
    }
    text.insert(from, digest);
    return text;
}

// Edits the text in place and fails the test if nothing matched. Otherwise a change in how the
// file is written would turn an edit into no edit, and its case would test the plain file.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    size_t at = 0;
    int n = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Goes on behind the inserted text. Some replacements contain the text they replace, such
        // as the Gems line with a new member after it, and searching from the same offset would
        // find it again without end.
        at += to.size();
        ++n;
    }
    ASSERT_GT(n, 0) << from;
}

}  // namespace

// Supplies the table's base text by way of the real save, so its layout and digest are the game's
// own. The file is removed and SaveData replaced afterwards, so that the customised record reaches
// a case only through the files it prepares.
class SaveEvolution : public ProgressTest {
protected:
    // The customised record as this build writes it.
    std::string CustomisedText() {
        *SaveData::Instance = Customised();
        Varn_SaveLoad::SaveProgress();
        std::string text = Slurp(path);
        std::filesystem::remove(path);
        SaveData::Instance = std::make_unique<SaveData>();
        return text;
    }
};

TEST_F(SaveEvolution, FormatsGenerationsRangesAndBackup) {
    // Seventeen levels give Level the range 1..18 that the warnings below name: 9999 becomes 18
    // and 0 becomes 1.
    Varn_SaveLoad::SetLevelCount(17);
    // Every index list of every car has ten entries here.
    Varn_SaveLoad::SetIndexLimits([](size_t, std::string_view) { return 10; });
    const std::string today = CustomisedText();
    // Picks the shared checks in the switch below: the main file was accepted, if need be with
    // repairs; the backup took its place; or neither could be used and a new game began.
    enum class Then { Loaded, Restored, Reset };
    struct Case {
        const char* what;
        std::function<void()> prepare;  // writes the folder's files
        Then then;
        int32_t coins;                   // in memory after the load
        std::vector<std::string> logs;   // warnings that must be written
        std::function<void()> check;     // anything more
    };
    // Makes a prepare step that edits the base text and writes it as the main file. The inner
    // lambda copies edit and stamp, since they are parameters of a call that is over by the time
    // the case runs. With stamp false the old digest stays and no longer fits the text.
    auto withMain = [&](std::function<void(std::string&)> edit, bool stamp = true) {
        return [&, edit, stamp] {
            // A copy for each case, so one case's edits never reach the next.
            std::string text = today;
            edit(text);
            Spit(path, stamp ? Stamped(text) : text);
        };
    };
    const std::vector<Case> cases = {
        {"a file of today's format, byte for byte", [&] { Spit(path, Slurp(TARMAC_TEST_DATA_DIR "/progress/SavedGame.json")); },
         Then::Loaded, 15420, {}, [&] {
             const std::string fixture = Slurp(TARMAC_TEST_DATA_DIR "/progress/SavedGame.json");
             EXPECT_EQ(fixture, today);  // what this build writes is unchanged
             Varn_SaveLoad::SaveProgress();
             EXPECT_EQ(Slurp(path), fixture);
         }},
        {"a newer build's extra members, top level and in a car",
         withMain([](std::string& t) {
             // The indentation and the comma are part of the match, so the new member lands at the
             // top level and the JSON stays valid. Its string holds a two-byte UTF-8 character, to
             // see that such text survives the round trip.
             ReplaceAll(t, "  \"Gems\": 35,\n", "  \"Gems\": 35,\n  \"Diamonds\": {\n    \"count\": 3,\n    \"seen\": [\n      true,\n      \"x\xc3\xa9\"\n    ]\n  },\n");
             // BestDrift closes a car's object, so it needs a comma before another member can
             // follow. Only cars with a drift of 0 match, which includes car 0, the one checked
             // below.
             ReplaceAll(t, "      \"BestDrift\": 0\n", "      \"BestDrift\": 0,\n      \"Spoiler\": -1.5e3\n");
         }),
         Then::Loaded, 15420, {}, [&] {
             // Written back, and read again by a newer build that verifies as stored.
             Varn_SaveLoad::SaveProgress();
             ordered j = ordered::parse(Slurp(path));
             EXPECT_EQ(j["Diamonds"]["count"], 3);
             EXPECT_EQ(j["Diamonds"]["seen"][1], "x\xc3\xa9");
             EXPECT_EQ(j["CarData"][0]["Spoiler"], -1500.0);
             // The known members plus Spoiler: none lost and none written twice.
             EXPECT_EQ(j["CarData"][0].size(), CarsData::kMemberCount + 1);
             // A fresh record, so the Unknown counts below come from the file just saved and not
             // from the first load.
             SaveData::Instance = std::make_unique<SaveData>();
             Varn_SaveLoad::LoadProgress();
             EXPECT_FALSE(log.Contains("rejected"));
             EXPECT_EQ(SaveData::Instance->Unknown.size(), 1u);
             EXPECT_EQ(SaveData::Instance->CarData[0].Unknown.size(), 1u);
         }},
        {"an older build's file with members missing", withMain([](std::string& t) {
             ReplaceAll(t, "  \"Gems\": 35,\n", "");
             // Only lines holding false are taken out, so the cars still equal Customised() once
             // the missing member has its default.
             ReplaceAll(t, "      \"VinylBool\": false,\n", "");
         }),
         Then::Loaded, 15420, {}, [&] {
             EXPECT_EQ(SaveData::Instance->Gems, 0);  // the new-game value
             EXPECT_EQ(SaveData::Instance->CarData, Customised().CarData);
         }},
        {"an extra member added by hand, without a new digest",
         withMain([](std::string& t) { ReplaceAll(t, "  \"Gems\": 35,\n", "  \"Gems\": 35,\n  \"Extra\": 1,\n"); }, false),
         Then::Reset, 0, {"the digest does not match"}, nullptr},
        {"negative balances and level 0, with a valid digest", withMain([](std::string& t) {
             // The edited text is stamped anew, so the digest matches and it is the range checks
             // that have to catch these values.
             ReplaceAll(t, "\"Coins\": 15420", "\"Coins\": -1");
             ReplaceAll(t, "\"Gems\": 35", "\"Gems\": -2147483648");
             ReplaceAll(t, "\"Level\": 7", "\"Level\": 0");
         }),
         Then::Loaded, 0, {"Coins -1 is below 0; set to 0", "Gems -2147483648 is below 0; set to 0", "Level 0 is outside 1..18; set to 1"},
         [&] {
             // The repaired record is what the file says now.
             ordered j = ordered::parse(Slurp(path));
             // Nothing in this case calls SaveProgress, so finding the repaired values here shows
             // that the load itself wrote them back.
             EXPECT_EQ(j["Gems"], 0);
             EXPECT_EQ(j["Level"], 1);
         }},
        {"level 9999, no car owned, upgrades and indexes out of range", withMain([](std::string& t) {
             ReplaceAll(t, "\"Level\": 7", "\"Level\": 9999");
             // The match takes in the opening of the list, so only the first car's entry changes.
             ReplaceAll(t, "  \"CarsLock\": [\n    true,", "  \"CarsLock\": [\n    false,");
             ReplaceAll(t, "\"EngineIndex\": 9", "\"EngineIndex\": 99");
             ReplaceAll(t, "\"MetalHood\": 3", "\"MetalHood\": -1");
             ReplaceAll(t, "\"BestDrift\": 5000", "\"BestDrift\": -7");
         }),
         Then::Loaded, 15420,
         {"Level 9999 is outside 1..18; set to 18", "CarsLock[0] is false", "CarData[9].EngineIndex 99 is outside 0..10; set to 10",
          "CarData[3].MetalHood -1 is below 0; set to 0", "CarData[5].BestDrift -7 is below 0; set to 0"},
         [&] {
             EXPECT_TRUE(SaveData::Instance->CarsLock[0]);
             EXPECT_EQ(SaveData::Instance->CarData[9].EngineIndex, 10);
         }},
        {"an index past the end of its list", withMain([](std::string& t) { ReplaceAll(t, "\"MetalHood\": 3", "\"MetalHood\": 99999"); }),
         Then::Loaded, 15420, {"CarData[3].MetalHood 99999 is past the 10 entries of its list; set to 0"},
         [&] { EXPECT_EQ(SaveData::Instance->CarData[3].MetalHood, 0); }},
        {"a build with 450 cars: every record is kept", withMain([](std::string& t) {
             // The 15 is the length of the searched text with its newline, so the cut starts at
             // the first car's record.
             std::string cars = t.substr(t.find("  \"CarData\": [\n") + 15);
             // Ends the cut before the bracket that closes the list, leaving the records joined by
             // their commas but with none at the end.
             cars = cars.substr(0, cars.rfind("\n  ]"));
             std::string many = cars;
             // The list holds ten cars; the original block and 44 copies make 45 times 10, or 450.
             for (int k = 0; k < 44; ++k) many += ",\n" + cars;
             t.replace(t.find(cars), cars.size(), many);
         }),
         Then::Loaded, 15420, {}, [&] { EXPECT_EQ(SaveData::Instance->CarData.size(), 450u); }},
        {"a rejected file falls back to a good backup", [&] {
             Spit(path + ".bak", today);
             Spit(path, "{ damaged");
         },
         Then::Restored, 15420, {"restored the progress from the backup " + backup}, [&] {
             EXPECT_TRUE(log.Contains("Game Load Successful --> " + backup, LogLevel::Info));
             EXPECT_EQ(Slurp(path), today);  // the main file is good again
             EXPECT_EQ(LatestRejected(), "{ damaged");
         }},
        {"a backup that is damaged too", [&] {
             // Cut after 300 characters, the backup fails as well, which leaves only a new game to
             // start.
             Spit(path + ".bak", today.substr(0, 300));
             Spit(path, "{ damaged");
         },
         Then::Reset, 0, {"the backup " + backup + " cannot be used"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Varn_SaveLoad::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>();
        c.prepare();
        // Cleared after prepare and right before the load, so that every line checked below was
        // logged by the load or by what follows it.
        log.Clear();
        Varn_SaveLoad::LoadProgress();
        // Taking the notice also uses it up. It is kept in a local for the switch, and the take at
        // the end of the loop has to find none.
        const Varn_SaveLoad::Notice notice = Varn_SaveLoad::TakeNotice();
        EXPECT_EQ(SaveData::Instance->Coins, c.coins);
        for (const std::string& line : c.logs) EXPECT_TRUE(log.Contains(line, LogLevel::Warning)) << line;
        switch (c.then) {
            case Then::Loaded:
                EXPECT_EQ(notice.kind, Notice::None);
                EXPECT_TRUE(log.Contains("Game Load Successful --> " + path, LogLevel::Info));
                EXPECT_FALSE(log.Contains("rejected"));
                // Every good load leaves a backup that verifies.
                EXPECT_EQ(Slurp(backup), Slurp(path));
                break;
            case Then::Restored:
                EXPECT_EQ(notice.kind, Notice::Restored);
                // The folder was emptied for this case, so the last copy is the one this load set
                // aside, and the notice has to name it.
                EXPECT_EQ(notice.keptFile, RejectedCopies().back());
                break;
            case Then::Reset:
                EXPECT_EQ(notice.kind, Notice::Reset);
                EXPECT_EQ(notice.keptFile, RejectedCopies().back());
                EXPECT_TRUE(log.Contains("Save file modification detected, Resetting your progress !", LogLevel::Warning));
                ExpectNewGame(*SaveData::Instance);
                break;
        }
        // Runs after the shared checks because some checks save or load again, which would change
        // the files and the log those look at.
        if (c.check) c.check();
        EXPECT_EQ(Varn_SaveLoad::TakeNotice().kind, Notice::None);  // told once
    }
    // Both settings outlast the test, so they are put back for the tests that run after it.
    Varn_SaveLoad::SetLevelCount(0);
    Varn_SaveLoad::SetIndexLimits(nullptr);
}

TEST_F(SaveEvolution, RejectedFilesAreKeptByTimeTheLastFive) {
    // Each load moves the broken file aside, so the next round writes a new one at the same path.
    // Seven go in, two more than are kept.
    for (int k = 1; k <= 7; ++k) {
        Spit(path, "broken file " + std::to_string(k));
        Varn_SaveLoad::LoadProgress();
    }
    auto copies = RejectedCopies();
    ASSERT_EQ(copies.size(), 5u);
    for (size_t k = 0; k < copies.size(); ++k) {
        // Copies 1 and 2 are gone, so index 0 holds "broken file 3" and index 4 holds "broken file
        // 7".
        EXPECT_EQ(Slurp(copies[k]), "broken file " + std::to_string(k + 3));  // oldest first
        // SavedGame.json.rejected-YYYYMMDD-HHMMSS, then -NN within one second
        std::string stamp = copies[k].substr(copies[k].find(".rejected-") + 10);
        // Eight digits, a dash and six digits make 15; a copy made within the same second has a
        // longer name, hence at least.
        EXPECT_GE(stamp.size(), 15u) << stamp;
        EXPECT_EQ(stamp[8], '-') << stamp;
        EXPECT_EQ(stamp.substr(0, 8).find_first_not_of("0123456789"), std::string::npos) << stamp;
    }
}
