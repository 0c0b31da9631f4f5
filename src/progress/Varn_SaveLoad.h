#pragma once
// Writes, reads and deletes "SavedGame.json" for SaveData::Instance. The
// file carries a SHA-256 of the record's own text (with an empty digest), so
// a file changed outside the game resets the progress to a new game.
//
// Beyond the plain load and save: saves are durable (temp file, fsync,
// rename). The digest covers the record as stored, so a file from a build
// with more or fewer members verifies, and members this build does not know
// are written back. A file that is not a well-formed record, or holds values
// no screen could have written, is rejected like a wrong digest: it is kept
// as "SavedGame.json.rejected-YYYYMMDD-HHMMSS" (the last five), and the
// backup "SavedGame.json.bak" (refreshed after every good load) is loaded
// instead when it verifies. A file that cannot be read at all is never
// replaced, and the game plays on with the progress in memory. While another
// running copy holds the data folder nothing is written at all.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/SaveData.h"

class Varn_SaveLoad {
public:
    static constexpr const char* kFileName = "SavedGame.json";
    // Appended to the file's name: ".rejected-YYYYMMDD-HHMMSS" and ".bak".
    static constexpr const char* kRejectedInfix = ".rejected-";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr int kRejectedKept = 5;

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

    // The checks of a load without the file: the text read, its digest
    // verified over the record as stored, its values checked. Good: out
    // holds the record, repairs names each value that was clamped.
    enum class Verdict { Good, Rejected, NoDigest };
    static Verdict VerifyText(std::string_view text, SaveData& out, std::vector<std::string>& repairs,
                              std::string& why);

    // The number of levels the game has: a stored Level lies in 1..count+1
    // (count+1 once the last level is won). 0 (unknown) checks only the
    // lower bound.
    static void SetLevelCount(int count);
    // The length of the list a car record's index member points into (the
    // garage's wheels, sizes, metallic and vinyl sets of that car); 0 when
    // not known, and then only the lower bound is checked.
    using IndexLimits = std::function<int(size_t car, std::string_view member)>;
    static void SetIndexLimits(IndexLimits limits);

    // What the player is told on the first menu, once: progress restored
    // from the backup, progress reset, or this copy saving nothing because
    // another one holds the data folder. keptFile names the rejected copy.
    enum class NoticeKind { None, Restored, Reset, NotSaving };
    struct Notice {
        NoticeKind kind = NoticeKind::None;
        std::string keptFile;
    };
    // The pending notice, cleared by reading it.
    static Notice TakeNotice();

    // Back to process start (tests): forgets the loaded and protected state
    // and drops SaveData::Instance and any notice. The lifecycle handler and
    // the level count stay.
    static void ResetForTesting();
};
