// Saves against the worst a system does to them: a writer killed with
// SIGKILL at any instant, two writers on one folder, a planted link. Children
// are forked from the test and save in a loop as the game would.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <cstring>
#include <random>
#include <thread>

#include "ProgressFixture.h"

namespace {

// What a child reports down its pipe: 'L' loaded coins, 'B' a save of coins
// begins, 'E' it ended, 'R' a second copy that found the folder taken, 'U'
// no lock at all.
struct Report {
    char kind;
    int32_t coins;
};

void Send(int fd, char kind, int32_t coins) {
    Report r{kind, coins};
    ssize_t ignored = ::write(fd, &r, sizeof r);
    (void)ignored;
}

// The game's start and its saves, until killed. slowFlush: every fsync
// takes 30 ms more, as on a slow phone.
[[noreturn]] void Saver(const std::string& dir, int fd, bool slowFlush = false) {
    FileUtil::ReleaseDataFolderForTesting();  // what the parent had is not ours
    if (slowFlush) {
        FileUtil::WriteCalls slow;
        slow.fsync = [](int f) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return ::fsync(f);
        };
        slow.syncFolder = slow.fsync;
        FileUtil::SetWriteCallsForTesting(slow);
    }
    Paths::SetDataDir(dir);
    Varn_SaveLoad::ResetForTesting();
    const FileUtil::FolderLock lock = FileUtil::LockDataFolder(dir, nullptr);
    if (lock == FileUtil::FolderLock::Unavailable) {
        Send(fd, 'U', 0);
        ::_exit(4);
    }
    const bool second = lock == FileUtil::FolderLock::InUse;
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    if (second) {
        // It plays as the game would, so any write of its own would show.
        for (int k = 0; k < 50; ++k) {
            SaveData::Instance->Coins = 999999999;
            Varn_SaveLoad::SaveProgress();
        }
        Send(fd, 'R', 0);
        ::_exit(3);
    }
    int32_t coins = SaveData::Instance->Coins;
    Send(fd, 'L', coins);
    while (true) {
        ++coins;
        Send(fd, 'B', coins);
        SaveData::Instance->Coins = coins;
        Varn_SaveLoad::SaveProgress();
        Send(fd, 'E', coins);
    }
}

struct Child {
    pid_t pid = -1;
    int fd = -1;
};

Child Spawn(const std::string& dir, bool slowFlush = false) {
    int p[2];
    if (::pipe(p) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(p[0]);
        Saver(dir, p[1], slowFlush);
    }
    ::close(p[1]);
    return {pid, p[0]};
}

void Drain(int fd, std::vector<Report>& out) {
    Report r{};
    while (::read(fd, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) out.push_back(r);
    ::close(fd);
}

// Reads reports until one child says it has loaded (or a second), so the
// kill that follows lands among the saves, however slow the start was.
void AwaitLoaded(const std::vector<Child>& children, std::vector<std::vector<Report>>& reports) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> fds;
        for (const Child& c : children) fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & POLLIN)) continue;
            Report r{};
            if (::read(fds[k].fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) continue;
            reports[k].push_back(r);
            if (r.kind == 'L') return;
        }
    }
}

int32_t CoinsOnDisk(const std::string& path, std::string& why) {
    std::string text;
    if (!FileUtil::ReadFile(path, text, &why)) return -1;
    SaveData record;
    std::vector<std::string> repairs;
    if (Varn_SaveLoad::VerifyText(text, record, repairs, why) != Varn_SaveLoad::Verdict::Good) return -1;
    return record.Coins;
}

}  // namespace

