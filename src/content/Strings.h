#pragma once
// The player-facing texts. assets/strings/en.json holds every text the game
// builds in code, by key ("settings.title"); a translation is one more file
// there (de.json) with the keys it translates. A key a translation lacks
// reads in English. Texts kept in other files of assets/ (level titles, car
// names, dialog texts) stay there; a translation overrides them by a key of
// their own ("level.4.title") through Strings::Or.
//
// Files are {"language": "Deutsch", "texts": {"key": "text", ...}}. A bad
// file or entry is named ("de.json: texts.menu.play: must be a string") and
// left out, so the game reads on in English.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct StringTable {
    std::string code;  // "en", from the file's name
    std::string language;  // the name the settings screen shows, in the language itself
    std::map<std::string, std::string> texts;
    std::vector<std::string> errors;

    static StringTable Parse(const std::string& json, const std::string& fileName);
    static StringTable Load(const std::string& path);
};

namespace Strings {

// The text for `key` in the chosen language, else in English; the key
// itself (logged once) when English lacks it too.
std::string Get(const std::string& key);
// The same with "{name}" placeholders filled in.
std::string Format(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values);
// The chosen language's text for `key` where it has one, else `english`
// (a text that lives in another file of assets/).
std::string Or(const std::string& key, const std::string& english);

// The languages found in assets/strings/, English first, then by code.
struct Language {
    std::string code;
    std::string name;
};
const std::vector<Language>& Languages();
// Switches the texts to a language by code; English (logged) when it has no
// file or its file cannot be read. Screens built afterwards read the new texts.
void SetLanguage(const std::string& code);
// Every text as it now reads, by key (English where the language lacks one),
// with the texts of other files that Or has been asked for.
std::map<std::string, std::string> AllTexts();
// What a text shown before a switch reads as now: `before` and `after` are
// AllTexts() of the two languages; a text no key gave comes back unchanged.
std::string Retranslated(const std::string& shown, const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after);
const std::string& CurrentLanguage();

// Preferences are integers: a language code of two or three lower-case
// letters is kept as one ('d' << 8 | 'e' for "de"); 0 is English.
int CodeToPref(const std::string& code);
std::string PrefToCode(int value);
// The language of a locale's messages, as the C library picks it: LC_ALL,
// else LC_MESSAGES, else LANG, the first one set ("de_DE.UTF-8" is "de"),
// when a string table of that language is there; else "en" (also for "C"
// and "POSIX").
std::string LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same for this process's environment.
std::string SystemLanguage();
// Reads the "Language" preference and switches to it (nothing is read
// again when it is the language in use). Until the player has picked one,
// the system's language is used.
void ApplyPref();

// Tests: read the string files from another folder ("" for assets/strings).
void ReloadForTesting(const std::string& folder = "");

}  // namespace Strings
