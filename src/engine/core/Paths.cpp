/*
 * Finds the folder for the program's own data and the folder with its assets, trying several
 * sources in order and taking the first that answers. The data folder is worked out again on each
 * call, so a later override takes effect at once, while the executable's folder is looked up once
 * and kept.
 */
#include "engine/core/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace {
std::string& Override() {
    static std::string dir;
    return dir;
}
}  // namespace

namespace Paths {

std::string DataDir() {
    std::string dir = Override();
    if (dir.empty()) {
        // A variable that is set but empty counts as unset, so the search goes on to the next
        // source.
        if (const char* env = std::getenv("TARMAC_DATA_DIR"); env && *env) dir = env;
    }
    if (dir.empty()) {
        if (char* pref = SDL_GetPrefPath("Tarmac", "Tarmac")) {
            dir = pref;
            SDL_free(pref);
        } else {
            dir = ".";
        }
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // With an error code the call does not throw. A failure is logged and the path is returned all
    // the same.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("Paths: cannot create data folder " + dir + ": " + ec.message());
    return dir;
}

void SetDataDir(const std::string& dir) { Override() = dir; }

std::string Combine(const std::string& folder, const std::string& file) {
    return (std::filesystem::path(folder) / file).string();
}

std::string BaseDir() {
    static const std::string base = [] {
        std::string b;
        if (char* p = SDL_GetBasePath()) {
            b = p;
            SDL_free(p);
        }
        return b;
    }();
    return base;
}

std::string FindAssetDir(const std::string& env, const std::string& baseDir, const std::string& relativeData,
                         const std::string& absoluteData) {
    // The environment's choice is returned unchecked, so a wrong folder there is not replaced by a
    // later candidate.
    if (!env.empty()) return env;
    std::vector<std::string> candidates;
    if (!baseDir.empty()) {
        candidates.push_back(Combine(baseDir, "assets"));
        if (!relativeData.empty()) candidates.push_back(Combine(baseDir, relativeData));
    }
    if (!absoluteData.empty()) candidates.push_back(absoluteData);
    for (const auto& c : candidates) {
        std::error_code ec;
        // Normalising removes the steps upward: "/opt/x/bin/" with "../share/tarmac" comes out as
        // "/opt/x/share/tarmac".
        if (std::filesystem::is_directory(c, ec))
            return std::filesystem::path(c).lexically_normal().string();
    }
    return {};
}

std::string AssetDir() {
    const char* env = std::getenv("TARMAC_ASSET_DIR");
    std::string dir = FindAssetDir(env ? env : "", BaseDir(), TARMAC_DATA_RELATIVE, TARMAC_DATA_ABSOLUTE);
    if (dir.empty()) {
        // The search runs again on each call, so a folder that appears later is found, but the
        // error is logged once.
        static bool told = false;
        if (!told) {
            told = true;
            Log::Error("Paths: no assets folder: none next to the executable (" + BaseDir() +
                       "assets), none in " + TARMAC_DATA_ABSOLUTE + "; set TARMAC_ASSET_DIR");
        }
    }
    return dir;
}

std::string AssetPath(const std::string& relative) { return Combine(AssetDir(), relative); }

}  // namespace Paths
