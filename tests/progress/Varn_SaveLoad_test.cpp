/*
 * Drives Varn_SaveLoad through saves, loads and deletes on a real file and checks the outcome in
 * three places: the bytes on disk, the record in SaveData::Instance and the captured log. A
 * typical test saves a known record, changes the file or swaps in failing system calls through
 * FileUtil::SetWriteCallsForTesting, then loads and looks at which state won. The record, the
 * replaced calls and the loader's guard on a protected file are global, so a test that goes on
 * after a fault restores the real calls with an empty WriteCalls first. Saved text is also hashed
 * here independently of the code under test, so that an error in its digest cannot confirm itself.
 */
#include <openssl/sha.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "ProgressFixture.h"
#include "engine/core/Application.h"

namespace {

using ordered = nlohmann::ordered_json;

// Digest the way a support tool would recompute it: blank the value, hash.
std::string IndependentDigest(std::string text) {
    // The match includes the one space after the colon, so it fits the file as written by a save,
    // not a respaced copy.
    const std::string key = "\"hashOfSaveData\": \"";
    size_t at = text.find(key);
    // A lone question mark can never equal a 64-character digest, so a file without the member
    // fails the comparison instead of crashing the test.
    if (at == std::string::npos) return "?";
    size_t from = at + key.size();
    // Erases from the opening quote up to the closing one, leaving an empty string value:
    // "hashOfSaveData": "ab12" becomes "hashOfSaveData": "". The member itself stays in the hashed
    // text.
    text.erase(from, text.find('"', from) - from);
    unsigned char md[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), md);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : md) {
        // High half of the byte first, then the low half: 0xBA gives 'b' and then 'a'. Each byte
        // yields two characters, so leading zeros are kept.
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

// Index of the first log line containing text at the given level, or -1.
int LineOf(const LogCapture& log, const std::string& text, LogLevel level) {
    const auto& e = log.Entries();
    for (size_t k = 0; k < e.size(); ++k)
        if (e[k].level == level && e[k].message.find(text) != std::string::npos) return static_cast<int>(k);
    // Since -1 sorts below every real index, a caller that compares two positions must also check
    // that the earlier line was found at all.
    return -1;
}

// Changes the first match and leaves later ones alone. A missing pattern is a test failure, since
// the file would otherwise stay valid and the test would prove nothing. The ASSERT leaves this
// helper alone; the calling test carries on.
void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Must match the logged text character for character, including the space before the exclamation
// mark, or the checks that it is absent would pass for the wrong reason.
const char* kWarning = "Save file modification detected, Resetting your progress !";

}  // namespace

TEST_F(ProgressTest, FirstStartWritesANewGameFile) {
    // A leftover file would be loaded instead of created, so the test stops here if there is one.
    ASSERT_FALSE(FileUtil::Exists(path));
    Varn_SaveLoad::LoadProgress();

    std::string text = Slurp(path);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");  // no byte-order mark
    // The ordered variant keeps members in file order. The plain json type sorts its keys, which
    // would hide a change in the order they are written.
    ordered j = ordered::parse(text);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Level", "Coins", "Gems", "CarsLock", "hashOfSaveData", "CarData"}));
    EXPECT_EQ(j["Level"], 1);
    EXPECT_EQ(j["Coins"], 0);
    EXPECT_EQ(j["Gems"], 0);
    EXPECT_EQ(j["CarsLock"], ordered::parse("[true,false,false,false,false,false,false,false,false,false]"));
    EXPECT_TRUE(j["CarData"].is_array() && j["CarData"].empty());
    std::string digest = j["hashOfSaveData"];
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Ties the digest to the exact bytes on disk: the hash of the file's own text with the digest
    // blanked has to give the stored value.
    EXPECT_EQ(digest, IndependentDigest(text));
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, digest);
    // Pretty-printed: one member per line.
    EXPECT_NE(text.find("\n  \"Coins\": 0,\n"), std::string::npos);

    EXPECT_TRUE(log.Contains("New Game Creation Successful --> " + path, LogLevel::Info));
    EXPECT_FALSE(log.Contains(kWarning));
    EXPECT_TRUE(Varn_SaveLoad::ProgressLoaded());
}