TEST_F(ProgressTest, KilledWritersNeverLoseTheFile) {
    std::mt19937 rng(20261224);
    constexpr int kRuns = 240;
    Varn_SaveLoad::SaveProgress();  // a new game on disk to start from
    int32_t known = 0;              // coins the file held after the last run
    int before = 0, after = 0, untouched = 0, refused = 0, kills = 0, twoWriterRuns = 0;
    int noLock = 0;  // the system gave no lock at all (out of lock records): that child stops
    for (int run = 0; run < kRuns; ++run) {
        const bool two = run % 3 == 2;
        twoWriterRuns += two;
        std::vector<Child> children{Spawn(dir)};
        if (two) {
            // The second starts at once or a little later, so either may win.
            if (rng() % 2) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
            children.push_back(Spawn(dir));
        }
        for (const Child& c : children) ASSERT_GT(c.pid, 0);  // never kill(-1)
        std::vector<std::vector<Report>> reports(children.size());
        // A quarter of the kills fall anywhere from the start on; the rest
        // among the saves.
        if (run % 4 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
        } else {
            AwaitLoaded(children, reports);
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
        }
        for (const Child& c : children) {
            ::kill(c.pid, SIGKILL);
            int status = 0;
            ::waitpid(c.pid, &status, 0);
            if (WIFSIGNALED(status)) ++kills;
        }
        // Saves count up, so the highest values tell the state. A second copy
        // that takes the folder over (its first one died of something else,
        // the system's OOM killer on a loaded machine) goes on from there.
        int32_t began = -1, ended = -1;
        std::vector<int32_t> loads;
        for (size_t k = 0; k < children.size(); ++k) {
            Drain(children[k].fd, reports[k]);
            for (const Report& r : reports[k]) {
                if (r.kind == 'L') loads.push_back(r.coins);
                if (r.kind == 'B') began = std::max(began, r.coins);
                if (r.kind == 'E') ended = std::max(ended, r.coins);
                if (r.kind == 'R') ++refused;
                if (r.kind == 'U') ++noLock;
            }
        }
        std::string trail;  // what the children said, for a failure's message
        for (size_t k = 0; k < reports.size(); ++k) {
            trail += " child " + std::to_string(k) + ":";
            for (const Report& r : reports[k]) trail += std::string(" ") + r.kind + std::to_string(r.coins);
        }
        for (int32_t l : loads) {
            // A start finds the last state, or one a writer of this run saved.
            ASSERT_TRUE(l == known || (l > known && l <= began)) << "run " << run << ": loaded " << l << ";" << trail;
        }
        if (!loads.empty()) {
            ASSERT_EQ(*std::min_element(loads.begin(), loads.end()), known)
                << "run " << run << ": the first start did not find the last state;" << trail;
        }
        std::string why;
        int32_t now = CoinsOnDisk(path, why);
        ASSERT_GE(now, 0) << "run " << run << ": " << why << ";" << trail;
        // Never older than a save that ended, never newer than one that began.
        ASSERT_GE(now, std::max(known, ended)) << "run " << run << ";" << trail;
        if (began < 0) {
            ASSERT_EQ(now, known) << "run " << run << ";" << trail;
            ++untouched;
        } else if (now == began) {
            ++after;
        } else {
            // The save in flight did not land: the one before it did.
            ASSERT_EQ(now, began - 1) << "run " << run << " (last ended " << ended << ");" << trail;
            ++before;
        }
        known = now;
    }
    std::cout << "[ kill test ] " << kills << " kills in " << kRuns << " runs (" << twoWriterRuns
              << " with two writers): after the save in flight " << after << ", before it " << before
              << ", killed before a save " << untouched << "; second copies that found the folder taken " << refused
              << (noLock ? "; children that got no lock " + std::to_string(noLock) : std::string()) << "\n";
    EXPECT_GE(kills, 200);
    EXPECT_GT(before + after, kRuns / 2);
    // The next start clears what the killed writers left.
    Varn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Coins, known);
    EXPECT_TRUE(FileUtil::ListWithPrefix(dir, "SavedGame.json.tmp").empty());
    EXPECT_TRUE(RejectedCopies().empty());
}

