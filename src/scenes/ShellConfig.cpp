#include "scenes/ShellConfig.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {
using json = nlohmann::json;

class Reader {
public:
    explicit Reader(std::string file) : m_file(std::move(file)) {}

    void Error(const std::string& field, const std::string& what) const {
        Log::Error(m_file + ": " + field + ": " + what);
    }

    // The object at key of parent, or null when missing or not an object.
    const json* Section(const json& parent, const char* key) const {
        auto it = parent.find(key);
        if (it == parent.end()) {
            Error(key, "missing; using the built-in settings");
            return nullptr;
        }
        if (!it->is_object()) {
            Error(key, "must be an object");
            return nullptr;
        }
        return &*it;
    }

    void Text(const json& o, const std::string& section, const char* key, std::string& out) const {
        auto it = o.find(key);
        if (it == o.end()) return;
        if (!it->is_string()) return Error(section + "." + key, "must be a text");
        out = it->get<std::string>();
    }

    void Link(const json& o, const std::string& section, const char* key, std::string& out) const {
        std::string v = out;
        Text(o, section, key, v);
        if (v == out) return;
        if (v.rfind("https://", 0) != 0 && v.rfind("http://", 0) != 0)
            return Error(section + "." + key, "must be an http or https address, found \"" + v + "\"");
        out = v;
    }

    void Number(const json& o, const std::string& section, const char* key, float lo, float hi, float& out) const {
        auto it = o.find(key);
        if (it == o.end()) return;
        if (!it->is_number()) return Error(section + "." + key, "must be a number");
        double v = it->get<double>();
        if (!std::isfinite(v) || v < lo || v > hi)
            return Error(section + "." + key,
                         "must be between " + Num(lo) + " and " + Num(hi) + ", found " + it->dump());
        out = static_cast<float>(v);
    }

    template <class Int>
    void Integer(const json& o, const std::string& section, const char* key, long long lo, long long hi,
                 Int& out) const {
        auto it = o.find(key);
        if (it == o.end()) return;
        if (!it->is_number_integer()) return Error(section + "." + key, "must be a whole number");
        long long v = it->is_number_unsigned() && it->get<unsigned long long>() >
                                                      static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                          ? std::numeric_limits<long long>::max()
                          : it->get<long long>();
        if (v < lo || v > hi)
            return Error(section + "." + key,
                         "must be between " + std::to_string(lo) + " and " + std::to_string(hi) + ", found " + it->dump());
        out = static_cast<Int>(v);
    }

    void Scene(const json& o, const std::string& section, const char* key, Scenes& out) const {
        auto it = o.find(key);
        if (it == o.end()) return;
        if (!it->is_string()) return Error(section + "." + key, "must be a scene name");
        auto v = SceneFromName(it->get<std::string>());
        if (!v)
            return Error(section + "." + key, "\"" + it->get<std::string>() +
                                                  "\" is not one of SplashScreen, MainMenu, LevelSelection, "
                                                  "PlayerSelection, GamePlay");
        out = *v;
    }

    void Bool(const json& o, const std::string& section, const char* key, bool& out) const {
        auto it = o.find(key);
        if (it == o.end()) return;
        if (!it->is_boolean()) return Error(section + "." + key, "must be true or false");
        out = it->get<bool>();
    }

private:
    static std::string Num(float v) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
    }
    std::string m_file;
};
}  // namespace

ShellConfig LoadShellConfig(const std::string& path) {
    ShellConfig c;
    std::string file = path;
    if (auto slash = file.find_last_of('/'); slash != std::string::npos) file = file.substr(slash + 1);
    Reader r(file);
    std::string text, error;
    if (!FileUtil::ReadFile(path, text, &error)) {
        Log::Error(file + ": cannot be read (" + error + "); using the built-in settings");
        return c;
    }
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error(file + ": not a JSON object; using the built-in settings");
        return c;
    }
    if (const json* s = r.Section(root, "Consent")) {
        r.Link(*s, "Consent", "PrivacyPolicyLink", c.consent.PrivacyPolicyLink);
        r.Link(*s, "Consent", "TermConditionsLink", c.consent.TermConditionsLink);
        std::string splash = c.consent.SplashScreen;
        r.Text(*s, "Consent", "SplashScreen", splash);
        if (splash.empty()) r.Error("Consent.SplashScreen", "must name a scene");
        else c.consent.SplashScreen = splash;
        r.Text(*s, "Consent", "Title", c.consent.Title);
        r.Text(*s, "Consent", "Message", c.consent.Message);
        r.Text(*s, "Consent", "YesLabel", c.consent.YesLabel);
        r.Text(*s, "Consent", "NoLabel", c.consent.NoLabel);
        r.Text(*s, "Consent", "PrivacyLabel", c.consent.PrivacyLabel);
        r.Text(*s, "Consent", "TermsLabel", c.consent.TermsLabel);
    }
    if (const json* s = r.Section(root, "SplashScreen")) {
        r.Scene(*s, "SplashScreen", "NextScene", c.splash.NextScene);
        r.Number(*s, "SplashScreen", "WaitTime", 0.0f, 60.0f, c.splash.WaitTime);
        r.Text(*s, "SplashScreen", "Title", c.splash.Title);
        r.Text(*s, "SplashScreen", "Subtitle", c.splash.Subtitle);
    }
    if (const json* s = r.Section(root, "MainMenu")) {
        r.Scene(*s, "MainMenu", "NextScene", c.mainMenu.NextScene);
        r.Text(*s, "MainMenu", "Title", c.mainMenu.Title);
        r.Text(*s, "MainMenu", "HelpText", c.mainMenu.HelpText);
        r.Text(*s, "MainMenu", "ExitText", c.mainMenu.ExitText);
        r.Integer(*s, "MainMenu", "OfferWallSequenceID", 0, 1000000, c.mainMenu.OfferWallSequenceID);
        r.Text(*s, "MainMenu", "OfferWallText", c.mainMenu.OfferWallText);
    }
    if (const json* s = r.Section(root, "AdService")) {
        r.Number(*s, "AdService", "LoadSeconds", 0.0f, 600.0f, c.ads.loadSeconds);
        r.Number(*s, "AdService", "VideoSeconds", 0.0f, 600.0f, c.ads.videoSeconds);
        r.Number(*s, "AdService", "FailureRate", 0.0f, 1.0f, c.ads.failureRate);
        r.Integer(*s, "AdService", "Seed", 0, 4294967295LL, c.ads.seed);
        r.Bool(*s, "AdService", "Available", c.ads.available);
    }
    return c;
}

ShellConfig LoadShellConfig() { return LoadShellConfig(Paths::AssetPath("shell.json")); }
