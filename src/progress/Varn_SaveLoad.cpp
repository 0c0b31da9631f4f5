#include "progress/Varn_SaveLoad.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "progress/SaveDataJson.h"

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;  // a full garage is about 19 KB; anything far bigger is not ours

struct SaveState {
    bool loaded = false;
    bool protectedFile = false;
    bool lifecycleInstalled = false;
    bool toldNotSaving = false;
    std::string cannotSave;  // why saves are refused while protectedFile
    // Zero means the count is not known, and Level then has no upper limit.
    int levelCount = 0;
    Varn_SaveLoad::IndexLimits indexLimits;
    Varn_SaveLoad::Notice notice;
};
// Built on the first call, so it does not depend on the order in which statics in other units are
// initialised.
SaveState& State() {
    static SaveState s;
    return s;
}

SaveData& EnsureInstance() {
    if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
    return *SaveData::Instance;
}

// Two digits per byte, high half first: 0xA7 gives "a7". The digits must stay lower case, because
// VerifyText compares digests exactly.
std::string Hex(const unsigned char* bytes, unsigned len) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(static_cast<size_t>(len) * 2, '0');
    for (unsigned k = 0; k < len; ++k) {
        out[2 * k] = digits[bytes[k] >> 4];
        out[2 * k + 1] = digits[bytes[k] & 15];
    }
    return out;
}

// Gives 64 hex digits, or an empty string when hashing fails. Callers must test for empty before
// they store or compare the result.
std::string Sha256Hex(const char* data, size_t size) {
    // Fetched once: an implicit fetch on every call costs more than the
    // hash of a small file.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (!md || EVP_Digest(data, size, digest, &len, md, nullptr) != 1) {
        Log::Error("Varn_SaveLoad: SHA-256 is not available from OpenSSL");
        return std::string();
    }
    return Hex(digest, len);
}

// The digest input of the record (its text with an empty digest) and the
// digest. The text is built once; the caller splices the digest in.
std::string DigestText(const SaveData& record, std::string& digest, size_t* hashPos) {
    int replaced = 0;
    std::string text = SaveDataJson::Write(record, std::string_view(), hashPos, &replaced);
    if (replaced > 0)
        Log::Warning("Varn_SaveLoad: " + std::to_string(replaced) +
                     " progress value(s) were not finite numbers and are stored as 0 or the largest float");
    // Hashed while the hash field is still empty. A digest taken after the splice would cover
    // itself and could not be reproduced on reading.
    digest = Sha256Hex(text.data(), text.size());
    return text;
}

bool ReadOnlyRun() { return FileUtil::WritesRefused(); }

void TellNotSaving() {
    if (State().toldNotSaving) return;
    State().toldNotSaving = true;
    const std::string reason = FileUtil::WritesRefusedReason();
    if (!reason.empty()) {
        // An unusable folder, not a second copy.
        State().notice = {Varn_SaveLoad::NoticeKind::CannotSave, Paths::DataDir(), reason};
        Log::Warning("Varn_SaveLoad: " + reason + "; this copy saves no progress");
        return;
    }
    State().notice = {Varn_SaveLoad::NoticeKind::NotSaving, std::string(), std::string()};
    Log::Warning("Varn_SaveLoad: another running copy of the game holds the data folder " + Paths::DataDir() +
                 "; this copy saves no progress");
}

// Writes SaveData::Instance; false (with the reason logged) when it did not
// reach the disk. text receives what was written.
bool WriteInstance(const std::string& path, std::string* written) {
    if (!SaveData::Instance) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path +
                   ": there is no progress in memory (SaveData::Instance is empty)");
        return false;
    }
    SaveData& s = *SaveData::Instance;
    std::string digest;
    size_t hashPos = 0;
    std::string text = DigestText(s, digest, &hashPos);
    if (digest.empty()) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path + ": no digest could be computed");
        return false;
    }
    s.hashOfSaveData = digest;
    if (ReadOnlyRun()) {
        TellNotSaving();
        return false;
    }
    if (State().protectedFile) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path + ": " + State().cannotSave);
        return false;
    }
    // The same text with the digest in its place, without serialising again.
    text.insert(hashPos, digest);
    std::string error;
    if (!FileUtil::WriteFileAtomic(path, text, &error)) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path + ": " + error +
                   "; playing on with the progress in memory");
        return false;
    }
    if (written) *written = std::move(text);
    return true;
}

