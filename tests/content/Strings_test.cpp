// The string table: English from assets/strings/en.json, a translation over
// it key by key, damaged files named and English kept; and every key the
// code asks for is in the English file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "content/Strings.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

namespace {

namespace fs = std::filesystem;

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarmac-strings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("en.json", R"({"language": "English", "texts": {"menu.play": "PLAY", "menu.exit": "Exit",
                            "level.reward": "Reward {coins} coins, {coins} in all"}})");
        Write("de.json", R"({"language": "Deutsch", "texts": {"menu.play": "SPIELEN", "level.4.name": "Hafen"}})");
        Strings::ReloadForTesting(dir.string());
    }
    void TearDown() override {
        Strings::ReloadForTesting();
        fs::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

TEST_F(StringsTest, ATranslationOverridesKeyByKeyAndEnglishFillsTheRest) {
    EXPECT_EQ(Strings::Get("menu.play"), "PLAY");
    EXPECT_EQ(Strings::Or("level.4.name", "Harbour"), "Harbour");
    Strings::SetLanguage("de");
    EXPECT_EQ(Strings::CurrentLanguage(), "de");
    EXPECT_EQ(Strings::Get("menu.play"), "SPIELEN");
    EXPECT_EQ(Strings::Get("menu.exit"), "Exit") << "a key the translation lacks reads in English";
    EXPECT_EQ(Strings::Or("level.4.name", "Harbour"), "Hafen") << "texts of levels.json are overridden by key";
    EXPECT_EQ(Strings::Or("level.5.name", "Bay"), "Bay");
    EXPECT_EQ(Strings::Format("level.reward", {{"coins", "250"}}), "Reward 250 coins, 250 in all");
    Strings::SetLanguage("en");
    EXPECT_EQ(Strings::Get("menu.play"), "PLAY");

    ASSERT_EQ(Strings::Languages().size(), 2u);
    EXPECT_EQ(Strings::Languages()[0].code, "en");
    EXPECT_EQ(Strings::Languages()[1].code, "de");
    EXPECT_EQ(Strings::Languages()[1].name, "Deutsch");

    LogCapture log;
    EXPECT_EQ(Strings::Get("menu.nothing"), "menu.nothing");
    EXPECT_TRUE(log.Contains("en.json: texts.menu.nothing: missing", LogLevel::Error));
}

TEST_F(StringsTest, ADamagedOrMissingTranslationIsNamedAndEnglishIsUsed) {
    struct Case {
        const char* file;
        const char* text;  // nullptr: no file at all
        const char* error;
    } cases[] = {
        {"fr.json", nullptr, "fr.json"},
        {"it.json", "{\"language\": \"Italiano\", \"texts\": {\"menu.play\": ", "it.json"},
        {"es.json", "[1, 2]", "es.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.text) Write(c.file, c.text);
        Strings::ReloadForTesting(dir.string());
        LogCapture log;
        Strings::SetLanguage(fs::path(c.file).stem().string());
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
        EXPECT_EQ(Strings::CurrentLanguage(), "en");
        EXPECT_EQ(Strings::Get("menu.play"), "PLAY");
    }
    // A bad entry is left out and named; the good ones are kept.
    Write("pl.json", R"({"language": "Polski", "texts": {"menu.play": "GRAJ", "menu.exit": 3}})");
    Strings::ReloadForTesting(dir.string());
    LogCapture log;
    Strings::SetLanguage("pl");
    EXPECT_TRUE(log.Contains("pl.json: texts.menu.exit: must be a string", LogLevel::Error));
    EXPECT_EQ(Strings::Get("menu.play"), "GRAJ");
    EXPECT_EQ(Strings::Get("menu.exit"), "Exit");
    // Codes are letters only: nothing is read from outside the folder.
    Strings::SetLanguage("../en");
    EXPECT_TRUE(log.Contains("no language code", LogLevel::Error));
    EXPECT_EQ(Strings::CurrentLanguage(), "en");
}

TEST_F(StringsTest, TheLanguagePreferenceKeepsTheCode) {
    for (const char* code : {"de", "ru", "fil"}) EXPECT_EQ(Strings::PrefToCode(Strings::CodeToPref(code)), code);
    EXPECT_EQ(Strings::CodeToPref("en"), 0);
    EXPECT_EQ(Strings::PrefToCode(0), "en");
    EXPECT_EQ(Strings::PrefToCode(7), "en") << "no code: English";
    EXPECT_EQ(Strings::PrefToCode(-3), "en");

    const std::string data = (dir / "data").string();
    fs::create_directories(data);
    Paths::SetDataDir(data);
    Prefs::Reload();
    Prefs::SetInt("Language", Strings::CodeToPref("de"));
    Strings::ApplyPref();
    EXPECT_EQ(Strings::Get("menu.play"), "SPIELEN");
    Prefs::SetInt("Language", 7);
    LogCapture log;
    Strings::ApplyPref();
    EXPECT_TRUE(log.Contains("Language = 7", LogLevel::Warning));
    EXPECT_EQ(Strings::Get("menu.play"), "PLAY");
    Paths::SetDataDir("");
    Prefs::Reload();
}

TEST_F(StringsTest, UntilThePlayerPicksOneTheSystemLocaleChoosesTheLanguage) {
    struct Case {
        const char *lcAll, *lcMessages, *lang, *language;
    };
    for (const Case& c : {Case{nullptr, nullptr, "de_DE.UTF-8", "de"}, Case{"", "", "de_AT@euro", "de"},
                          Case{nullptr, "de_CH.UTF-8", "en_GB.UTF-8", "de"}, Case{"C", "de_DE.UTF-8", "de_DE", "en"},
                          Case{"DE_de", nullptr, nullptr, "de"}, Case{nullptr, nullptr, "fr_FR.UTF-8", "en"},
                          Case{nullptr, nullptr, "POSIX", "en"}, Case{nullptr, nullptr, nullptr, "en"}}) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(Strings::LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.language);
    }

    // No choice stored: the system's language. A choice, English too, holds.
    const std::string data = (dir / "data").string();
    fs::create_directories(data);
    Paths::SetDataDir(data);
    Prefs::Reload();
    const char* lang = std::getenv("LANG");
    const std::string saved = lang ? lang : "";
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8", 1);
    Strings::ApplyPref();
    EXPECT_EQ(Strings::Get("menu.play"), "SPIELEN");
    Prefs::SetInt("Language", Strings::CodeToPref("en"));
    Strings::ApplyPref();
    EXPECT_EQ(Strings::Get("menu.play"), "PLAY");
    if (lang) setenv("LANG", saved.c_str(), 1);
    else unsetenv("LANG");
    Paths::SetDataDir("");
    Prefs::Reload();
}

// Keys a source file asks for: the argument of Strings::Get or Format, and
// any quoted text that starts with one of the table's prefixes. A key ending
// in '.' is a prefix joined to a name at run time and is skipped. (Scanned by
// hand: std::regex trips GCC 12's maybe-uninitialized warning under ASan.)
std::vector<std::string> KeysIn(const std::string& text) {
    const auto keyChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
    // The key that starts at `from` when a closing quote follows it, else "".
    const auto keyAt = [&](size_t from) {
        size_t end = from;
        while (end < text.size() && keyChar(text[end])) ++end;
        if (end == from || end >= text.size() || text[end] != '"') return std::string();
        return text.substr(from, end - from);
    };
    std::vector<std::string> keys;
    const auto add = [&](const std::string& key) {
        if (!key.empty() && key.back() != '.') keys.push_back(key);
    };
    for (const char* call : {"Strings::Get(\"", "Strings::Format(\""})
        for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1))
            add(keyAt(at + std::strlen(call)));
    for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
        for (const char* prefix : {"settings.", "hud.", "menu.", "garage.", "workshop.", "career.", "level."})
            if (text.compare(at + 1, std::strlen(prefix), prefix) == 0 && text.size() > at + 1 + std::strlen(prefix) &&
                keyChar(text[at + 1 + std::strlen(prefix)])) {
                add(keyAt(at + 1));
                break;
            }
    }
    return keys;
}

