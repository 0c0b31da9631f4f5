/*
 * Keeps the best results per level in memory and in a JSON file guarded by a digest, with a backup
 * beside it. Load fills the list from the main file or, failing that, from the backup; Submit and
 * MarkGoldPaid call it first, change one entry and have Save write the whole list. The list stays
 * sorted by level, which At depends on. When the main file cannot be read or a rejected one cannot
 * be copied, a protected flag stops Save from overwriting it.
 */
#include "progress/Records.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "progress/Varn_SaveLoad.h"

namespace {

using Json = nlohmann::ordered_json;
constexpr size_t kMaxFileBytes = 256 * 1024;  // a full career is under 4 KB
constexpr int kMaxLevel = 1000;

// Kept to the millisecond: the text then reads back to the same number.
double Ms(float v) { return std::nearbyint(static_cast<double>(v) * 1000.0) / 1000.0; }

// The digest is taken over this array's text, and ordered_json keeps the keys in the order they
// are added here. Entries without a positive level are left out, as Read would reject the whole
// file for one.
Json LevelsJson(const std::vector<LevelRecord>& levels) {
    Json arr = Json::array();
    for (const LevelRecord& r : levels) {
        if (r.level <= 0) continue;
        Json o;
        o["level"] = r.level;
        o["bestTime"] = Ms(r.bestTime);
        o["bestDrift"] = Ms(r.bestDrift);
        o["bestJump"] = Ms(r.bestJump);
        o["car"] = r.car;
        o["date"] = r.date;
        o["goldPaid"] = r.goldPaid;
        arr.push_back(std::move(o));
    }
    return arr;
}

// Hashes the compact text, not the indented text of the file. Changing only the file's spacing
// therefore keeps the digest valid, while changing a value or the order of the keys does not.
std::string Digest(const Json& levels) { return Varn_SaveLoad::HashGenerator(levels.dump()); }

// Both bounds are inclusive. `at` names the entry for the message, as in "levels[2].car is outside
// 0..1000".
bool Number(const Json& o, const char* key, double lo, double hi, double& out, std::string& why, const std::string& at) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) {
        why = at + "." + key + " is missing or not a number";
        return false;
    }
    out = it->get<double>();
    if (!std::isfinite(out) || out < lo || out > hi) {
        why = at + "." + key + " is outside " + std::to_string(static_cast<long long>(lo)) + ".." +
              std::to_string(static_cast<long long>(hi));
        return false;
    }
    return true;
}

// Damaged means the content was judged and rejected, so the file may be copied and replaced.
// Unreadable means its content is unknown, so Load leaves the main file untouched.
enum class Found { Missing, Good, Damaged, Unreadable };

Found Examine(const std::string& path, std::vector<LevelRecord>& out, std::string& why) {
    std::uintmax_t size = 0;
    switch (FileUtil::Inspect(path, size, why)) {
        case FileUtil::FileKind::Missing: return Found::Missing;
        case FileUtil::FileKind::Other:
        case FileUtil::FileKind::Unreachable: return Found::Unreadable;
        case FileUtil::FileKind::Regular: break;
    }
    // Judged by size alone, before any of it is read into memory.
    if (size > kMaxFileBytes) {
        why = "it is " + std::to_string(size) + " bytes, more than a records file can be";
        return Found::Damaged;
    }
    std::string text;
    if (!FileUtil::ReadFile(path, text, &why, kMaxFileBytes)) return Found::Unreadable;
    return Records::Read(text, out, why) ? Found::Good : Found::Damaged;
}

}  // namespace

Records& Records::Instance() {
    static Records r;
    return r;
}

std::string Records::GetPath() { return Paths::Combine(Paths::DataDir(), kFileName); }

std::string Records::Write(const std::vector<LevelRecord>& levels) {
    Json doc;
    doc["version"] = kVersion;
    Json arr = LevelsJson(levels);
    // The digest has to be computed before the array is moved into the document.
    doc["digest"] = Digest(arr);
    doc["levels"] = std::move(arr);
    return doc.dump(2) + "\n";
}