TEST_F(ProgressTest, DigestHelpersAgreeWithTheFile) {
    // The SHA-256 test vector, lower-case pairs.
    EXPECT_EQ(Varn_SaveLoad::HashGenerator("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    *SaveData::Instance = Customised();
    // Taken before the save, so that the digest stamped later can be compared with a hash of this
    // very text.
    std::string input = Varn_SaveLoad::SaveObjectJSON();
    EXPECT_NE(input.find("\"hashOfSaveData\": \"\""), std::string::npos);
    SaveData digestRecord = Varn_SaveLoad::SaveObjectCreator();
    EXPECT_TRUE(digestRecord.hashOfSaveData.empty());
    // The record built for hashing differs from the live one in its blank digest; the progress
    // itself has to be carried over, or changes to it would go unnoticed.
    EXPECT_EQ(digestRecord.CarData, SaveData::Instance->CarData);
    EXPECT_EQ(digestRecord.Coins, 15420);
    Varn_SaveLoad::SaveProgress();
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, Varn_SaveLoad::HashGenerator(input));
    EXPECT_EQ(Varn_SaveLoad::SaveObjectJSON(), input);  // the stamped digest is not part of its own input
    EXPECT_EQ(IndependentDigest(Slurp(path)), SaveData::Instance->hashOfSaveData);
}

// Full round trip through the file. The fresh record is filled by the load alone, so a field that
// is not written or not read back shows up as a difference.
TEST_F(ProgressTest, SavedProgressLoadsBackExactly) {
    SaveCustomisedAndForget();
    Varn_SaveLoad::LoadProgress();
    SaveData want = Customised();
    EXPECT_EQ(SaveData::Instance->Level, want.Level);
    EXPECT_EQ(SaveData::Instance->Coins, want.Coins);
    EXPECT_EQ(SaveData::Instance->Gems, want.Gems);
    EXPECT_EQ(SaveData::Instance->CarsLock, want.CarsLock);
    EXPECT_EQ(SaveData::Instance->CarData, want.CarData);  // floats bit for bit
    EXPECT_FALSE(log.Contains(kWarning));
    EXPECT_TRUE(log.Contains("Game Load Successful --> " + path, LogLevel::Info));
    EXPECT_TRUE(RejectedCopies().empty());
    // Shortest round-trip text, not the float's full double expansion.
    std::string text = Slurp(path);
    EXPECT_NE(text.find("\"SuspensionVal\": 0.1,"), std::string::npos);
    EXPECT_EQ(text.find("0.10000000"), std::string::npos);
}

// Identical output matters because the digest is taken over text: if the same values could be
// written in two ways, an untouched save could fail its own check.
TEST_F(ProgressTest, RepeatedSavesAreByteIdentical) {
    *SaveData::Instance = Customised();
    Varn_SaveLoad::SaveProgress();
    std::string first = Slurp(path);
    Varn_SaveLoad::SaveProgress();
    EXPECT_EQ(Slurp(path), first);
    // Through a load as well: the text depends only on the values.
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    Varn_SaveLoad::SaveProgress();
    EXPECT_EQ(Slurp(path), first);
}

TEST_F(ProgressTest, AnyChangedValueResetsToANewGame) {
    struct Case {
        const char* what;
        std::string from, to;
    };
    // An empty "from" marks the case whose text is not known in advance, because the digest has to
    // be read from the saved file first. The ownership pattern spans two lines and so depends on
    // the four-space indent of the pretty-printed list.
    const std::vector<Case> cases = {
        {"coin count", "\"Coins\": 15420,", "\"Coins\": 99999,"},
        {"one colour channel", "\"g\": 0.25,", "\"g\": 0.26,"},
        {"one ownership flag", "    false,\n    true,", "    true,\n    true,"},
        {"upper-case digest", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveCustomisedAndForget();
        std::string text = Slurp(path);
        if (c.from.empty()) {
            std::string digest = ordered::parse(text)["hashOfSaveData"];
            std::string upper = digest;
            // std::toupper is undefined for negative values other than EOF, hence the step through
            // unsigned char before widening to int.
            for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // The digest still names the same number in upper case, yet it has to be refused: the
            // comparison is by character, not by hex value.
            ReplaceOnce(text, digest, upper);
        } else {
            ReplaceOnce(text, c.from, c.to);
        }
        Spit(path, text);

        Varn_SaveLoad::LoadProgress();
        ExpectNewGame(*SaveData::Instance);
        int warning = LineOf(log, kWarning, LogLevel::Warning);
        int created = LineOf(log, "New Game Creation Successful --> " + path, LogLevel::Info);
        // Needed beside the next check. If the warning were missing, its index would be -1 and any
        // later line would count as coming after it.
        EXPECT_GE(warning, 0);
        EXPECT_GT(created, warning);
        EXPECT_FALSE(log.Contains("Game Load Successful"));  // nothing was loaded
        // The new game is on disk, and the rejected file is kept beside it.
        ordered j = ordered::parse(Slurp(path));
        EXPECT_EQ(j["Coins"], 0);
        EXPECT_TRUE(j["CarData"].empty());
        // The copy is compared with the edited text, not with the original save, so it is the
        // refused file itself that has been kept.
        EXPECT_EQ(LatestRejected(), text);
        EXPECT_EQ(Varn_SaveLoad::TakeNotice().kind, Varn_SaveLoad::NoticeKind::Reset);
        // Lines left from this case would satisfy the searches of the next one.
        log.Clear();
    }
}

// The file's bytes change here but its values do not, and the load must accept it. A digest taken
// over the raw bytes on disk would therefore be the wrong check.
TEST_F(ProgressTest, WhitespaceChangesKeepTheProgress) {
    SaveCustomisedAndForget();
    std::string text = Slurp(path);
    std::string spaced;
    // The replacement takes no account of quotes, so it suits text whose strings hold no colon.
    // Line ends become CR LF plus a tab and a space, which JSON allows between tokens.
    for (char ch : text) {
        if (ch == '\n') spaced += "\r\n\t ";
        else if (ch == ':') spaced += " :  ";
        else spaced += ch;
    }
    // Adds blank space before the first brace and after the last as well, where a strict
    // end-of-input check could mistake it for trailing text.
    Spit(path, "\n\n" + spaced + "  \n");
    Varn_SaveLoad::LoadProgress();
    EXPECT_FALSE(log.Contains(kWarning));
    EXPECT_EQ(SaveData::Instance->Coins, 15420);
    EXPECT_EQ(SaveData::Instance->CarData, Customised().CarData);
}

TEST_F(ProgressTest, FilesThatAreNoRecordAreRejectedLikeAWrongDigest) {
    SaveCustomisedAndForget();
    const std::string valid = Slurp(path);
    struct Case {
        const char* what;
        std::string text;
    };
    // Several cases sit just past a limit. 2147483648 is one more than int32 can hold and
    // -2147483649 one less; 1e39 exceeds the largest float, about 3.4e38; the long string has
    // 1048586 characters against 1048576 in a mebibyte. The byte 0xC3 opens a two-byte UTF-8
    // sequence that 0x28 cannot continue. The 100000 nested arrays would exhaust the stack of a
    // parser that recurses without a depth limit.
    std::vector<Case> cases = {
        {"empty", ""},
        {"not JSON", "this is not a save file"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"top level array", "[1, 2, 3]"},
        {"trailing text", valid + "}"},
        {"Level as a string", "{\"Level\": \"5\"}"},
        {"Coins past int32", "{\"Coins\": 2147483648}"},
        {"Coins past int64", "{\"Coins\": 99999999999999999999999}"},
        {"Gems below int32", "{\"Gems\": -2147483649}"},
        {"fractional Level", "{\"Level\": 1.5}"},
        {"CarsLock of numbers", "{\"CarsLock\": [1, 0]}"},
        {"CarData not an array", "{\"CarData\": \"none\"}"},
        {"car record not an object", "{\"CarData\": [true]}"},
        {"colour channel too big for a float", "{\"CarData\": [{\"Hood\": {\"r\": 1e39}}]}"},
        {"colour not an object", "{\"CarData\": [{\"Hood\": 0.5}]}"},
        {"NaN literal", "{\"CarData\": [{\"ChamberVal\": NaN}]}"},
        {"digest a number", "{\"hashOfSaveData\": 12}"},
        {"bad escape", "{\"hashOfSaveData\": \"\\q\"}"},
        {"invalid UTF-8", "{\"hashOfSaveData\": \"\xC3\x28\"}"},
        {"deeply nested unknown member", "{\"X\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"over a mebibyte", "{\"X\": \"" + std::string((1 << 20) + 10, 'a') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spit(path, c.text);
        *SaveData::Instance = Customised();  // whatever was in memory goes
        // The save at the top and the earlier cases have logged already; the checks below must see
        // this load alone.
        log.Clear();
        Varn_SaveLoad::LoadProgress();
        ExpectNewGame(*SaveData::Instance);
        EXPECT_TRUE(log.Contains(kWarning, LogLevel::Warning));
        EXPECT_GT(LineOf(log, "New Game Creation Successful --> " + path, LogLevel::Info),
                  LineOf(log, kWarning, LogLevel::Warning));
        EXPECT_TRUE(log.Contains("rejected: ", LogLevel::Warning));  // the reason is named
        // Compared byte for byte, so even the empty file and the invalid UTF-8 have to be kept
        // unchanged.
        EXPECT_EQ(LatestRejected(), c.text);
        EXPECT_EQ(ordered::parse(Slurp(path))["Level"], 1);
        // Once the refused file has been put aside, nothing at the path needs guarding and saving
        // must work again.
        EXPECT_FALSE(Varn_SaveLoad::FileProtected());
    }
}

TEST_F(ProgressTest, BuildsWithACarMoreOrFewerKeepTheProgress) {
    // Matched by index: what a build with other cars stored stays, extras
    // included, through a load and the next save.
    for (size_t cars : {size_t{9}, size_t{10}, size_t{11}}) {
        SCOPED_TRACE(cars);
        SaveData s = Customised();
        s.CarsLock.assign(cars, false);
        // The first and last cars are owned, so a list that is cut short or shifted by one is
        // noticed at its far end.
        s.CarsLock[0] = s.CarsLock[cars - 1] = true;
        // Cuts the list or pads it with copies of the last car. The score set on the next line
        // then tells the last entry from those copies.
        s.CarData.resize(cars, s.CarData.back());
        s.CarData.back().BestDrift = 4242;
        *SaveData::Instance = s;
        Varn_SaveLoad::SaveProgress();
        // The second pass loads what the first one saved, so it shows that a load and save by this
        // build loses nothing. Each pass adds one coin: the first load sees 15420, the second
        // 15421.
        for (int start = 0; start < 2; ++start) {
            Varn_SaveLoad::ResetForTesting();
            SaveData::Instance = std::make_unique<SaveData>();
            log.Clear();
            Varn_SaveLoad::LoadProgress();
            const SaveData& got = *SaveData::Instance;
            EXPECT_FALSE(log.Contains(kWarning));
            EXPECT_EQ(got.Coins, 15420 + start);
            // The ownership flags are padded to this build's count but never cut: with ten cars, a
            // list of 9 loads as 10 and a list of 11 stays 11. The car records below keep their
            // stored count instead.
            ASSERT_EQ(got.CarsLock.size(), std::max<size_t>(cars, SaveData::kCarCount));
            EXPECT_TRUE(got.CarsLock[cars - 1]);
            ASSERT_EQ(got.CarData.size(), cars);  // the garage adds a missing one
            EXPECT_EQ(got.CarData.back().BestDrift, 4242);
            SaveData::Instance->AddCoins(1);
            Varn_SaveLoad::SaveProgress();
        }
    }
}

// With no way to keep the refused file aside, writing a new game would destroy the last copy of
// it. The load has to fall back on the backup and leave the path alone.
TEST_F(ProgressTest, ARejectedFileThatCannotBeKeptAsideIsNotDestroyed) {
    SaveCustomisedAndForget();
    Varn_SaveLoad::LoadProgress();  // leaves the backup
    ASSERT_EQ(Slurp(backup), Slurp(path));
    // Neither a second name nor a copy can be made (a read-only folder).
    FileUtil::WriteCalls calls;
    // Imitates a failing system call: errno is set and -1 returned, which is all the caller gets
    // to see.
    calls.link = [](const char*, const char*) {
        errno = EROFS;
        return -1;
    };
    calls.open = [](const char*, int, mode_t) {
        errno = EROFS;
        return -1;
    };
    FileUtil::SetWriteCallsForTesting(calls);
    Spit(path, "not json at all");
    Varn_SaveLoad::ResetForTesting();
    SaveData::Instance = std::make_unique<SaveData>();
    log.Clear();
    Varn_SaveLoad::LoadProgress();
    // The backup is played, and the player is told nothing is saved.
    EXPECT_EQ(SaveData::Instance->Coins, 15420);
    EXPECT_TRUE(log.Contains("cannot keep a copy", LogLevel::Error));
    const Varn_SaveLoad::Notice notice = Varn_SaveLoad::TakeNotice();
    EXPECT_EQ(notice.kind, Varn_SaveLoad::NoticeKind::CannotSave);
    // The notice points at the original path, because the refused file was not moved.
    EXPECT_EQ(notice.keptFile, path);
    EXPECT_NE(notice.reason.find("cannot be kept aside"), std::string::npos) << notice.reason;
    EXPECT_EQ(Slurp(path), "not json at all");
    // Nor does a later save replace it.
    FileUtil::SetWriteCallsForTesting({});
    // The real calls are back, so this save could succeed. That the file stays as it is shows that
    // the guard set by the load, not a failing call, holds it back.
    SaveData::Instance->Coins = 40;
    Varn_SaveLoad::SaveProgress();
    EXPECT_EQ(Slurp(path), "not json at all");
    EXPECT_TRUE(log.Contains("progress not saved to " + path, LogLevel::Error));
    // The refused save must not reach the backup either, which would otherwise hold 40 coins.
    EXPECT_EQ(ordered::parse(Slurp(backup))["Coins"], 15420);
}

TEST_F(ProgressTest, MenuResetLeavesANewGameFile) {
    SaveCustomisedAndForget();
    Varn_SaveLoad::LoadProgress();
    ASSERT_EQ(SaveData::Instance->Coins, 15420);
    // The main menu's reset: clear, delete, new record, load.
    SaveData::Instance.reset();
    // No record exists at this moment, so deleting has to work without one in memory.
    Varn_SaveLoad::DeleteProgress();
    EXPECT_FALSE(FileUtil::Exists(path));
    EXPECT_FALSE(FileUtil::Exists(backup));  // or the next load would bring it back
    SaveData::Instance = std::make_unique<SaveData>();
    log.Clear();
    Varn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.Contains("New Game Creation Successful --> " + path, LogLevel::Info));
    ordered j = ordered::parse(Slurp(path));
    EXPECT_EQ(j["Coins"], 0);
    EXPECT_TRUE(j["CarData"].empty());
    EXPECT_TRUE(RejectedCopies().empty());  // nothing was rejected
    Varn_SaveLoad::DeleteProgress();            // and a missing file is fine
    EXPECT_FALSE(log.Contains("cannot delete"));
}

// Breaks one step of a save at a time. The previous file must survive byte for byte, and no
// temporary file may remain.
TEST_F(ProgressTest, FaultsOfTheFileSystemLeaveThePreviousFile) {
    SaveCustomisedAndForget();
    const std::string before = Slurp(path);
    auto fail = [](int err) {
        return [err](auto&&...) {
            errno = err;
            return -1;
        };
    };
    struct Case {
        const char* what;
        FileUtil::WriteCalls calls;
        bool saved;  // short writes are no fault: the rest follows
    };
    std::vector<Case> cases;
    // Members that are not named keep their defaults, so each case replaces a single call.
    cases.push_back({"no space", {.write = [](int, const void*, size_t) -> ssize_t {
                                      errno = ENOSPC;
                                      return -1;
                                  }}, false});
    cases.push_back({"space runs out half way", {.write = [](int fd, const void* d, size_t n) -> ssize_t {
                                                    // Odd calls write half of the buffer and even calls
                                                    // fail, so 1000 bytes get 500 onto the disk before
                                                    // the space runs out. The count lives on between
                                                    // calls because it is static.
                                                    static thread_local int calls = 0;
                                                    if (++calls % 2 == 0) {
                                                        errno = ENOSPC;
                                                        return -1;
                                                    }
                                                    return ::write(fd, d, n / 2);
                                                }}, false});
    // Zero is not an error code and sets no errno. A loop that stops on negative results alone
    // would retry for ever.
    cases.push_back({"write returns 0", {.write = [](int, const void*, size_t) -> ssize_t { return 0; }}, false});
    cases.push_back({"EIO on fsync", {.fsync = fail(EIO)}, false});
    // Closes the descriptor for real before reporting failure, so the test does not leak one.
    cases.push_back({"EIO on close", {.close = [](int fd) {
                                         ::close(fd);
                                         errno = EIO;
                                         return -1;
                                     }}, false});
    cases.push_back({"EIO on rename", {.rename = fail(EIO)}, false});
    cases.push_back({"cannot create the temp file", {.open = fail(EACCES)}, false});
    // At most seven bytes go out per call: 20 bytes need calls of 7, 7 and 6. The writer has to
    // continue from where the last call stopped.
    cases.push_back({"short writes", {.write = [](int fd, const void* d, size_t n) -> ssize_t {
                                         return ::write(fd, d, n < 7 ? n : 7);
                                     }}, true});
    int coins = 1;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileUtil::SetWriteCallsForTesting(c.calls);
        *SaveData::Instance = Customised();
        // Every case gets its own coin count, from 2 for the first to 9 for the last, so a state
        // left by another case cannot pass for this one.
        SaveData::Instance->Coins = ++coins;
        log.Clear();
        Varn_SaveLoad::SaveProgress();
        // Restored before the checks, because the load below must run on working calls.
        FileUtil::SetWriteCallsForTesting({});
        EXPECT_EQ(SaveData::Instance->Coins, coins);  // play goes on with what is in memory
        EXPECT_TRUE(FileUtil::ListWithPrefix(dir, "SavedGame.json.tmp").empty());
        if (c.saved) {
            EXPECT_FALSE(log.Contains("progress not saved"));
        } else {
            EXPECT_EQ(Slurp(path), before);
            EXPECT_TRUE(log.Contains("progress not saved to " + path, LogLevel::Error));
        }
        // Whatever is on disk loads, and is the old or the new state.
        SaveData::Instance = std::make_unique<SaveData>();
        Varn_SaveLoad::LoadProgress();
        EXPECT_FALSE(log.Contains(kWarning));
        EXPECT_EQ(SaveData::Instance->Coins, c.saved ? coins : Customised().Coins);
        // A successful save has replaced the file; later cases compare it with the old bytes, so
        // these are put back.
        if (c.saved) Spit(path, before);
    }
}

// A path that exists but cannot be read is neither a missing file nor a refused one. It must bring
// no new game, no reset warning and no copy, and it leaves the record in memory untouched.
TEST_F(ProgressTest, AFolderInTheWayIsReportedAndLeftAlone) {
    std::filesystem::create_directories(path);
    *SaveData::Instance = Customised();
    Varn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.Contains("cannot read the progress file " + path, LogLevel::Error));
    EXPECT_FALSE(log.Contains(kWarning));
    EXPECT_FALSE(log.Contains("New Game Creation Successful"));
    EXPECT_EQ(SaveData::Instance->Coins, 15420);  // in-memory progress stays
    EXPECT_TRUE(Varn_SaveLoad::FileProtected());
    Varn_SaveLoad::SaveProgress();
    // Deleting has to fail here too: a folder is not a save file, even when the player asks for a
    // reset.
    Varn_SaveLoad::DeleteProgress();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(log.Contains("progress not saved to " + path, LogLevel::Error));
    EXPECT_TRUE(log.Contains("cannot delete the progress file " + path, LogLevel::Error));
    EXPECT_TRUE(RejectedCopies().empty());
}

TEST_F(ProgressTest, AFileThatCannotBeReadIsNeverReplaced) {
    // A link that points at itself cannot be read even by root; a save would
    // otherwise rename a new file over it.
    ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0);
    Varn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.Contains("cannot read the progress file " + path, LogLevel::Error));
    SaveData::Instance->Coins = 70;
    Varn_SaveLoad::SaveProgress();
    // Looks at the link itself without following it, which could not succeed for a link that leads
    // back to itself.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(RejectedCopies().empty());
    // Deleting (the menu's reset) is the player's choice and lifts the guard.
    Varn_SaveLoad::DeleteProgress();
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    Varn_SaveLoad::SaveProgress();
    // Deleting removes the file but not the record in memory, so the 70 coins from before are what
    // gets written.
    EXPECT_EQ(ordered::parse(Slurp(path))["Coins"], 70);
}