// ---- values a screen could have written ----

template <class T> std::string Str(T v) { return std::to_string(v); }

// Clamps what is safe to clamp (each named in repairs) and returns false
// with the reason for what cannot be repaired.
bool CheckValues(SaveData& s, std::vector<std::string>& repairs, std::string& why) {
    // Matched to the catalogue by index: a build with a car more or fewer
    // keeps every player's cars. Entries past the catalogue are kept and
    // written back (a later build may have those cars again); cars the file
    // does not know yet are not owned, and the garage gives them their
    // factory records.
    const size_t cars = static_cast<size_t>(SaveData::kCarCount);
    if (s.CarsLock.size() < cars) {
        repairs.push_back("CarsLock has " + Str(s.CarsLock.size()) + " entries for " + Str(cars) +
                          " cars; the cars after them are not owned");
        s.CarsLock.resize(cars, false);
    }
    auto clamp = [&](int32_t& v, int32_t lo, int32_t hi, const std::string& name) {
        if (v >= lo && v <= hi) return;
        int32_t to = v < lo ? lo : hi;
        std::string where = hi == INT32_MAX ? "below " + Str(lo) : "outside " + Str(lo) + ".." + Str(hi);
        repairs.push_back(name + " " + Str(v) + " is " + where + "; set to " + Str(to));
        v = to;
    };
    const int levels = State().levelCount;
    clamp(s.Level, 1, levels > 0 ? levels + 1 : INT32_MAX, "Level");
    clamp(s.Coins, 0, INT32_MAX, "Coins");
    clamp(s.Gems, 0, INT32_MAX, "Gems");
    if (!s.CarsLock[0]) {
        repairs.push_back("CarsLock[0] is false, but the first car is always owned; set to true");
        s.CarsLock[0] = true;
    }
    for (size_t k = 0; k < s.CarData.size(); ++k) {
        CarsData& car = s.CarData[k];
        const std::string at = "CarData[" + Str(k) + "].";
        for (const CarsData::Member& m : CarsData::Members()) {
            if (m.kind == CarsData::Kind::Int) {
                int32_t& v = car.*m.i;
                switch (m.range) {
                    case CarsData::Range::Upgrade: clamp(v, 0, CarsData::kMaxUpgrade, at + std::string(m.name)); break;
                    case CarsData::Range::Index: {
                        int size = State().indexLimits ? State().indexLimits(k, m.name) : 0;
                        if (size > 0 && v >= size) {
                            // Past the end of its list: the default is the one safe choice.
                            repairs.push_back(at + std::string(m.name) + " " + Str(v) + " is past the " + Str(size) +
                                              " entries of its list; set to 0");
                            v = 0;
                        }
                        clamp(v, 0, INT32_MAX, at + std::string(m.name));
                        break;
                    }
                    case CarsData::Range::Best: clamp(v, 0, INT32_MAX, at + std::string(m.name)); break;
                    case CarsData::Range::Any:
                    case CarsData::Range::Decal: break;
                }
            } else if (m.kind == CarsData::Kind::Colour) {
                Color& c = car.*m.c;
                float* channels[] = {&c.r, &c.g, &c.b, &c.a};
                // A shown decal's alpha is stored as 255 and kept so.
                const float alphaTop = m.range == CarsData::Range::Decal ? CarsData::kDecalShownAlpha : 1.0f;
                for (float* ch : channels) {
                    if (*ch >= 0.0f && *ch <= (ch == &c.a ? alphaTop : 1.0f)) continue;
                    repairs.push_back(at + std::string(m.name) + " has a channel outside 0..1; clamped");
                    for (float* x : channels) {
                        const float top = x == &c.a ? alphaTop : 1.0f;
                        *x = *x < 0.0f ? 0.0f : (*x > top ? top : *x);
                    }
                    break;
                }
            }
        }
    }
    return true;
}

// Rejected means the content was judged bad and may be moved aside. Unreadable means it could not
// be judged, so the file must stay where it is.
enum class Outcome { Loaded, Rejected, Unreadable };