// Translations may also name level and car texts, dialogs and shell texts,
// which live in their own definition files.
bool IsOverrideKey(const std::string& key) {
    for (const char* free : {"dialog.", "shell."})
        if (key.size() > std::strlen(free) && key.compare(0, std::strlen(free), free) == 0) return true;
    for (const char* kind : {"level.", "car."}) {
        const size_t n = std::strlen(kind);
        if (key.compare(0, n, kind) != 0) continue;
        size_t i = n;
        while (i < key.size() && std::isdigit(static_cast<unsigned char>(key[i]))) ++i;
        return i > n && i + 1 < key.size() && key[i] == '.';
    }
    return false;
}

// The shipped files: English reads cleanly, every key the code asks for is
// in it, and translations only name keys there is a text for.
TEST(StringsShipped, EveryKeyTheCodeUsesIsInEnglishAndTranslationsMatch) {
    Strings::ReloadForTesting();
    const StringTable en = StringTable::Load(Paths::AssetPath("strings/en.json"));
    ASSERT_TRUE(en.errors.empty()) << en.errors[0];
    ASSERT_GT(en.texts.size(), 100u);

    const fs::path src = fs::path(TARMAC_TEST_DATA_DIR) / ".." / ".." / "src";
    size_t used = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (e.path().extension() != ".cpp") continue;
        std::string text;
        ASSERT_TRUE(FileUtil::ReadFile(e.path().string(), text, nullptr));
        for (const std::string& key : KeysIn(text)) {
            ++used;
            EXPECT_TRUE(en.texts.count(key)) << e.path().filename() << " asks for " << key;
        }
    }
    EXPECT_GT(used, 100u);
    for (const char* action : {"Throttle", "Camera"}) EXPECT_TRUE(en.texts.count(std::string("settings.action.") + action));

    for (const Strings::Language& l : Strings::Languages()) {
        SCOPED_TRACE(l.code);
        const StringTable t = StringTable::Load(Paths::AssetPath("strings/" + l.code + ".json"));
        EXPECT_TRUE(t.errors.empty()) << t.errors[0];
        EXPECT_FALSE(t.language.empty());
        for (const auto& [key, text] : t.texts)
            EXPECT_TRUE(en.texts.count(key) || IsOverrideKey(key)) << key << " is no text of en.json";
    }
    EXPECT_GE(Strings::Languages().size(), 2u);
}

// Level and car names live in their own files; each shipped translation
// gives every one of them its own name (a name kept as it is in English is
// written out too, so a level or car added later is not missed).
TEST(StringsShipped, EveryTranslationNamesEveryLevelAndCar) {
    Strings::ReloadForTesting();
    const LevelDefs& levels = LevelDefs::Instance();
    const CarCatalog& cars = CarCatalog::Instance();
    ASSERT_GE(levels.levels.size(), 17u);
    ASSERT_EQ(cars.cars.size(), 10u);
    for (const Strings::Language& l : Strings::Languages()) {
        if (l.code == "en") continue;
        SCOPED_TRACE(l.code);
        const StringTable t = StringTable::Load(Paths::AssetPath("strings/" + l.code + ".json"));
        for (const LevelDef& level : levels.levels) EXPECT_TRUE(t.texts.count("level." + std::to_string(level.Level) + ".name")) << level.Name;
        for (size_t i = 0; i < cars.cars.size(); ++i) EXPECT_TRUE(t.texts.count("car." + std::to_string(i) + ".name")) << cars.cars[i].name;
    }
}

}  // namespace