TEST_F(ProgressTest, SavingWithNoProgressInMemoryKeepsTheFile) {
    SaveCustomisedAndForget();
    const std::string before = Slurp(path);
    // Without a record there is nothing to write, and writing defaults in its place would wipe the
    // player's file.
    SaveData::Instance.reset();
    Varn_SaveLoad::SaveProgress();
    EXPECT_EQ(Slurp(path), before);
    EXPECT_TRUE(log.Contains("there is no progress in memory", LogLevel::Error));
}

// Play must go on when nothing can be written: the load still provides a usable record, and each
// failed save is logged instead of thrown.
TEST_F(ProgressTest, AnUnwritableFolderKeepsTheGameGoing) {
    FileUtil::WriteCalls calls;
    calls.open = [](const char*, int, mode_t) {
        errno = EACCES;
        return -1;
    };
    FileUtil::SetWriteCallsForTesting(calls);
    Varn_SaveLoad::LoadProgress();
    // No claim of success for a new game that is not on disk.
    EXPECT_FALSE(log.Contains("New Game Creation Successful"));
    EXPECT_TRUE(log.Contains("a new game was started, but it could not be saved to " + path, LogLevel::Error));
    EXPECT_TRUE(log.Contains("progress not saved to " + path, LogLevel::Error));
    EXPECT_FALSE(FileUtil::Exists(path));
    SaveData::Instance->AddCoins(300);
    Varn_SaveLoad::SaveProgress();  // logs again, nothing thrown
    EXPECT_EQ(SaveData::Instance->Coins, 300);
}