// Reads and verifies one progress file into out (only on Loaded).
Outcome LoadFile(const std::string& path, std::uintmax_t size, SaveData& out, std::vector<std::string>& repairs,
                 std::string& why, std::string& text) {
    // Tested on the size from stat, before anything is read. The same limit goes to ReadFile
    // because the file can grow in between.
    if (size > kMaxFileBytes) {
        why = "it is " + Str(size) + " bytes, more than a progress file can be";
        return Outcome::Rejected;
    }
    if (!FileUtil::ReadFile(path, text, &why, kMaxFileBytes)) return Outcome::Unreadable;
    switch (Varn_SaveLoad::VerifyText(text, out, repairs, why)) {
        case Varn_SaveLoad::Verdict::Good: return Outcome::Loaded;
        case Varn_SaveLoad::Verdict::Rejected: return Outcome::Rejected;
        // A failure to hash says nothing about the file, so it must not count as a rejection and
        // send good progress to Recover.
        case Varn_SaveLoad::Verdict::NoDigest: return Outcome::Unreadable;
    }
    return Outcome::Rejected;
}

void LogRepairs(const std::string& path, const std::vector<std::string>& repairs) {
    for (const std::string& r : repairs) Log::Warning("Varn_SaveLoad: progress file " + path + ": " + r);
}

// One file of the table in the header, as a start finds it.
struct Found {
    enum State { Missing, Good, Damaged, Unreadable } state = Missing;
    SaveData record;  // Good: the verified record
    std::vector<std::string> repairs;
    std::string why;   // Damaged, Unreadable: what is wrong
    std::string text;  // Good: the bytes read
};

Found Examine(const std::string& path) {
    Found f;
    std::uintmax_t size = 0;
    switch (FileUtil::Inspect(path, size, f.why)) {
        case FileUtil::FileKind::Missing: f.state = Found::Missing; return f;
        case FileUtil::FileKind::Other:
        case FileUtil::FileKind::Unreachable: f.state = Found::Unreadable; return f;
        case FileUtil::FileKind::Regular: break;
    }
    switch (LoadFile(path, size, f.record, f.repairs, f.why, f.text)) {
        case Outcome::Loaded: f.state = Found::Good; break;
        case Outcome::Rejected: f.state = Found::Damaged; break;
        case Outcome::Unreadable: f.state = Found::Unreadable; break;
    }
    return f;
}

// Filled in place: screens may hold the singleton.
void Adopt(Found& f, const std::string& from) {
    *SaveData::Instance = std::move(f.record);
    LogRepairs(from, f.repairs);
}

// Saves are refused from here on; the first menu says why.
void Protect(const std::string& path, const std::string& reason) {
    State().protectedFile = true;
    State().cannotSave = reason;
    // A folder that cannot be used at all is what the player must hear of.
    if (FileUtil::WritesRefusedReason().empty())
        State().notice = {Varn_SaveLoad::NoticeKind::CannotSave, path, reason};
}

// The backup becomes the bytes of the main file that just verified and
// loaded; left alone when it holds them already (no write on most starts).
void RefreshBackup(const std::string& backup, const std::string& text) {
    std::string current;
    if (FileUtil::ReadFile(backup, current, nullptr, text.size()) && current == text) return;
    std::string error;
    if (!FileUtil::WriteFileAtomic(backup, text, &error))
        Log::Error("Varn_SaveLoad: cannot keep the backup " + backup + ": " + error);
}

