#include "engine/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <climits>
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

void EnsureLoaded() {
    auto& s = S();
    std::string path = Prefs::FilePath();
    if (s.loaded && s.path == path) return;
    s.loaded = true;
    s.path = path;
    s.values.clear();
    if (!FileUtil::Exists(path)) return;
    std::string text, err;
    if (!FileUtil::ReadFile(path, text, &err, 1 << 20)) {
        Log::Error("Prefs: " + err + "; using no preferences");
        return;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Prefs: " + path + " is damaged (not a JSON object); using no preferences");
        return;
    }
    for (auto& [k, v] : j.items()) {
        if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX)
            s.values[k] = static_cast<int>(v.get<long long>());
        else
            Log::Error("Prefs: " + path + ": \"" + k + "\" is not a 32-bit integer; ignored");
    }
}

void Save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : S().values) j[k] = v;
    std::string err;
    if (!FileUtil::WriteFileAtomic(S().path, j.dump(2) + "\n", &err)) Log::Error("Prefs: " + err);
}
}  // namespace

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
    if (S().values.erase(key)) Save();
}

void Prefs::DeleteAll() {
    EnsureLoaded();
    S().values.clear();
    Save();
}

void Prefs::Reload() { S().loaded = false; }
