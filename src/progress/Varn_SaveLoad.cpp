/*
 * Loads, checks and saves one progress record as JSON whose hash field holds the SHA-256 of the
 * same record written with that field empty. LoadProgress inspects the path, has the text verified
 * into a local record, then moves it into SaveData::Instance and refreshes the backup; a rejected
 * file goes to Recover, which falls back to the backup or a new game. Saves pass through
 * WriteInstance, which refuses when the run may not write or the file is protected. That
 * protection, the pending notice and the limits for range checks sit in one shared SaveState, so
 * the limits must be set before the load they are to apply to.
 */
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

// protectedFile blocks WriteInstance from replacing a file whose content could not be read or kept
// aside. It lasts until a later load clears it or DeleteProgress finds the file gone or removes
// it.
struct SaveState {
    bool loaded = false;
    bool protectedFile = false;
    bool lifecycleInstalled = false;
    bool toldNotSaving = false;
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

// Missing is kept apart from Unreachable because only Missing lets LoadProgress write a new game
// at the path.
enum class FileKind { Missing, Regular, Other, Unreachable };

// One stat: what sits at the path, and its size.
FileKind Inspect(const std::string& path, std::uintmax_t& size, std::string& reason) {
    // stat follows links, so a link to a regular file counts as Regular.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Other errors, such as a folder without search permission, may hide an existing file and
        // must not be taken for absence.
        if (errno == ENOENT) return FileKind::Missing;
        reason = std::strerror(errno);
        return FileKind::Unreachable;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        return FileKind::Other;
    }
    size = static_cast<std::uintmax_t>(st.st_size);
    return FileKind::Regular;
}

// Leaves SaveData::Instance alone and only bars later saves, so progress that may still be
// readable another time is not overwritten.
void CannotRead(const std::string& path, const std::string& reason) {
    State().protectedFile = true;
    Log::Error("Varn_SaveLoad: cannot read the progress file " + path + ": " + reason +
               "; playing on with the progress in memory and leaving the file as it is");
}

bool ReadOnlyRun() { return FileUtil::WritesRefused(); }

// Speaks once, however many saves are attempted. There is a single notice slot, so a later
// Restored or Reset replaces this one.
void TellNotSaving() {
    if (State().toldNotSaving) return;
    State().toldNotSaving = true;
    State().notice = {Varn_SaveLoad::NoticeKind::NotSaving, std::string()};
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
    // Offset where the digest goes in. If it is 120, the closing quote also stands at 120, and
    // inserting 64 digits moves it to 184.
    size_t hashPos = 0;
    std::string text = DigestText(s, digest, &hashPos);
    if (digest.empty()) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path + ": no digest could be computed");
        return false;
    }
    // Set before the write is attempted, so the record in memory carries the digest of its current
    // values even when the save is refused or fails.
    s.hashOfSaveData = digest;
    if (ReadOnlyRun()) {
        TellNotSaving();
        return false;
    }
    if (State().protectedFile) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path +
                   ": the file there could not be read or kept aside, so it is left as it is");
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
    // Handed over only on success; after a failure the caller's string still holds its earlier
    // text.
    if (written) *written = std::move(text);
    return true;
}

// ---- values a screen could have written ----

template <class T> std::string Str(T v) { return std::to_string(v); }

