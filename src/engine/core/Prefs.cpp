/*
 * Keeps integer preferences in one map shared by the whole process and mirrors it to a JSON file.
 * Each lookup or change first makes sure the map belongs to the current file, then works on the
 * map alone; a change rewrites the whole file afterwards.
 */
#include "engine/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <ctime>
#include <map>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {
struct PrefsState {
    bool loaded = false;
    std::string path;
    std::map<std::string, int> values;
};
PrefsState& S() {
    static PrefsState s;
    return s;
}

// The damaged file goes aside under a name with the time, never over an
// earlier copy, so what it held can still be looked at.
void KeepAside(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string error;
    // The first try has no number, and a second file within the same second gets "-02", up to
    // "-99". Only a name already taken leads to another try.
    for (int n = 1; n <= 99; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%02d", n);
        std::string aside = path + ".rejected-" + stamp + (n == 1 ? std::string() : std::string(suffix));
        if (FileUtil::RenameNoReplace(path, aside, &error)) {
            Log::Info("Prefs: kept the damaged file as " + aside);
            return;
        }
        if (errno != EEXIST) break;
    }
    Log::Error("Prefs: cannot keep the damaged file aside: " + error);
}

void EnsureLoaded() {
    auto& s = S();
    std::string path = Prefs::FilePath();
    // The path is worked out anew each time, so moving the data folder makes the next access drop
    // the old values and load the other file.
    if (s.loaded && s.path == path) return;
    // Set before reading, so a missing or unreadable file leaves an empty map and is not tried
    // again on each access.
    s.loaded = true;
    s.path = path;
    s.values.clear();
    FileUtil::RemoveTempFiles(path);
    if (!FileUtil::Exists(path)) return;
    std::string text, err;
    if (!FileUtil::ReadFile(path, text, &err, 1 << 20)) {
        Log::Error("Prefs: " + err + "; using no preferences");
        return;
    }
    std::vector<std::string> errors;
    bool object = Prefs::Parse(text, s.values, errors);
    if (errors.empty()) return;
    for (const std::string& e : errors) Log::Error("Prefs: " + path + ": " + e);
    if (!object) Log::Error("Prefs: " + path + " is damaged; using no preferences");
    // The good entries are in the map by now; they reach a new file with the next Save.
    if (!FileUtil::WritesRefused()) KeepAside(path);
}

void Save() {
    // Another running copy owns the folder; it says so once itself.
    if (FileUtil::WritesRefused()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : S().values) j[k] = v;
    std::string err;
    if (!FileUtil::WriteFileAtomic(S().path, j.dump(2) + "\n", &err)) Log::Error("Prefs: " + err);
}
}  // namespace

bool Prefs::Parse(const std::string& text, std::map<std::string, int>& values, std::vector<std::string>& errors) {
    // The last argument turns exceptions off: broken text gives a discarded value instead.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back("not a JSON object");
        return false;
    }
    for (auto& [k, v] : j.items()) {
        // The unsigned test is needed because 18446744073709551615 read as long long becomes -1
        // and would pass the range check. A number such as 2.0 is refused too, being stored as a
        // float.
        if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX &&
            !(v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)))
            values[k] = static_cast<int>(v.get<long long>());
        else
            errors.push_back("\"" + k + "\" is not a 32-bit integer; ignored");
    }
    return true;
}

std::string Prefs::FilePath() { return Paths::Combine(Paths::DataDir(), "prefs.json"); }

int Prefs::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    auto it = S().values.find(key);
    return it == S().values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    S().values[key] = value;
    Save();
}

bool Prefs::HasKey(const std::string& key) {
    EnsureLoaded();
    return S().values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    // Removing a key that is not there writes nothing.
    if (S().values.erase(key)) Save();
}

void Prefs::DeleteAll() {
    EnsureLoaded();
    S().values.clear();
    Save();
}

// The old values stay in the map until the next access clears and refills it.
void Prefs::Reload() { S().loaded = false; }