// Main is missing, damaged (and kept aside: aside) or unreadable; plays
// the newest good progress there is and writes only what the table says.
void Recover(const std::string& path, Found& main) {
    const std::string backup = path + Varn_SaveLoad::kBackupSuffix;
    const bool readOnly = ReadOnlyRun();
    if (main.state == Found::Damaged) Log::Warning("Varn_SaveLoad: progress file " + path + " rejected: " + main.why);
    if (main.state == Found::Unreadable)
        Log::Error("Varn_SaveLoad: cannot read the progress file " + path + ": " + main.why);
    Found bak = Examine(backup);
    if (bak.state == Found::Damaged || bak.state == Found::Unreadable)
        Log::Warning("Varn_SaveLoad: the backup " + backup + " cannot be used: " + bak.why);

    std::string aside;
    std::string leftAlone;  // why main stays as it is
    if (main.state == Found::Unreadable) {
        leftAlone = "the progress file " + path + " cannot be read (" + main.why + ") and is left as it is";
    } else if (main.state == Found::Damaged && !readOnly) {
        std::string error;
        aside = FileUtil::KeepAside(path, Varn_SaveLoad::kRejectedKept, &error);
        if (aside.empty()) {
            Log::Error("Varn_SaveLoad: cannot keep a copy of the rejected file: " + error);
            leftAlone = "the damaged progress file " + path + " cannot be kept aside (" + error + ") and is left as it is";
        } else {
            Log::Info("Varn_SaveLoad: kept the rejected file as " + aside);
        }
    }

    if (bak.state == Found::Good) {
        Adopt(bak, backup);
        if (!leftAlone.empty()) {
            Log::Warning("Varn_SaveLoad: playing the progress of the backup " + backup + "; " + path +
                         " is left as it is and nothing is saved");
            Protect(path, leftAlone);
            return;
        }
        Log::Warning("Varn_SaveLoad: restored the progress from the backup " + backup);
        if (readOnly) return;  // the first menu says this copy saves nothing
        if (main.state == Found::Damaged)
            State().notice = {Varn_SaveLoad::NoticeKind::Restored, aside, std::string()};
        // The backup stays as it is until this copy has verified and loaded.
        if (WriteInstance(path, nullptr)) Log::Info("Game Load Successful --> " + backup);
        return;
    }

    // No good progress anywhere: a new game.
    if (!leftAlone.empty()) {
        // What is in memory (a new game at a start) is played, unsaved.
        Log::Warning("Varn_SaveLoad: no good backup; playing a new game that is not saved while " + path +
                     " is left as it is");
        Protect(path, leftAlone);
        return;
    }
    SaveData::Instance = std::make_unique<SaveData>();
    if (main.state == Found::Damaged || bak.state == Found::Damaged) {
        Log::Warning("Save file modification detected, Resetting your progress !");
        if (bak.state == Found::Damaged && !readOnly) {
            std::string error;
            std::string kept = FileUtil::KeepAside(backup, Varn_SaveLoad::kRejectedKept, &error);
            if (!kept.empty()) Log::Info("Varn_SaveLoad: kept the rejected backup as " + kept);
            if (aside.empty()) aside = kept;
        }
        if (!readOnly) State().notice = {Varn_SaveLoad::NoticeKind::Reset, aside, std::string()};
    }
    if (readOnly) {
        Log::Info("Varn_SaveLoad: no good progress file at " + path + "; playing a new game that is not saved");
        return;
    }
    if (WriteInstance(path, nullptr))
        Log::Info("New Game Creation Successful --> " + path);
    else
        Log::Error("Varn_SaveLoad: a new game was started, but it could not be saved to " + path);
}

}  // namespace

std::string Varn_SaveLoad::GetSavePath() { return Paths::Combine(Paths::DataDir(), kFileName); }

// Builds a separate record from the current values, creating a default one first if none exists.
// The constructor is not given Unknown, so it has to be copied on its own.
SaveData Varn_SaveLoad::SaveObjectCreator() {
    const SaveData& s = EnsureInstance();
    SaveData record(s.Level, s.Coins, s.CarData, s.Gems, s.CarsLock);
    record.Unknown = s.Unknown;  // what a newer build stored is digested too
    return record;
}

// The hash field is left empty, as in the digest input, so this text differs from the saved file.
std::string Varn_SaveLoad::SaveObjectJSON() { return SaveDataJson::Write(SaveObjectCreator(), std::string_view()); }

std::string Varn_SaveLoad::HashGenerator(const std::string& saveContent) {
    return Sha256Hex(saveContent.data(), saveContent.size());
}

// The result is dropped: a failed save shows only in the log and, in a run that may not write, as
// a notice. It does not check that a load has happened; the lifecycle handler does that itself.
void Varn_SaveLoad::SaveProgress() { WriteInstance(GetSavePath(), nullptr); }