TEST_F(ProgressTest, SavesWhenTheApplicationQuitsOrGoesToTheBackground) {
    int writes = 0;
    FileUtil::WriteCalls calls;
    // Counts the opens made for writing and passes them on to the real call, so one save shows up
    // as exactly one. It refers to a local counter and must not be called after this test ends.
    calls.open = [&writes](const char* p, int flags, mode_t mode) {
        ++writes;
        return ::open(p, flags, mode);
    };
    FileUtil::SetWriteCallsForTesting(calls);
    Varn_SaveLoad::InstallLifecycleSave();
    Varn_SaveLoad::InstallLifecycleSave();  // a second install adds nothing
    Application::RaiseLifecycleEvent(LifecycleEvent::WillEnterBackground);
    EXPECT_EQ(writes, 0);  // nothing loaded yet: the record is not the player's
    Varn_SaveLoad::LoadProgress();
    // No file existed, so loading created one, and that is the single write seen here.
    EXPECT_EQ(writes, 1);

    SaveData::Instance->AddCoins(125);  // a drift's coins, not yet saved
    Application::RaiseLifecycleEvent(LifecycleEvent::WillEnterBackground);
    // One more write, not two: had the second install registered another handler, the count would
    // be 3.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(ordered::parse(Slurp(path))["Coins"], 125);
    SaveData::Instance->AddCoins(5);
    Application::RaiseLifecycleEvent(LifecycleEvent::Quitting);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(ordered::parse(Slurp(path))["Coins"], 130);
}

