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
// Where assets/ is, found the way an installed game finds it:
// $TARMAC_ASSET_DIR, else assets/ next to the executable (the build copies it
// there), else the install data folder (share/tarmac beside bin/, then the
// configured install prefix's). Empty, and logged, when none exists.
std::string AssetDir();
// The same search with its inputs given: the folder of the executable, the
// data folder relative to it, and an absolute one.
std::string FindAssetDir(const std::string& env, const std::string& baseDir, const std::string& relativeData,
                         const std::string& absoluteData);
// The executable's own folder (SDL_GetBasePath), with a trailing '/'.
std::string BaseDir();
std::string AssetPath(const std::string& relative);
}  // namespace Paths
