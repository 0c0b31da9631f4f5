/*
 * Reads the shell settings into a ShellConfig that starts out full of defaults, then lays
 * translated texts over them. The overload with a path goes through the document section by
 * section, and the file loading and the field reads report into one shared error list, which is
 * logged at the end. The overload without a path calls it and then offers the player-facing texts
 * to Strings under keys built from section and field. The result is a plain copy: it holds the
 * texts as they were at the time of the call, so a later change of language needs a new load.
 */
#include "scenes/ShellConfig.h"

#include "content/JsonReader.h"
#include "content/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {

// A link keeps its default unless it is an http(s) address.
void Link(JsonReader& r, const Json& o, const std::string& section, const char* key, std::string& out) {
    // Starting from the present value lets a field that leaves `v` as it was return before the
    // address check. The links' defaults are empty, and an empty text would fail that check.
    std::string v = out;
    if (!r.String(o, section, key, v, false) || v == out) return;
    if (v.rfind("https://", 0) != 0 && v.rfind("http://", 0) != 0)
        return r.Fail(section + "." + key, "must be an http or https address, found \"" + v + "\"");
    out = v;
}

void SceneField(JsonReader& r, const Json& o, const std::string& section, const char* key, Scenes& out) {
    std::string name;
    if (!r.String(o, section, key, name, false)) return;
    // An unknown name is reported under its full field name, such as "MainMenu.NextScene", and
    // `out` stays untouched. A new scene that may be named here belongs in the message's list too.
    if (auto v = SceneFromName(name))
        out = *v;
    else
        r.Fail(section + "." + key, "\"" + name + "\" is not one of SplashScreen, MainMenu, LevelSelection, "
                                              "PlayerSelection, GamePlay");
}

}  // namespace

