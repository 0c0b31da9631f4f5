// Recovery against every start it can meet: each combination of the files a
// start finds, with each system call of its writes failing once, a few
// times in a row or for good (a full disk). After it the game saves once,
// and the starts that follow must all load the newest good progress.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "ProgressFixture.h"

namespace {

enum class Main { Missing, Good, Damaged, Unreadable };
enum class Bak { Missing, Good, Damaged };
// None: a healthy system; the rest name the seam's calls.
enum class Call { None, Create, Write, Fsync, Close, Rename, FolderFsync, Unlink, Link };

constexpr int32_t kMainCoins = 200, kBackupCoins = 100;
const char* const kDamaged = "{ \"Level\": 3, damaged";

const char* Name(Call c) {
    static const char* const names[] = {"none", "create", "write", "fsync", "close", "rename", "folder fsync", "unlink", "link"};
    return names[static_cast<int>(c)];
}

// Fails the nth call of one kind (0: every one from the first), as the
// system would: -1 with errno set.
struct Faults {
    Call call = Call::None;
    int nth = 0;
    std::map<Call, int> seen;

    bool Hit(Call c) {
        if (c != call) return false;
        int n = ++seen[c];
        return nth == 0 || n == nth;
    }
    // Flushes that succeed cost nothing: the table runs thousands.
    FileUtil::WriteCalls Calls() {
        return FileUtil::FailingWriteCalls([this](FileUtil::WriteCall c) { return Hit(static_cast<Call>(static_cast<int>(c))); });
    }
};

}  // namespace

class RecoveryTable : public ProgressTest {
protected:
    // Thousands of renames and links: in memory where the system has a
    // folder for that, so a busy disk does not set the pace.
    void SetUp() override {
        ProgressTest::SetUp();
        std::error_code ec;
        if (!std::filesystem::is_directory("/dev/shm", ec)) return;
        std::string t = "/dev/shm/tarmac-recovery-XXXXXX";
        if (!::mkdtemp(t.data())) return;
        std::filesystem::remove_all(dir, ec);
        dir = t;
        Paths::SetDataDir(dir);
        path = Varn_SaveLoad::GetSavePath();
        backup = path + ".bak";
    }

    std::string Signed(int32_t coins) {
        *SaveData::Instance = Customised();
        SaveData::Instance->Coins = coins;
        Varn_SaveLoad::SaveProgress();
        std::string text = Slurp(path);
        std::filesystem::remove(path);
        return text;
    }

    // One start of the game, as the splash screen makes it.
    int32_t Start() {
        Varn_SaveLoad::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>();
        Varn_SaveLoad::LoadProgress();
        return SaveData::Instance->Coins;
    }
};

TEST_F(RecoveryTable, EveryFileStateAndFailurePointKeepsTheNewestGoodProgress) {
    const std::string good = Signed(kMainCoins), older = Signed(kBackupCoins);
    const std::vector<Main> mains = {Main::Missing, Main::Good, Main::Damaged, Main::Unreadable};
    const std::vector<Bak> baks = {Bak::Missing, Bak::Good, Bak::Damaged};
    const std::vector<Call> calls = {Call::None,   Call::Create,      Call::Write,  Call::Fsync, Call::Close,
                                     Call::Rename, Call::FolderFsync, Call::Unlink, Call::Link};
    int runs = 0, lost = 0;
    Faults clean;  // the calls of a healthy system, without their flushes
    for (Main m : mains)
        for (Bak b : baks)
            for (bool leftovers : {false, true})
                for (Call call : calls)
                    for (int nth : {1, 2, 3, 0}) {
                        if (call == Call::None && nth != 1) continue;
                        // A fault that lasts (nth 0) also lasts into the second start.
                        for (int faultyStarts : nth == 0 ? std::vector<int>{1, 2} : std::vector<int>{1}) {
                            SCOPED_TRACE(testing::Message()
                                         << "main " << static_cast<int>(m) << ", backup " << static_cast<int>(b)
                                         << (leftovers ? ", leftovers" : "") << ", " << Name(call) << " #" << nth
                                         << " failing in " << faultyStarts << " start(s)");
                            std::filesystem::remove_all(dir);
                            std::filesystem::create_directories(dir);
                            if (m == Main::Good) Spit(path, good);
                            if (m == Main::Damaged) Spit(path, kDamaged);
                            if (m == Main::Unreadable) std::filesystem::create_directories(path);
                            if (b == Bak::Good) Spit(backup, older);
                            if (b == Bak::Damaged) Spit(backup, older.substr(0, older.size() / 2));
                            if (leftovers) {
                                Spit(path + ".tmp-zz0001", good.substr(0, 100));
                                // Five older rejected copies, stamped ahead of the clock.
                                for (int k = 1; k <= 5; ++k)
                                    Spit(path + ".rejected-2099010" + std::to_string(k) + "-000000", "old " + std::to_string(k));
                            }
                            int32_t newest = m == Main::Good ? kMainCoins : (b == Bak::Good ? kBackupCoins : 0);

                            Faults faults{call, nth, {}};
                            FileUtil::SetWriteCallsForTesting(faults.Calls());
                            ++runs;
                            int32_t played = Start();
                            if (faultyStarts == 2) {
                                EXPECT_EQ(played, newest);
                                played = Start();
                            }
                            FileUtil::SetWriteCallsForTesting(clean.Calls());
                            EXPECT_EQ(played, newest);
                            // The player earns a coin; a save that is allowed lands.
                            SaveData::Instance->AddCoins(1);
                            const bool refused = Varn_SaveLoad::FileProtected();
                            Varn_SaveLoad::SaveProgress();
                            if (!refused) ++newest;
                            bool ok = true;
                            for (int next = 0; next < 3; ++next) {
                                int32_t coins = Start();
                                EXPECT_EQ(coins, newest) << "start " << next + 2;
                                ok = ok && coins == newest;
                            }
                            if (!ok) ++lost;
                            if (m == Main::Damaged && call == Call::None) {
                                EXPECT_EQ(LatestRejected(), kDamaged);
                            }
                            if (m == Main::Unreadable) {
                                EXPECT_TRUE(std::filesystem::is_directory(path));
                            }
                            if (leftovers && call == Call::None) {
                                EXPECT_LE(RejectedCopies().size(), 5u);
                                EXPECT_FALSE(FileUtil::Exists(path + ".tmp-zz0001"));
                            }
                        }
                    }
    FileUtil::SetWriteCallsForTesting({});
    std::cout << "recovery table: " << runs << " runs, " << lost << " lost the newest good progress\n";
    EXPECT_EQ(lost, 0);
}

TEST_F(RecoveryTable, TheNewestRejectedCopyStaysWhenTheClockIsBehind) {
    // Five older copies whose names sort after today's (a clock set back
    // since, or one that was ahead then).
    for (int k = 1; k <= 5; ++k) Spit(path + ".rejected-2099010" + std::to_string(k) + "-000000", "old " + std::to_string(k));
    Spit(path, "newest damage");
    Start();
    const std::vector<std::string> kept = RejectedCopies();
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(Slurp(kept.back()), "newest damage");
    EXPECT_FALSE(FileUtil::Exists(path + ".rejected-20990101-000000"));  // the oldest went
    EXPECT_TRUE(log.Contains("kept the rejected file as " + kept.back(), LogLevel::Info));
    // And by sequence from there on.
    for (int k = 0; k < 3; ++k) {
        Spit(path, "damage " + std::to_string(k));
        Start();
        EXPECT_EQ(LatestRejected(), "damage " + std::to_string(k));
    }
    EXPECT_EQ(Slurp(RejectedCopies().front()), "old 5");
}