TEST_F(ProgressTest, NumbersSurviveTheFileExactly) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    // One a car: a record holds ten.
    const std::vector<float> floats = {0.1f,        1.0f / 3.0f, -2.35f,  1e-7f, denormal,
                                       123456792.f, 16777216.f, 3.0e38f, std::numeric_limits<float>::max(), -0.0f};
    SaveData& s = *SaveData::Instance;
    s.Coins = std::numeric_limits<int32_t>::max();
    s.Gems = std::numeric_limits<int32_t>::max() - 1;
    for (float f : floats) {
        CarsData c;
        c.ChamberVal = f;
        // The negated value tests the other sign of each number without a longer list.
        c.SuspensionVal = -f;
        // Channels have to lie in 0..1, so the value is used as the fourth one only where it fits:
        // 0.1 is kept, while 3.0e38 is replaced by 0. Otherwise the load would adjust the channel
        // and the comparison would fail.
        c.Hood = Color(0.7315f, 0.1f, 1.0f / 3.0f, f > 0 && f < 1 ? f : 0.0f);
        s.CarData.push_back(c);
    }
    // A copy is needed because the next reset of the instance destroys the record that s refers
    // to. From there on s must not be used.
    const std::vector<CarsData> saved = s.CarData;
    Varn_SaveLoad::SaveProgress();
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    EXPECT_FALSE(log.Contains(kWarning));
    // Stops the test on a wrong size, as the loop below indexes by the expected count.
    ASSERT_EQ(SaveData::Instance->CarData.size(), floats.size());
    EXPECT_EQ(SaveData::Instance->Coins, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SaveData::Instance->Gems, std::numeric_limits<int32_t>::max() - 1);
    for (size_t k = 0; k < floats.size(); ++k) {
        EXPECT_EQ(SaveData::Instance->CarData[k].ChamberVal, floats[k]) << k;
        EXPECT_EQ(SaveData::Instance->CarData[k].SuspensionVal, -floats[k]) << k;
        EXPECT_EQ(SaveData::Instance->CarData[k], saved[k]) << k;
    }
}

