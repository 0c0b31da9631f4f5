// Loading and recovering progress on any files and any failing system
// calls. The input says what a start finds (main and backup: missing, a
// folder, or bytes; a temp leftover; five older rejected copies) and which
// write call fails when; the files live in a scratch folder in memory
// (/dev/shm where there is one) and every write goes through the
// system-call seam. One start with the faults, a save, then two clean
// starts: each must play the newest good progress the files held.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"
#include "progress/Varn_SaveLoad.h"

namespace {

// Input layout: flags, failing call, nth, main length (2 bytes, little
// endian), then the main file's bytes and the backup's.
struct Plan {
    int mainKind = 0, backupKind = 0;  // 0 missing, 1 bytes, 2 a folder
    bool leftover = false, olderCopies = false;
    int call = 0, nth = 0;
    std::string main, backup;
};

Plan Decode(const uint8_t* data, size_t size) {
    Plan p;
    if (size < 5) return p;
    p.mainKind = data[0] & 3;
    p.backupKind = (data[0] >> 2) & 3;
    p.leftover = data[0] & 16;
    p.olderCopies = data[0] & 32;
    p.call = data[1] % 9;
    p.nth = data[2] % 4;
    size_t mainLen = static_cast<size_t>(data[3]) | static_cast<size_t>(data[4]) << 8;
    std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    mainLen = std::min(mainLen, rest.size());
    p.main.assign(rest.substr(0, mainLen));
    p.backup.assign(rest.substr(mainLen));
    return p;
}

// The one failing call (1 create, 2 write, 3 fsync, 4 close, 5 rename,
// 6 folder fsync, 7 unlink, 8 link), its nth time or (0) every time.
int g_call = 0, g_nth = 0, g_seen = 0;
bool Hit(FileUtil::WriteCall call) {
    if (static_cast<int>(call) != g_call) return false;
    ++g_seen;
    return g_nth == 0 || g_seen == g_nth;
}

const std::string& Folder() {
    static const std::string dir = [] {
        std::error_code ec;
        std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::string t = base + "/tarmac-fuzz-recovery-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        return t;
    }();
    static const bool cleaned = (std::atexit([] {
                                     std::error_code ignored;
                                     std::filesystem::remove_all(dir, ignored);
                                 }),
                                 true);
    (void)cleaned;
    return dir;
}

void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// What the game must play from bytes: their record when they verify.
bool Good(const std::string& text, std::string& canonical) {
    SaveData out;
    std::vector<std::string> repairs;
    std::string why;
    if (Varn_SaveLoad::VerifyText(text, out, repairs, why) != Varn_SaveLoad::Verdict::Good) return false;
    canonical = SaveDataJson::Write(out, "");
    return true;
}

std::string Playing() {
    SaveData copy = *SaveData::Instance;
    return SaveDataJson::Write(copy, "");
}

void Start() {
    Varn_SaveLoad::ResetForTesting();
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Log::SetConsoleEnabled(false), true);
    (void)quiet;
    const Plan plan = Decode(data, size);
    const std::string dir = Folder();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    Paths::SetDataDir(dir);
    const std::string path = Varn_SaveLoad::GetSavePath(), backup = path + Varn_SaveLoad::kBackupSuffix;
    if (plan.mainKind == 1) Spit(path, plan.main);
    if (plan.mainKind >= 2) std::filesystem::create_directories(path, ec);
    if (plan.backupKind == 1) Spit(backup, plan.backup);
    if (plan.backupKind >= 2) std::filesystem::create_directories(backup, ec);
    if (plan.leftover) Spit(path + ".tmp-zz0001", plan.main.substr(0, plan.main.size() / 2));
    if (plan.olderCopies)
        for (int k = 1; k <= 5; ++k) Spit(path + ".rejected-2099010" + std::to_string(k) + "-000000", "old");

    // The newest good progress the files hold.
    std::string newest = SaveDataJson::Write(SaveData(), ""), text;
    const bool mainGood = plan.mainKind == 1 && Good(plan.main, text);
    if (mainGood)
        newest = text;
    else if (plan.backupKind == 1 && Good(plan.backup, text))
        newest = text;

    g_call = plan.call;
    g_nth = plan.nth;
    g_seen = 0;
    FileUtil::SetWriteCallsForTesting(FileUtil::FailingWriteCalls(Hit));
    Start();
    FileUtil::SetWriteCallsForTesting({});
    g_call = 0;
    FUZZ_CHECK(Playing() == newest);
    // One save of a changed record lands unless saves are refused.
    SaveData::Instance->AddCoins(1);
    const bool refused = Varn_SaveLoad::FileProtected();
    Varn_SaveLoad::SaveProgress();
    if (!refused) newest = Playing();
    for (int k = 0; k < 2; ++k) {
        Start();
        FUZZ_CHECK(Playing() == newest);
    }
    if (plan.mainKind >= 2) FUZZ_CHECK(std::filesystem::is_directory(path, ec));
    // (A failing unlink may leave one more.)
    if (plan.call != 7) FUZZ_CHECK(FileUtil::KeptCopies(path).size() <= static_cast<size_t>(Varn_SaveLoad::kRejectedKept));
    Varn_SaveLoad::ResetForTesting();
    return 0;
}