void Varn_SaveLoad::LoadProgress() {
    EnsureInstance();
    State().loaded = true;
    State().protectedFile = false;
    State().cannotSave.clear();
    InstallLifecycleSave();
    const std::string path = GetSavePath();
    const std::string backup = path + kBackupSuffix;
    if (ReadOnlyRun()) {
        TellNotSaving();
    } else {
        int left = FileUtil::RemoveTempFiles(path) + FileUtil::RemoveTempFiles(backup);
        if (left > 0)
            Log::Info("Varn_SaveLoad: removed " + std::to_string(left) +
                      " temporary file(s) left by an interrupted save in " + Paths::DataDir());
    }
    Found main = Examine(path);
    if (main.state != Found::Good) {
        Recover(path, main);
        return;
    }
    Adopt(main, path);
    Log::Info("Game Load Successful --> " + path);
    if (ReadOnlyRun()) return;
    // A repaired record goes back at once, so the file says what is played.
    if (!main.repairs.empty() && !WriteInstance(path, &main.text)) return;
    RefreshBackup(backup, main.text);
}

void Varn_SaveLoad::DeleteProgress() {
    const std::string path = GetSavePath();
    // The player asked for a new game: the backup goes first, or the next
    // load would bring the progress back from it.
    std::string bakError;
    if (!FileUtil::RemoveFile(path + kBackupSuffix, &bakError))
        Log::Error("Varn_SaveLoad: cannot delete the backup " + path + kBackupSuffix + ": " + bakError);
    std::error_code ec;
    // The entry itself: a link is removed, not what it points at.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
        State().protectedFile = false;
        return;
    }
    std::string error;
    if (FileUtil::RemoveFile(path, &error)) {
        State().protectedFile = false;
        return;
    }
    Log::Error("Varn_SaveLoad: cannot delete the progress file " + path + ": " + error);
}

void Varn_SaveLoad::InstallLifecycleSave() {
    // Handlers would add up on repeated loads and save once for each, so registration happens once
    // per process.
    if (State().lifecycleInstalled) return;
    State().lifecycleInstalled = true;
    Application::AddLifecycleHandler([](LifecycleEvent event) {
        if (event != LifecycleEvent::Quitting && event != LifecycleEvent::WillEnterBackground) return;
        // Before the first load the record in memory is not the player's.
        if (!State().loaded || !SaveData::Instance) return;
        SaveProgress();
    });
}

Varn_SaveLoad::Verdict Varn_SaveLoad::VerifyText(std::string_view text, SaveData& out,
                                                 std::vector<std::string>& repairs, std::string& why) {
    // Everything is read and checked in this local record, so out changes only when the verdict is
    // Good.
    SaveData record;
    std::string stored;
    if (!SaveDataJson::Read(text, record, &why, &stored)) return Verdict::Rejected;
    // Hashes the layout rebuilt by Read, not the raw text, because the raw text already contains
    // the digest.
    std::string digest = Sha256Hex(stored.data(), stored.size());
    if (digest.empty()) {
        why = "its digest cannot be computed";
        return Verdict::NoDigest;
    }
    // Exact comparison: an upper-case digest is not ours either.
    if (digest != record.hashOfSaveData) {
        why = "the digest does not match";
        return Verdict::Rejected;
    }
    // Runs after the digest has matched, so repairs apply only to values that were stored under a
    // fitting digest.
    if (!CheckValues(record, repairs, why)) return Verdict::Rejected;
    out = std::move(record);
    return Verdict::Good;
}

bool Varn_SaveLoad::ProgressLoaded() { return State().loaded; }

// Negative counts become 0, which lifts the upper limit on Level. A record already loaded is not
// checked again.
void Varn_SaveLoad::SetLevelCount(int count) { State().levelCount = count > 0 ? count : 0; }

// An empty function is allowed and means that no list sizes are known.
void Varn_SaveLoad::SetIndexLimits(IndexLimits limits) { State().indexLimits = std::move(limits); }

Varn_SaveLoad::Notice Varn_SaveLoad::TakeNotice() {
    Notice n = State().notice;
    State().notice = Notice{};
    return n;
}
bool Varn_SaveLoad::FileProtected() { return State().protectedFile; }
std::string Varn_SaveLoad::CannotSaveReason() { return State().protectedFile ? State().cannotSave : std::string(); }

void Varn_SaveLoad::ResetForTesting() {
    State().loaded = false;
    State().protectedFile = false;
    State().toldNotSaving = false;
    State().cannotSave.clear();
    State().notice = Notice{};
    SaveData::Instance.reset();
}
