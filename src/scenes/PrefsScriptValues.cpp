/*
 * Registers a reader and a writer with ScriptRunner under one prefix; both strip it from the full
 * name and use the rest as the preference key.
 */
#include "scenes/PrefsScriptValues.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/core/Prefs.h"
#include "engine/script/ScriptRunner.h"

void RegisterPrefsScriptValues() {
    constexpr size_t kPrefix = sizeof("Prefs.") - 1;
    ScriptRunner::RegisterValues(
        "Prefs.",
        [](const std::string& name, ScriptValue& out, std::string& error) {
            std::string key = name.substr(kPrefix);
            if (key.empty()) {
                error = "Prefs. needs a key";
                return false;
            }
            out = ScriptValue::Int(Prefs::GetInt(key, 0));
            return true;
        },
        [](const std::string& name, const std::string& text, std::string& error) {
            std::string key = name.substr(kPrefix);
            char* end = nullptr;
            errno = 0;
            long v = std::strtol(text.c_str(), &end, 10);
            // Empty text needs its own test, because strtol then stops on the terminator and *end
            // looks like success, while "12abc" stops at the a. The INT_MIN and INT_MAX tests
            // matter where long is wider than int.
            if (key.empty() || text.empty() || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
                error = "set " + name + ": \"" + text + "\" is not a 32-bit integer";
                return false;
            }
            Prefs::SetInt(key, static_cast<int>(v));
            return true;
        });
}
