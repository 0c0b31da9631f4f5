#pragma once
// Writes, reads and deletes "SavedGame.json" for SaveData::Instance. The
// file carries a SHA-256 of the record's own text (with an empty digest), so
// a file changed outside the game resets the progress to a new game.
//
// Beyond the plain load and save: saves are durable (temp file, fsync,
// rename); a file that is not a well-formed record is rejected like a wrong
// digest, after a copy is kept as "SavedGame.json.rejected"; a file that
// cannot be read at all is never replaced, and the game plays on with the
// progress in memory.
#include <string>

#include "progress/SaveData.h"

class Varn_SaveLoad {
public:
    static constexpr const char* kFileName = "SavedGame.json";
    static constexpr const char* kRejectedSuffix = ".rejected";

    static std::string GetSavePath();
    // The digest record: Instance's values with an empty digest.
    static SaveData SaveObjectCreator();
    // Pretty-printed JSON of SaveObjectCreator(): the digest input.
    static std::string SaveObjectJSON();
    // Lower-case hex SHA-256 of the bytes of saveContent (64 characters).
    static std::string HashGenerator(const std::string& saveContent);

    static void SaveProgress();
    static void LoadProgress();
    static void DeleteProgress();

    // Saves once whenever the application quits or goes to the background
    // (Android may end the process there), so coins from drifts and jumps
    // that wait for the next save are not lost. LoadProgress installs it, so
    // every run that has progress has it; safe to call more than once.
    static void InstallLifecycleSave();

    // True once LoadProgress has run in this process.
    static bool ProgressLoaded();
    // True while the file on disk could not be read (or could not be kept
    // aside) and is therefore left alone: saves are refused until a load or
    // a delete succeeds.
    static bool FileProtected();

    // Back to process start (tests): forgets the loaded and protected state
    // and drops SaveData::Instance. The lifecycle handler stays installed.
    static void ResetForTesting();
};