// The fields of a section stand alone: one bad value does not discard its neighbours. The coin
// packs are the exception, as the two numbers of a pack are taken together or not at all.
ShellConfig LoadShellConfig(const std::string& path) {
    ShellConfig c;
    std::vector<std::string> errors;
    const auto root = JsonReader::LoadFile(path, errors);
    // The reader gets the same list LoadFile wrote to, so an unreadable file and a bad field end
    // up in one log. With no root the whole block below is skipped and the defaults are returned.
    JsonReader r(JsonReader::FileNameOf(path), errors);
    // Settings, not items: every field that reads badly keeps its default.
    if (root) {
        const Json& doc = *root;
        // A null section skips its block, which leaves that part of the config at its defaults.
        // The same pattern guards the sections below.
        if (const Json* s = r.Object(doc, "", "Consent")) {
            Link(r, *s, "Consent", "PrivacyPolicyLink", c.consent.PrivacyPolicyLink);
            Link(r, *s, "Consent", "TermConditionsLink", c.consent.TermConditionsLink);
            r.String(*s, "Consent", "SplashScreen", c.consent.SplashScreen, false, true);
            r.String(*s, "Consent", "Title", c.consent.Title, false);
            r.String(*s, "Consent", "Message", c.consent.Message, false);
            r.String(*s, "Consent", "YesLabel", c.consent.YesLabel, false);
            r.String(*s, "Consent", "NoLabel", c.consent.NoLabel, false);
            r.String(*s, "Consent", "PrivacyLabel", c.consent.PrivacyLabel, false);
            r.String(*s, "Consent", "TermsLabel", c.consent.TermsLabel, false);
        }
        if (const Json* s = r.Object(doc, "", "SplashScreen")) {
            SceneField(r, *s, "SplashScreen", "NextScene", c.splash.NextScene);
            // The two numbers are the accepted range: a WaitTime of 90 lies outside 0 to 60, so
            // the default of 3 stays.
            r.Float(*s, "SplashScreen", "WaitTime", c.splash.WaitTime, 0, 60, false);
            r.String(*s, "SplashScreen", "Title", c.splash.Title, false);
            r.String(*s, "SplashScreen", "Subtitle", c.splash.Subtitle, false);
        }
        if (const Json* s = r.Object(doc, "", "MainMenu")) {
            SceneField(r, *s, "MainMenu", "NextScene", c.mainMenu.NextScene);
            r.String(*s, "MainMenu", "Title", c.mainMenu.Title, false);
            r.String(*s, "MainMenu", "HelpText", c.mainMenu.HelpText, false);
            r.String(*s, "MainMenu", "ExitText", c.mainMenu.ExitText, false);
            r.String(*s, "MainMenu", "ProgressRestoredText", c.mainMenu.ProgressRestoredText, false);
            r.String(*s, "MainMenu", "ProgressResetText", c.mainMenu.ProgressResetText, false);
            r.String(*s, "MainMenu", "ProgressNotSavedText", c.mainMenu.ProgressNotSavedText, false);
            r.String(*s, "MainMenu", "ProgressCannotSaveText", c.mainMenu.ProgressCannotSaveText, false);
            r.Int(*s, "MainMenu", "OfferWallSequenceID", c.mainMenu.OfferWallSequenceID, 0, 1000000, false);
            r.String(*s, "MainMenu", "OfferWallText", c.mainMenu.OfferWallText, false);
            Link(r, *s, "MainMenu", "RateUsLink", c.mainMenu.RateUsLink);
            Link(r, *s, "MainMenu", "MoreGamesLink", c.mainMenu.MoreGamesLink);
            r.String(*s, "MainMenu", "ResetConfirmText", c.mainMenu.ResetConfirmText, false, true);
        }
        if (const Json* s = r.Object(doc, "", "Garage")) {
            SceneField(r, *s, "Garage", "PreviousScene", c.garage.PreviousScene);
            SceneField(r, *s, "Garage", "NextScene", c.garage.NextScene);
            r.Bool(*s, "Garage", "LoadingSequence", c.garage.LoadingSequence, false);
            r.Int(*s, "Garage", "current", c.garage.current, 0, 9, false);
            r.Colour(*s, "Garage", "MetallicBase", c.garage.MetallicBase, false);
            if (const Json* packs = r.Array(*s, "Garage", "CoinsPacks", false)) {
                // The config holds a fixed array of four, so a list of another length is refused
                // as a whole and the four default packs stay.
                if (packs->size() != 4) {
                    r.Fail("Garage.CoinsPacks", "needs exactly 4 packs, found " + std::to_string(packs->size()));
                } else {
                    for (size_t i = 0; i < 4; ++i) {
                        const std::string pp = JsonReader::Index("Garage.CoinsPacks", i);
                        // Read into a copy, so that a half-good pack never reaches the config.
                        CoinsPackConfig pack = c.garage.packs[i];
                        // Marked anew for each pack, so an error in an earlier pack does not spoil
                        // the later ones.
                        const size_t mark = r.Mark();
                        if (r.IsObject((*packs)[i], pp)) {
                            r.Int32((*packs)[i], pp, "gems", pack.gems, 1, 2147483647LL);
                            r.Int32((*packs)[i], pp, "coins", pack.coins, 1, 2147483647LL);
                        }
                        // Taken over only if both numbers read well. With 60 gems and 0 coins the
                        // first pack fails on its coins (the least is 1) and stays at 50 gems for
                        // 50000 coins, instead of selling 50000 coins for 60 gems.
                        if (r.CleanSince(mark)) c.garage.packs[i] = pack;
                    }
                }
            }
        }
        if (const Json* s = r.Object(doc, "", "LevelSelection")) {
            SceneField(r, *s, "LevelSelection", "PreviousScene", c.levelSelection.PreviousScene);
            SceneField(r, *s, "LevelSelection", "NextScene", c.levelSelection.NextScene);
            r.Bool(*s, "LevelSelection", "Locked", c.levelSelection.Locked, false);
            r.Int(*s, "LevelSelection", "PlayableLevels", c.levelSelection.PlayableLevels, 0, 1000, false);
            r.Bool(*s, "LevelSelection", "LoadingSequence", c.levelSelection.LoadingSequence, false);
        }
        if (const Json* s = r.Object(doc, "", "Rewards", false)) {
            RewardsConfig& w = c.rewards;
            r.Int32(*s, "Rewards", "VideoCoins", w.VideoCoins, 1, 100000000LL, false);
            r.Int32(*s, "Rewards", "VideoGems", w.VideoGems, 1, 1000, false);
            r.Int32(*s, "Rewards", "AddTimeGems", w.AddTimeGems, 1, 1000, false);
            r.Float(*s, "Rewards", "AddTimeSeconds", w.AddTimeSeconds, 1, 600, false);
            r.Int32(*s, "Rewards", "SkipGems", w.SkipGems, 1, 1000, false);
            // The garage keeps its own copy of this number, so it must be set after the read
            // above. Without a Rewards section both copies stay at their default of 1.
            c.garage.VideoGems = w.VideoGems;
        }
        if (const Json* s = r.Object(doc, "", "AdService")) {
            r.Float(*s, "AdService", "LoadSeconds", c.ads.loadSeconds, 0, 600, false);
            r.Float(*s, "AdService", "VideoSeconds", c.ads.videoSeconds, 0, 600, false);
            r.Float(*s, "AdService", "FailureRate", c.ads.failureRate, 0, 1, false);
            // Held in 64 bits until its range is checked, so that -1 or 4294967296 is refused and
            // not wrapped round by the cast below.
            long long seed = c.ads.seed;
            if (const Json* v = r.Member(*s, "AdService", "Seed", false)) {
                // The type test must come first: get<long long>() throws on a text. A number
                // written as 3.0 counts as a float and is refused too.
                if (!v->is_number_integer() || v->get<long long>() < 0 || v->get<long long>() > 4294967295LL)
                    r.Fail("AdService.Seed", "must be a whole number between 0 and 4294967295");
                else
                    seed = v->get<long long>();
            }
            c.ads.seed = static_cast<decltype(c.ads.seed)>(seed);
            r.Bool(*s, "AdService", "Available", c.ads.available, false);
        }
    }
    // Errors do not change what is returned, so a caller cannot tell a bad file from a good one
    // except by the log.
    for (const std::string& e : errors) Log::Error(e);
    return c;
}