// Kills during recovery itself: each start finds the main file deleted,
// damaged or cut short beside a good backup, and restores it with 30 ms
// fsyncs. TARMAC_RECOVERY_KILLS sets the number of runs (the long count
// is a command of its own; see README.md, Fuzzing).
TEST_F(ProgressTest, KillsDuringRecoveryNeverLoseTheBackup) {
    const char* env = std::getenv("TARMAC_RECOVERY_KILLS");
    const int runs = env && std::atoi(env) > 0 ? std::atoi(env) : 30;
    std::mt19937 rng(20270104);
    SaveCustomisedAndForget();
    Varn_SaveLoad::LoadProgress();  // the backup
    int32_t known = SaveData::Instance->Coins;
    int inRecovery = 0, inSaves = 0, lost = 0;
    std::map<std::string, std::array<int, 3>> perDamage;  // kills in recovery, in saves, lost
    for (int run = 0; run < runs; ++run) {
        const char* damage = run % 3 == 0 ? "deleted" : run % 3 == 1 ? "damaged" : "cut short";
        const std::string good = Slurp(path);
        if (run % 3 == 0) std::filesystem::remove(path);
        if (run % 3 == 1) Spit(path, "{ damaged");
        if (run % 3 == 2) Spit(path, good.substr(0, good.size() / 2));
        Child c = Spawn(dir, true);
        ASSERT_GT(c.pid, 0);  // never kill(-1)
        // Recovery takes two to three 30 ms flushes; most kills land in it.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 110000));
        ::kill(c.pid, SIGKILL);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        std::vector<Report> reports;
        Drain(c.fd, reports);
        int32_t began = -1;
        bool loaded = false;
        for (const Report& r : reports) {
            if (r.kind == 'L') loaded = true;
            if (r.kind == 'B') began = std::max(began, r.coins);
        }
        (loaded ? inSaves : inRecovery) += 1;
        ++perDamage[damage][loaded ? 1 : 0];
        // The next start, as a player would make it.
        Varn_SaveLoad::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>();
        Varn_SaveLoad::LoadProgress();
        const int32_t now = SaveData::Instance->Coins;
        if (!(now == known || (now > known && now <= began))) {
            ++lost;
            ++perDamage[damage][2];
            ADD_FAILURE() << "run " << run << " (" << damage << "): found " << now << ", the newest good was " << known;
        }
        known = std::max(known, now);
    }
    std::cout << "[ recovery kill test ] " << runs << " runs, 30 ms fsync: " << inRecovery
              << " kills during recovery, " << inSaves << " during the saves after it; lost " << lost << "\n";
    for (const auto& [damage, n] : perDamage)
        std::cout << "  main " << damage << ": " << n[0] << " in recovery, " << n[1] << " in saves, " << n[2] << " lost\n";
    EXPECT_EQ(lost, 0);
    EXPECT_GT(inRecovery, 0);
}

TEST_F(ProgressTest, ASecondCopyOnTheFolderWritesNothing) {
    SaveCustomisedAndForget();
    Varn_SaveLoad::LoadProgress();  // a good load: the backup is there too
    const std::string before = Slurp(path);
    // Another copy holds the lock (its own open file, as another process).
    int other = ::open((dir + "/" + FileUtil::kLockFileName).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    Spit(path + ".tmp-abcdef", "another copy's save in flight");
    std::string error;
    EXPECT_EQ(FileUtil::LockDataFolder(dir, &error), FileUtil::FolderLock::InUse);
    EXPECT_NE(error.find("another running copy"), std::string::npos) << error;
    ASSERT_TRUE(FileUtil::WritesRefused());

    auto listing = [&] {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto files = listing();
    Varn_SaveLoad::ResetForTesting();
    SaveData::Instance = std::make_unique<SaveData>();
    log.Clear();
    Varn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Coins, 15420);  // it plays the progress
    SaveData::Instance->Coins = 1;
    Varn_SaveLoad::SaveProgress();
    Varn_SaveLoad::DeleteProgress();
    Spit(dir + "/x", "");  // (the test's own write, to show the listing is live)
    std::filesystem::remove(dir + "/x");
    EXPECT_EQ(listing(), files);  // the other copy's temp file included
    EXPECT_EQ(Slurp(path), before);
    EXPECT_EQ(Varn_SaveLoad::TakeNotice().kind, Varn_SaveLoad::NoticeKind::NotSaving);
    EXPECT_EQ(log.Count("this copy saves no progress", LogLevel::Warning), 1);
    // Even a rejected file stays where it is.
    Spit(path, "damaged");
    Varn_SaveLoad::LoadProgress();
    EXPECT_EQ(Slurp(path), "damaged");
    EXPECT_TRUE(RejectedCopies().empty());
    EXPECT_EQ(SaveData::Instance->Coins, 15420);  // from the backup, in memory only
    ::close(other);
}

TEST_F(ProgressTest, PlantedLinksAreNeverFollowed) {
    SaveCustomisedAndForget();
    const std::string victim = dir + "/victim";
    Spit(victim, "not the game's");
    // An old fixed temp name and every guess of a new one would need a link
    // planted at a name that does not exist yet; the legacy name is removed.
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
    Varn_SaveLoad::LoadProgress();
    EXPECT_FALSE(std::filesystem::is_symlink(path + ".tmp"));
    SaveData::Instance->Coins = 77;
    Varn_SaveLoad::SaveProgress();
    EXPECT_EQ(Slurp(victim), "not the game's");
    // A link at the save's own name is replaced by the file, never written through.
    std::filesystem::remove(path);
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    Varn_SaveLoad::SaveProgress();
    EXPECT_EQ(Slurp(victim), "not the game's");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Coins, 77);
}
