#include "engine/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <map>
#include <string_view>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {
constexpr size_t kMaxPrefsBytes = 1 << 20;  // a few hundred bytes in use
constexpr int kKeptCopies = 5;

struct PrefsState {
    bool loaded = false;
    // The file there was not read whole (damaged, too big, unreadable) and
    // no copy of it could be kept yet: one is kept before the first write,
    // and without one nothing is written over it.
    bool keepFirst = false;
    std::string path;
    std::map<std::string, int> values;
};
PrefsState& S() {
    static PrefsState s;
    return s;
}

// A second name for the file as it is, so what it held can still be looked
// at whatever the game writes later. False when none could be made.
bool KeepAside(const std::string& path) {
    std::string error;
    std::string aside = FileUtil::KeepAside(path, kKeptCopies, &error);
    if (aside.empty()) {
        Log::Error("Prefs: cannot keep a copy of " + path + ": " + error);
        return false;
    }
    Log::Info("Prefs: kept the file as it was as " + aside);
    return true;
}

void EnsureLoaded() {
    auto& s = S();
    std::string path = Prefs::FilePath();
    if (s.loaded && s.path == path) return;
    s.loaded = true;
    s.keepFirst = false;
    s.path = path;
    s.values.clear();
    FileUtil::RemoveTempFiles(path);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return;
    std::string text, err;
    std::vector<std::string> errors;
    if (!FileUtil::ReadFile(path, text, &err, kMaxPrefsBytes)) {
        // Never replaced unread: the settings may all be in there.
        Log::Error("Prefs: " + err + "; playing with the default settings, and the file stays as it is until a setting is changed");
    } else if (!Prefs::Parse(text, s.values, errors)) {
        for (const std::string& e : errors) Log::Error("Prefs: " + path + ": " + e);
        Log::Error("Prefs: " + path + " is damaged; using no preferences");
    } else if (!errors.empty()) {
        for (const std::string& e : errors) Log::Error("Prefs: " + path + ": " + e);
    } else {
        return;
    }
    if (FileUtil::WritesRefused() || !KeepAside(path)) s.keepFirst = true;
}

void Save() {
    // Another running copy owns the folder; it says so once itself.
    if (FileUtil::WritesRefused()) return;
    auto& s = S();
    if (s.keepFirst) {
        struct stat st {};
        const bool there = ::lstat(s.path.c_str(), &st) == 0;
        if (there && !KeepAside(s.path)) {
            Log::Error("Prefs: the setting is not saved, so " + s.path + " is not replaced before a copy of it is kept");
            return;
        }
        s.keepFirst = false;
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : s.values) j[k] = v;
    std::string err;
    if (!FileUtil::WriteFileAtomic(s.path, j.dump(2) + "\n", &err)) Log::Error("Prefs: " + err);
}

// One entry of a flat object: the raw text of its key and of its value.
struct RawEntry {
    std::string key, value;
};

// Reads a flat JSON object entry by entry, each value only delimited, so a
// value the JSON reader refuses on its own (1e999) costs only its key.
// False when the text is no object at all.
bool SplitObject(std::string_view t, std::vector<RawEntry>& out) {
    size_t i = 0;
    auto ws = [&] {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    };
    auto string = [&]() -> bool {  // at '"': past the closing quote
        for (++i; i < t.size(); ++i) {
            if (t[i] == '\\') {
                ++i;
            } else if (t[i] == '"') {
                ++i;
                return true;
            }
        }
        return false;
    };
    ws();
    if (i >= t.size() || t[i] != '{') return false;
    ++i;
    ws();
    if (i < t.size() && t[i] == '}') return true;
    while (i < t.size()) {
        ws();
        if (i >= t.size() || t[i] != '"') return false;
        size_t k = i;
        if (!string()) return false;
        std::string key(t.substr(k, i - k));
        ws();
        if (i >= t.size() || t[i] != ':') return false;
        ++i;
        ws();
        size_t v = i;
        int depth = 0;
        while (i < t.size()) {
            char c = t[i];
            if (c == '"') {
                if (!string()) return false;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                if (depth == 0) break;
                --depth;
            }
            if (c == ',' && depth == 0) break;
            ++i;
        }
        if (i >= t.size()) return false;
        size_t end = i;
        while (end > v && (t[end - 1] == ' ' || t[end - 1] == '\t' || t[end - 1] == '\n' || t[end - 1] == '\r')) --end;
        out.push_back({key, std::string(t.substr(v, end - v))});
        if (t[i] == '}') return true;
        ++i;  // ','
    }
    return false;
}

void ReadEntry(const std::string& k, const nlohmann::json& v, std::map<std::string, int>& values,
               std::vector<std::string>& errors) {
    if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX &&
        !(v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)))
        values[k] = static_cast<int>(v.get<long long>());
    else
        errors.push_back("\"" + k + "\" is not a 32-bit integer; ignored");
}
}  // namespace

bool Prefs::Parse(const std::string& text, std::map<std::string, int>& values, std::vector<std::string>& errors) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_discarded()) {
        if (!j.is_object()) {
            errors.push_back("not a JSON object");
            return false;
        }
        for (auto& [k, v] : j.items()) ReadEntry(k, v, values, errors);
        return true;
    }
    // Not JSON as a whole: what each entry still holds.
    std::vector<RawEntry> entries;
    if (!SplitObject(text, entries)) {
        errors.push_back("not a JSON object");
        return false;
    }
    for (const RawEntry& e : entries) {
        auto key = nlohmann::json::parse(e.key, nullptr, false);
        if (key.is_discarded() || !key.is_string()) {
            errors.push_back("the key " + e.key + " cannot be read; ignored");
            continue;
        }
        auto value = nlohmann::json::parse(e.value, nullptr, false);
        ReadEntry(key.get<std::string>(), value.is_discarded() ? nlohmann::json("?") : value, values, errors);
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