// The texts of shell.json in the chosen language, where it translates them
// ("shell.Consent.Message").
ShellConfig LoadShellConfig() {
    ShellConfig c = LoadShellConfig(Paths::AssetPath("shell.json"));
    // The text already loaded is handed over as the fallback, so the order is translation, then
    // shell.json, then the default in the struct. A new text field needs its own line below, or it
    // stays untranslated.
    auto tr = [](const char* key, std::string& text) { text = Strings::Or(std::string("shell.") + key, text); };
    tr("Consent.Title", c.consent.Title);
    tr("Consent.Message", c.consent.Message);
    tr("Consent.YesLabel", c.consent.YesLabel);
    tr("Consent.NoLabel", c.consent.NoLabel);
    tr("Consent.PrivacyLabel", c.consent.PrivacyLabel);
    tr("Consent.TermsLabel", c.consent.TermsLabel);
    tr("SplashScreen.Title", c.splash.Title);
    tr("SplashScreen.Subtitle", c.splash.Subtitle);
    tr("MainMenu.Title", c.mainMenu.Title);
    tr("MainMenu.HelpText", c.mainMenu.HelpText);
    tr("MainMenu.ExitText", c.mainMenu.ExitText);
    tr("MainMenu.ProgressRestoredText", c.mainMenu.ProgressRestoredText);
    tr("MainMenu.ProgressResetText", c.mainMenu.ProgressResetText);
    tr("MainMenu.ProgressNotSavedText", c.mainMenu.ProgressNotSavedText);
    tr("MainMenu.ProgressCannotSaveText", c.mainMenu.ProgressCannotSaveText);
    tr("MainMenu.OfferWallText", c.mainMenu.OfferWallText);
    tr("MainMenu.ResetConfirmText", c.mainMenu.ResetConfirmText);
    return c;
}
