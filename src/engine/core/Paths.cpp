#include "engine/core/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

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
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("Paths: cannot create data folder " + dir + ": " + ec.message());
    return dir;
}

void SetDataDir(const std::string& dir) { Override() = dir; }

std::string Combine(const std::string& folder, const std::string& file) {
    return (std::filesystem::path(folder) / file).string();
}

std::string AssetDir() {
    if (const char* env = std::getenv("TARMAC_ASSET_DIR"); env && *env) return env;
    return TARMAC_ASSET_DIR;
}

std::string AssetPath(const std::string& relative) { return Combine(AssetDir(), relative); }

}  // namespace Paths