// Builds a separate list and hands it over only at the end, so one bad entry rejects the file and
// leaves `out` unchanged.
bool Records::Read(std::string_view text, std::vector<LevelRecord>& out, std::string& why) {
    // With exceptions off, a syntax error gives a discarded value, which the next test catches.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "it is not a JSON object";
        return false;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) {
        why = "it has no version";
        return false;
    }
    if (version->get<long long>() > kVersion) {
        // A newer build's file: not ours to rewrite.
        why = "it is version " + std::to_string(version->get<long long>()) + ", newer than this build reads (" +
              std::to_string(kVersion) + ")";
        return false;
    }
    auto digest = doc.find("digest");
    auto levels = doc.find("levels");
    if (digest == doc.end() || !digest->is_string() || levels == doc.end() || !levels->is_array()) {
        why = "it lacks its digest or its levels";
        return false;
    }
    // Recomputed from the parsed levels in the key order of the file, then compared with the
    // stored text.
    if (Digest(*levels) != digest->get<std::string>()) {
        why = "the digest does not match";
        return false;
    }
    std::vector<LevelRecord> read;
    for (size_t i = 0; i < levels->size(); ++i) {
        const Json& o = (*levels)[i];
        const std::string at = "levels[" + std::to_string(i) + "]";
        if (!o.is_object()) {
            why = at + " is not an object";
            return false;
        }
        LevelRecord r;
        double level = 0, t = 0, d = 0, j = 0, car = 0;
        if (!Number(o, "level", 1, kMaxLevel, level, why, at) || !Number(o, "bestTime", 0, 1e6, t, why, at) ||
            !Number(o, "bestDrift", 0, 1e7, d, why, at) || !Number(o, "bestJump", 0, 1e7, j, why, at) ||
            !Number(o, "car", 0, 1000, car, why, at))
            return false;
        r.level = static_cast<int>(level);
        r.bestTime = static_cast<float>(t);
        r.bestDrift = static_cast<float>(d);
        r.bestJump = static_cast<float>(j);
        r.car = static_cast<int>(car);
        // Date and goldPaid are optional: when one is missing or of another type, the record keeps
        // its initial value instead of failing the file.
        if (auto date = o.find("date"); date != o.end() && date->is_string()) r.date = date->get<std::string>();
        if (auto paid = o.find("goldPaid"); paid != o.end() && paid->is_boolean()) r.goldPaid = paid->get<bool>();
        // Checked after the conversion to int, so two entries can never share a level in the list.
        if (std::any_of(read.begin(), read.end(), [&](const LevelRecord& x) { return x.level == r.level; })) {
            why = at + " repeats level " + std::to_string(r.level);
            return false;
        }
        read.push_back(std::move(r));
    }
    // At finds levels by binary search, so the order is restored here whatever order the file had.
    std::sort(read.begin(), read.end(), [](const LevelRecord& a, const LevelRecord& b) { return a.level < b.level; });
    out = std::move(read);
    return true;
}

// A good main file also refreshes the backup. A missing or damaged one leads to the backup, and if
// that is no use either, the list stays empty. When writes are refused the same choices are made
// in memory, with nothing changed on disk.
void Records::Load(bool force) {
    const std::string path = GetPath();
    // Once a process, and again for another data folder (tests move it).
    if (m_loaded && !force && path == m_path) return;
    m_loaded = true;
    m_path = path;
    // Cleared on each real load, so a file that has become readable again lifts the block on
    // saving.
    m_protected = false;
    m_levels.clear();
    const std::string backup = path + ".bak";
    const bool readOnly = FileUtil::WritesRefused();
    if (!readOnly) FileUtil::RemoveTempFiles(path), FileUtil::RemoveTempFiles(backup);

    std::string why;
    std::vector<LevelRecord> main;
    const Found m = Examine(path, main, why);
    if (m == Found::Good) {
        m_levels = std::move(main);
        Log::Info("Records loaded --> " + path);
        if (readOnly) return;
        std::string text = Write(m_levels), current, error;
        // The backup is rewritten only when its text differs from the current records, which
        // spares a write on most starts.
        if (FileUtil::ReadFile(backup, current, nullptr, kMaxFileBytes) && current == text) return;
        if (!FileUtil::WriteFileAtomic(backup, text, &error))
            Log::Error("Records: cannot keep the backup " + backup + ": " + error);
        return;
    }
    if (m == Found::Unreadable) {
        // Saving now would replace records that may still be intact, so Save refuses until a later
        // load succeeds in reading the file.
        m_protected = true;
        Log::Error("Records: cannot read the records file " + path + ": " + why +
                   "; it is left as it is and no records are saved");
        return;
    }
    if (m == Found::Damaged) {
        Log::Warning("Records: records file " + path + " rejected: " + why);
        if (!readOnly) {
            std::string error;
            // The copy must exist before going on, because restoring from the backup below
            // overwrites the main file. Without a copy, saving is blocked instead.
            std::string aside = FileUtil::KeepAside(path, kRejectedKept, &error);
            if (aside.empty()) {
                m_protected = true;
                Log::Error("Records: cannot keep a copy of the rejected file: " + error +
                           "; it is left as it is and no records are saved");
                return;
            }
            Log::Info("Records: kept the rejected file as " + aside);
        }
    }
    std::string bakWhy;
    std::vector<LevelRecord> bak;
    const Found b = Examine(backup, bak, bakWhy);
    if (b == Found::Good) {
        m_levels = std::move(bak);
        Log::Warning("Records: restored the records from the backup " + backup);
        // Puts the restored records back in the main file at once, so the next start finds a good
        // one.
        if (!readOnly) Save();
        return;
    }
    if (b == Found::Damaged) {
        Log::Warning("Records: the backup " + backup + " cannot be used: " + bakWhy);
        std::string error;
        if (!readOnly) {
            // Failing to copy a rejected backup does not block saving, unlike the main file above.
            std::string kept = FileUtil::KeepAside(backup, kRejectedKept, &error);
            if (!kept.empty()) Log::Info("Records: kept the rejected backup as " + kept);
        }
    }
    if (m == Found::Damaged) Log::Warning("Records: starting with no records; progress is not affected");
}

