#pragma once
// The persistent data folder and path helpers. The folder is SDL_GetPrefPath
// unless --data-dir or TARMAC_DATA_DIR says otherwise, so tests never touch a
// player's files.
#include <string>

namespace Paths {
// The folder for progress and preferences, created on first use. Order:
// SetDataDir override, then $TARMAC_DATA_DIR, then SDL_GetPrefPath.
std::string DataDir();
void SetDataDir(const std::string& dir);  // empty clears the override
// The platform's path-join rule.
std::string Combine(const std::string& folder, const std::string& file);
// Where assets/ is: $TARMAC_ASSET_DIR, else the source tree's assets folder.
std::string AssetDir();
std::string AssetPath(const std::string& relative);
}  // namespace Paths
