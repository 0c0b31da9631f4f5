
/*
 * Looks up player-facing texts by key, first in the chosen language, then in English, and switches
 * between languages while the game runs. All of it works on one State, filled by EnsureLoaded at
 * the first lookup: English is read whole, other languages are just listed until SetLanguage reads
 * one. An empty chosen table stands for English throughout. ApplyPref picks the language from the
 * stored preference or the system's locale and goes through SetLanguage like any other caller.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "content/DefsFile.h"
#include "content/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

namespace {

// A code becomes a file name in LoadLanguage and is packed into an int by CodeToPref; three
// letters at most keep that number positive.
bool IsCode(const std::string& code) {
    return code.size() >= 2 && code.size() <= 3 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

StringTable FromJson(const Json& doc, const std::string& fileName, std::vector<std::string> errors) {
    StringTable t;
    t.errors = std::move(errors);
    JsonReader r(fileName, t.errors);
    const std::string stem = std::filesystem::path(fileName).stem().string();
    t.code = stem;
    r.String(doc, "", "language", t.language, true, true);
    if (const Json* texts = r.Object(doc, "", "texts")) {
        for (auto it = texts->begin(); it != texts->end(); ++it) {
            // One bad entry is reported and skipped; the texts around it are still kept.
            if (!it.value().is_string()) {
                r.Fail(JsonReader::Join("texts", it.key()), "must be a string");
                continue;
            }
            t.texts[it.key()] = it.value().get<std::string>();
        }
    }
    return t;
}

struct State {
    std::string folder;  // "" for assets/strings
    StringTable english;
    StringTable chosen;  // empty when English is chosen
    // English texts of other files met through Or, by key: a switch of
    // language on an open screen retranslates them like the rest.
    std::map<std::string, std::string> outside;
    std::vector<Strings::Language> languages;
    std::set<std::string> reportedMissing;
    bool loaded = false;
};

State& S() {
    static State s;
    return s;
}

std::string Folder() { return S().folder.empty() ? Paths::AssetPath("strings") : S().folder; }

StringTable LoadLanguage(const std::string& code) {
    StringTable t = StringTable::Load(Paths::Combine(Folder(), code + ".json"));
    for (const std::string& e : t.errors) Log::Error(e);
    return t;
}

// Runs once per State; ReloadForTesting puts in a fresh State, which makes the next lookup load
// again.
void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    s.loaded = true;
    s.english = LoadLanguage("en");
    s.chosen = {};
    s.languages.clear();
    s.languages.push_back({"en", s.english.language.empty() ? "English" : s.english.language});
    std::error_code ec;
    std::vector<std::string> codes;
    // With ec, a folder that cannot be opened gives an empty walk instead of an exception, and
    // English is then the one language listed.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
        const auto& p = entry.path();
        const std::string code = p.stem().string();
        if (p.extension() == ".json" && code != "en" && IsCode(code)) codes.push_back(code);
    }
    // The order of a directory walk is unspecified, so the codes are sorted to give a stable list
    // behind English.
    std::sort(codes.begin(), codes.end());
    // A language is listed by the name in its file; reading its texts waits
    // until it is chosen.
    for (const std::string& code : codes) {
        std::vector<std::string> errors;
        // Errors found here are not logged: LoadLanguage reads the file again and logs them when
        // the language is chosen. Until then a file without a usable name is listed by its code.
        auto doc = JsonReader::LoadFile(Paths::Combine(Folder(), code + ".json"), errors);
        std::string name = code;
        if (doc && doc->contains("language") && (*doc)["language"].is_string()) name = (*doc)["language"].get<std::string>();
        s.languages.push_back({code, name});
    }
}

}  // namespace

StringTable StringTable::Parse(const std::string& json, const std::string& fileName) {
    return DefsFile::Parse<StringTable>(json, fileName, FromJson);
}

StringTable StringTable::Load(const std::string& path) {
    StringTable t = DefsFile::Load<StringTable>(path, FromJson);
    if (t.code.empty()) t.code = std::filesystem::path(path).stem().string();
    return t;
}

namespace Strings {

std::string Get(const std::string& key) {
    EnsureLoaded();
    State& s = S();
    auto it = s.chosen.texts.find(key);
    if (it != s.chosen.texts.end()) return it->second;
    it = s.english.texts.find(key);
    if (it != s.english.texts.end()) return it->second;
    // insert reports true the first time a key is added, which limits the log to one line per key
    // although screens may ask repeatedly.
    if (s.reportedMissing.insert(key).second) Log::Error("en.json: texts." + key + ": missing");
    return key;
}

std::string Format(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out = Get(key);
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + name + "}";
        // The search resumes behind the inserted value, so a value holding its own mark cannot
        // loop for ever: "Hi {n}" with n = "{n}!" is replaced at 3 and searched on from 7. Marks
        // of later names inside an inserted value are still replaced.
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
            out.replace(at, mark.size(), value);
    }
    return out;
}

std::string Or(const std::string& key, const std::string& english) {
    EnsureLoaded();
    // Recorded even when a translation exists, because AllTexts needs the English wording after a
    // switch back.
    S().outside.insert_or_assign(key, english);
    auto it = S().chosen.texts.find(key);
    return it != S().chosen.texts.end() ? it->second : english;
}

std::map<std::string, std::string> AllTexts() {
    EnsureLoaded();
    std::map<std::string, std::string> out = S().english.texts;
    // insert leaves existing keys alone, so en.json wins over an outside text of the same key; the
    // chosen language then overwrites both.
    out.insert(S().outside.begin(), S().outside.end());
    for (const auto& [key, text] : S().chosen.texts) out[key] = text;
    return out;
}

// Finds the key by its text, so `before` must be taken ahead of SetLanguage and `after` behind it.
// Where two keys share a text, the first in key order decides the translation. A text with
// placeholders already filled in matches no entry and comes back as it was.
std::string Retranslated(const std::string& shown, const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after) {
    if (shown.empty()) return shown;
    for (const auto& [key, text] : before)
        if (text == shown) {
            auto it = after.find(key);
            return it != after.end() ? it->second : shown;
        }
    return shown;
}

const std::vector<Language>& Languages() {
    EnsureLoaded();
    return S().languages;
}

void SetLanguage(const std::string& code) {
    EnsureLoaded();
    State& s = S();
    if (code == "en" || code.empty()) {
        s.chosen = {};
        return;
    }
    if (!IsCode(code)) {
        Log::Error("Strings: \"" + code + "\" is no language code; texts are in English");
        s.chosen = {};
        return;
    }
    StringTable t = LoadLanguage(code);
    // A table without texts must not become the chosen one: it would read as English in
    // CurrentLanguage anyway, so the failure is logged and chosen is emptied.
    if (t.texts.empty()) {
        Log::Error("Strings: no texts read for language \"" + code + "\"; texts are in English");
        s.chosen = {};
        return;
    }
    s.chosen = std::move(t);
}

// The reference may point into the chosen table, which the next SetLanguage overwrites; copy it to
// keep the code across a switch.
const std::string& CurrentLanguage() {
    static const std::string english = "en";
    EnsureLoaded();
    return S().chosen.texts.empty() ? english : S().chosen.code;
}

int CodeToPref(const std::string& code) {
    if (code == "en" || !IsCode(code)) return 0;
    int v = 0;
    // Each letter moves the earlier ones up a byte: "de" is 100 * 256 + 101 = 25701.
    for (char c : code) v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

std::string PrefToCode(int value) {
    if (value <= 0) return "en";
    std::string code;
    // Takes the lowest byte first and puts it in front, undoing CodeToPref: 25701 gives 'e', then
    // 'd' before it. A number that does not unpack to a valid code, such as 5, ends as "en".
    for (; value > 0; value >>= 8) code.insert(code.begin(), static_cast<char>(value & 0xFF));
    return IsCode(code) ? code : "en";
}

std::string LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* locale = nullptr;
    for (const char* v : {lcAll, lcMessages, lang})
        if (!locale && v && *v) locale = v;
    if (!locale) return "en";
    // language[_territory][.codeset][@modifier]
    std::string code(locale, std::strcspn(locale, "_.@"));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Language& l : Languages())
        if (l.code == code) return code;
    return "en";
}

std::string SystemLanguage() {
    return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void ApplyPref() {
    // A missing key differs from a stored 0: the first follows the system's language, the second
    // is English picked on purpose.
    if (!Prefs::HasKey("Language")) {
        const std::string code = SystemLanguage();
        if (code != CurrentLanguage()) SetLanguage(code);
        return;
    }
    const int v = Prefs::GetInt("Language", 0);
    const std::string code = PrefToCode(v);
    // Zero is a proper English setting, so a non-zero value that decodes to "en" marks one that
    // could not be unpacked.
    if (v != 0 && code == "en") Log::Warning("Settings: Language = " + std::to_string(v) + " is no language; using English");
    if (code != CurrentLanguage()) SetLanguage(code);
}

void ReloadForTesting(const std::string& folder) {
    State& s = S();
    s = State{};
    s.folder = folder;
}

}  // namespace Strings