// JSON has no literal for NaN or infinity, so such values must be replaced on the way out.
// Otherwise the game would refuse its own file at the next start.
TEST_F(ProgressTest, NonFiniteFloatsNeverReachTheFile) {
    SaveData& s = *SaveData::Instance;
    s.CarData.resize(SaveData::kCarCount);
    s.CarData[2].ChamberVal = std::numeric_limits<float>::quiet_NaN();
    s.CarData[3].ChamberVal = std::numeric_limits<float>::infinity();
    s.CarData[4].SuspensionVal = -std::numeric_limits<float>::infinity();
    s.CarData[5].LED.g = std::numeric_limits<float>::infinity();
    Varn_SaveLoad::SaveProgress();
    EXPECT_TRUE(log.Contains("not finite", LogLevel::Warning));
    ordered j = ordered::parse(Slurp(path));  // still valid JSON
    EXPECT_EQ(j["CarData"][2]["ChamberVal"], 0);
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    EXPECT_FALSE(log.Contains(kWarning));
    // NaN has no nearest number and becomes 0, while an infinity becomes the largest finite float
    // of the same sign.
    EXPECT_EQ(SaveData::Instance->CarData[2].ChamberVal, 0.0f);
    EXPECT_EQ(SaveData::Instance->CarData[3].ChamberVal, std::numeric_limits<float>::max());
    EXPECT_EQ(SaveData::Instance->CarData[4].SuspensionVal, -std::numeric_limits<float>::max());
    // A colour channel has to lie in 0..1 as well.
    EXPECT_EQ(SaveData::Instance->CarData[5].LED.g, 1.0f);
    EXPECT_TRUE(log.Contains("CarData[5].LED has a channel outside 0..1", LogLevel::Warning));
}