// Clamps what is safe to clamp (each named in repairs) and returns false
// with the reason for what cannot be repaired.
bool CheckValues(SaveData& s, std::vector<std::string>& repairs, std::string& why) {
    const size_t cars = static_cast<size_t>(SaveData::kCarCount);
    if (s.CarsLock.size() != cars) {
        // Every screen indexes ownership by car index.
        why = "CarsLock has " + Str(s.CarsLock.size()) + " entries instead of one per car (" + Str(cars) + ")";
        return false;
    }
    if (!s.CarData.empty() && s.CarData.size() != cars) {
        why = "CarData has " + Str(s.CarData.size()) + " car records instead of none or one per car (" + Str(cars) + ")";
        return false;
    }
    // Both bounds are inclusive. INT32_MAX as hi means there is no real upper limit, so the
    // message names only the lower one: Coins at -5 is reported as "below 0" and set to 0.
    auto clamp = [&](int32_t& v, int32_t lo, int32_t hi, const std::string& name) {
        if (v >= lo && v <= hi) return;
        int32_t to = v < lo ? lo : hi;
        std::string where = hi == INT32_MAX ? "below " + Str(lo) : "outside " + Str(lo) + ".." + Str(hi);
        repairs.push_back(name + " " + Str(v) + " is " + where + "; set to " + Str(to));
        v = to;
    };
    const int levels = State().levelCount;
    // One past the last level is allowed. With 10 levels, 11 is kept and 12 becomes 11.
    clamp(s.Level, 1, levels > 0 ? levels + 1 : INT32_MAX, "Level");
    clamp(s.Coins, 0, INT32_MAX, "Coins");
    clamp(s.Gems, 0, INT32_MAX, "Gems");
    // True in CarsLock means the car is owned, whatever the name suggests.
    if (!s.CarsLock[0]) {
        repairs.push_back("CarsLock[0] is false, but the first car is always owned; set to true");
        s.CarsLock[0] = true;
    }
    for (size_t k = 0; k < s.CarData.size(); ++k) {
        CarsData& car = s.CarData[k];
        const std::string at = "CarData[" + Str(k) + "].";
        // The member table drives the checks: each entry gives the name, kind, range and member
        // pointer, so a new field is checked according to its entry.
        for (const CarsData::Member& m : CarsData::Members()) {
            if (m.kind == CarsData::Kind::Int) {
                int32_t& v = car.*m.i;
                switch (m.range) {
                    case CarsData::Range::Upgrade: clamp(v, 0, CarsData::kMaxUpgrade, at + std::string(m.name)); break;
                    case CarsData::Range::Index: {
                        // Zero, or no callback, means the list's size is unknown, and only
                        // negative values are then corrected. With a size of 4, index 3 stays, 4
                        // becomes 0 here, and -1 becomes 0 in the clamp below.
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
                    // These ranges put no limit on an integer member; it stays as stored.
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
                    // The first bad channel clamps all four and ends the loop, so a colour yields
                    // one repair line. For example (1.2, -0.1, 0.5, 1) becomes (1, 0, 0.5, 1) with
                    // a single message.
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
    // True also covers a repaired record; callers look at repairs to learn whether anything
    // changed. Both rejections above come before the first repair, so a rejected record adds none.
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

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buf[32];
    // Year first and fixed width, so sorting names as text also sorts them by local time.
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Moves the rejected file aside under a name with the time, never over an
// earlier copy, and keeps the newest few. The kept name, or empty.
std::string KeepRejected(const std::string& path, std::string& error) {
    const std::filesystem::path p(path);
    // A bare file name has no parent path; "." then stands for the current folder in the listing
    // and the joins below.
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    const std::string stamp = p.filename().string() + Varn_SaveLoad::kRejectedInfix + TimeStamp();
    // Within one second the copies count on ("-02", "-03"...) past the last
    // one there, so the newest always sorts last.
    int next = 1;
    if (FileUtil::Exists(Paths::Combine(folder, stamp))) next = 2;
    // Takes the highest number in use, not the first gap: with "-02" and "-04" present, next
    // becomes 5. A tail that is not a number reads as 0 and changes nothing.
    for (const std::string& name : FileUtil::ListWithPrefix(folder, stamp + "-"))
        next = std::max(next, std::atoi(name.c_str() + stamp.size() + 1) + 1);
    std::string aside;
    // Stops at 99 because two digits keep the names in sorted order. When no number is left, aside
    // stays empty and the caller sees a failure.
    for (int n = next; n <= 99; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%02d", n);
        aside = Paths::Combine(folder, n == 1 ? stamp : stamp + suffix);
        error.clear();
        if (FileUtil::RenameNoReplace(path, aside, &error)) break;
        // Only a name already taken is worth another number. This relies on errno still being the
        // one from the failed rename.
        if (errno != EEXIST && errno != ENOTEMPTY) return std::string();
        aside.clear();
    }
    if (aside.empty()) return std::string();
    // Listed after the rename, so the new copy counts towards the limit. If the limit were 5 and 7
    // copies existed, indexes 0 and 1 would go; the sum in the loop condition avoids an unsigned
    // subtraction that would wrap with fewer copies.
    std::vector<std::string> kept =
        FileUtil::ListWithPrefix(folder, p.filename().string() + Varn_SaveLoad::kRejectedInfix);
    // Names sort by their time; the oldest go.
    for (size_t k = 0; k + Varn_SaveLoad::kRejectedKept < kept.size(); ++k) {
        // A failed removal only leaves an extra copy behind, so it does not affect the result.
        std::string ignored;
        FileUtil::RemoveFile(Paths::Combine(folder, kept[k]), &ignored);
    }
    return aside;
}

void LogRepairs(const std::string& path, const std::vector<std::string>& repairs) {
    for (const std::string& r : repairs) Log::Warning("Varn_SaveLoad: progress file " + path + ": " + r);
}

// A rejected main file: kept aside, then the backup if it verifies, else a
// new game.
void Recover(const std::string& path, const std::string& why) {
    Log::Warning("Varn_SaveLoad: progress file " + path + " rejected: " + why);
    const std::string backup = path + Varn_SaveLoad::kBackupSuffix;
    std::string aside;
    // A run that may not write leaves the rejected file in place; aside stays empty, and so does
    // the path in the notice.
    if (!ReadOnlyRun()) {
        std::string error;
        aside = KeepRejected(path, error);
        if (aside.empty()) {
            // Without a copy the rejected file is the only one: keep it, and
            // keep later saves from replacing it.
            State().protectedFile = true;
            Log::Error("Varn_SaveLoad: cannot keep a copy of the rejected file: " + error +
                       "; playing on with a new game in memory and leaving " + path + " as it is");
            SaveData::Instance = std::make_unique<SaveData>();
            Log::Warning("Save file modification detected, Resetting your progress !");
            State().notice = {Varn_SaveLoad::NoticeKind::Reset, path};
            return;
        }
        Log::Info("Varn_SaveLoad: kept the rejected file as " + aside);
    }

    std::uintmax_t size = 0;
    std::string reason;
    if (Inspect(backup, size, reason) == FileKind::Regular) {
        // Loaded into a local record, so a backup that fails verification leaves the singleton
        // untouched.
        SaveData restored;
        std::vector<std::string> repairs;
        std::string backupWhy, text;
        if (LoadFile(backup, size, restored, repairs, backupWhy, text) == Outcome::Loaded) {
            *SaveData::Instance = std::move(restored);
            LogRepairs(backup, repairs);
            Log::Warning("Varn_SaveLoad: restored the progress from the backup " + backup);
            // The rejected file has been moved away by now, so the restored record is written back
            // to the main path. If that fails, play goes on with the restored record in memory.
            if (!ReadOnlyRun() && WriteInstance(path, nullptr)) Log::Info("Game Load Successful --> " + backup);
            State().notice = {Varn_SaveLoad::NoticeKind::Restored, aside};
            return;
        }
        Log::Warning("Varn_SaveLoad: the backup " + backup + " cannot be used either: " + backupWhy);
    }
    SaveData::Instance = std::make_unique<SaveData>();
    Log::Warning("Save file modification detected, Resetting your progress !");
    State().notice = {Varn_SaveLoad::NoticeKind::Reset, aside};
    // Without this return WriteInstance would refuse and the failure would be logged as an error,
    // though nothing was meant to be saved.
    if (ReadOnlyRun()) return;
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
    // Set before the outcome is known, so it means a load was attempted. After a failed one,
    // protectedFile is what keeps lifecycle saves off the file.
    State().loaded = true;
    InstallLifecycleSave();
    const std::string path = GetSavePath();
    const std::string backup = path + kBackupSuffix;
    if (ReadOnlyRun()) {
        TellNotSaving();
    } else {
        // Only a run that may write cleans up, since temporary files seen by a second copy could
        // belong to a save still in progress.
        int left = FileUtil::RemoveTempFiles(path) + FileUtil::RemoveTempFiles(backup);
        if (left > 0)
            Log::Info("Varn_SaveLoad: removed " + std::to_string(left) +
                      " temporary file(s) left by an interrupted save in " + Paths::DataDir());
    }
    std::uintmax_t size = 0;
    std::string reason;
    switch (Inspect(path, size, reason)) {
        case FileKind::Missing:
            // With no file there is nothing to protect. The record in memory is written as it
            // stands, and the backup is not consulted.
            State().protectedFile = false;
            if (ReadOnlyRun()) {
                Log::Info("Varn_SaveLoad: no progress file at " + path + "; playing a new game that is not saved");
            } else if (WriteInstance(path, nullptr)) {
                Log::Info("New Game Creation Successful --> " + path);
            } else {
                Log::Error("Varn_SaveLoad: a new game was started, but it could not be saved to " + path);
            }
            return;
        case FileKind::Other:
        case FileKind::Unreachable: CannotRead(path, reason); return;
        case FileKind::Regular: break;
    }
    // Drops protection left by an earlier load, so that this one can write; CannotRead or Recover
    // sets it again if needed.
    State().protectedFile = false;
    SaveData loaded;
    std::vector<std::string> repairs;
    std::string why, text;
    switch (LoadFile(path, size, loaded, repairs, why, text)) {
        case Outcome::Unreadable: CannotRead(path, why); return;
        case Outcome::Rejected: Recover(path, why); return;
        case Outcome::Loaded: break;
    }
    // Filled in place: screens may hold the singleton.
    *SaveData::Instance = std::move(loaded);
    LogRepairs(path, repairs);
    Log::Info("Game Load Successful --> " + path);
    // Past this point the function only writes files.
    if (ReadOnlyRun()) return;
    // A repaired record goes back at once, so the file says what is played.
    if (!repairs.empty() && !WriteInstance(path, &text)) return;
    // The backup receives only text that has just been verified or, after repairs, just been
    // written. If writing the repaired record failed, the function has already returned and the
    // older backup stays.
    std::string error;
    if (!FileUtil::WriteFileAtomic(backup, text, &error))
        Log::Error("Varn_SaveLoad: cannot keep the backup " + backup + ": " + error);
}

// Removes the main file only; the backup, the copies kept aside and the record in memory remain.
void Varn_SaveLoad::DeleteProgress() {
    const std::string path = GetSavePath();
    // With an error code the status call does not throw. A failure other than absence gives a
    // different type, so removal is still tried and its error logged.
    std::error_code ec;
    // The entry itself: a link is removed, not what it points at.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
        State().protectedFile = false;
        return;
    }
    std::string error;
    if (FileUtil::RemoveFile(path, &error)) {
        // Nothing is left at the path to protect, so saving may resume. When removal fails the
        // flag keeps its value.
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

// Clears the slot as it reads it, so a notice is delivered once and later calls get a default
// Notice until something new happens.
Varn_SaveLoad::Notice Varn_SaveLoad::TakeNotice() {
    Notice n = State().notice;
    State().notice = Notice{};
    return n;
}
bool Varn_SaveLoad::FileProtected() { return State().protectedFile; }

// Keeps lifecycleInstalled, because the handler stays registered and a second one would save
// twice. The level count and index limits also survive.
void Varn_SaveLoad::ResetForTesting() {
    State().loaded = false;
    State().protectedFile = false;
    State().toldNotSaving = false;
    State().notice = Notice{};
    SaveData::Instance.reset();
}