// Writes the main file only. The backup is brought up to date by the next Load, so until then it
// holds an earlier state.
bool Records::Save() {
    const std::string path = GetPath();
    if (FileUtil::WritesRefused()) return false;
    if (m_protected) {
        Log::Error("Records: records not saved to " + path + ": the file there cannot be read, so it is left as it is");
        return false;
    }
    std::string error;
    if (!FileUtil::WriteFileAtomic(path, Write(m_levels), &error)) {
        Log::Error("Records: records not saved to " + path + ": " + error);
        return false;
    }
    return true;
}

// The pointer refers into the list and is valid only until an entry is added or the list is
// reloaded.
const LevelRecord* Records::Find(int level) const {
    for (const LevelRecord& r : m_levels)
        if (r.level == level) return &r;
    return nullptr;
}

// Inserts at the place the search found, which keeps the list sorted without another sort. Adding
// an entry may move the others, so a reference from an earlier call must not be kept.
LevelRecord& Records::At(int level) {
    auto it = std::lower_bound(m_levels.begin(), m_levels.end(), level,
                               [](const LevelRecord& r, int n) { return r.level < n; });
    if (it != m_levels.end() && it->level == level) return *it;
    LevelRecord r;
    r.level = level;
    return *m_levels.insert(it, r);
}

Records::Outcome Records::Submit(int level, float seconds, float drift, float jump, int car) {
    Outcome o;
    // Written as !(seconds > 0) so that NaN is refused along with zero and negative times.
    if (level <= 0 || level > kMaxLevel || !(seconds > 0) || !std::isfinite(seconds)) return o;
    Load();
    // Worked out before At, which would create the entry. An entry without a time, such as one
    // MarkGoldPaid added, still counts as a first finish.
    o.first = Find(level) == nullptr || Find(level)->bestTime <= 0;
    LevelRecord& r = At(level);
    // Compared as stored, so a run equal to the record to the millisecond is no new one.
    o.fasterTime = r.bestTime <= 0 || Ms(seconds) < Ms(r.bestTime);
    // Both sides are rounded: 61.2344 against a record of 61.2341 compares as 61.234 with itself,
    // so it is no improvement.
    o.moreDrift = std::isfinite(drift) && Ms(drift) > Ms(r.bestDrift);
    o.moreJump = std::isfinite(jump) && Ms(jump) > Ms(r.bestJump);
    // Car and date belong to the best time; a better drift or jump alone leaves them as they were.
    if (o.fasterTime) {
        r.bestTime = static_cast<float>(Ms(seconds));
        r.car = car;
        r.date = Today();
    }
    if (o.moreDrift) r.bestDrift = static_cast<float>(Ms(drift));
    if (o.moreJump) r.bestJump = static_cast<float>(Ms(jump));
    if (o.improved()) Save();
    return o;
}

// True only for the call that sets the mark, so a caller can pay the reward once. The result does
// not tell whether the save succeeded.
bool Records::MarkGoldPaid(int level) {
    Load();
    LevelRecord& r = At(level);
    if (r.goldPaid) return false;
    r.goldPaid = true;
    Save();
    return true;
}

std::string Records::Clock(float seconds, bool hundredths) {
    if (!(seconds > 0)) seconds = 0;
    char buf[32];
    if (hundredths) {
        // Rounded to hundredths first and then split, so a carry reaches the minutes: 83.456
        // becomes 8346 and prints 1:23.46, and 59.996 prints 1:00.00.
        const long long cs = std::llround(static_cast<double>(seconds) * 100.0);
        std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", cs / 6000, cs / 100 % 60, cs % 100);
    } else {
        // Whole seconds round up, so 59.2 shows 1:00 and zero appears only when the time is used
        // up. The small subtraction keeps tiny float errors above a whole second from adding
        // another.
        const long long s = static_cast<long long>(std::ceil(static_cast<double>(seconds) - 1e-6));
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    }
    return buf;
}

std::string Records::Today() {
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    // The date is in UTC, so it can differ from the player's local day around midnight.
    gmtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// Clears memory only; the files stay, and the next Load reads them again.
void Records::ResetForTesting() {
    m_levels.clear();
    m_loaded = false;
    m_protected = false;
    m_path.clear();
}
