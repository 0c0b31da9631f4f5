#pragma once
// Writes, reads and deletes "SavedGame.json" for SaveData::Instance. The
// file carries a SHA-256 of the record's own text (with an empty digest), so
// a file changed outside the game resets the progress to a new game.
//
// Beyond the plain load and save: saves are durable (temp file, fsync,
// rename, folder fsync). The digest covers the record as stored, so a file
// from a build with more or fewer members (or cars) verifies, and what this
// build does not know is written back. A file that is not a well-formed
// record, or holds values no screen could have written, is "damaged".
// "SavedGame.json.bak" is a copy of the last file that verified and loaded.
// While another running copy holds the data folder nothing is written.
//
// What a start finds and what it does. Nothing is deleted or renamed over
// before what replaces it is durable, and the backup is only ever replaced
// by a main file that verified and loaded, so the newest good progress is
// always on disk. "Keep aside" gives the file a second name,
// "SavedGame.json.rejected-YYYYMMDD-HHMMSS.nSEQ" (the five newest by SEQ
// stay), without moving it. "Restore" writes the backup's bytes as the main
// file durably. Temp files a killed save left are removed first.
//
//   main        backup    plays      does
//   missing     missing   new game   writes the new game as main
//   missing     good      backup     restores
//   missing     damaged   new game   keeps the backup aside, writes main
//   good        any       main       backup := main (only if bytes differ)
//   damaged     good      backup     keeps main aside, then restores
//   damaged     missing   new game   keeps main aside, then writes main
//   damaged     damaged   new game   keeps both aside, then writes main
//   unreadable  good      backup     nothing: main is left as it is, and
//   unreadable  other     new game     saves are refused (notice says why)
//
// "Unreadable" is anything at the main name that cannot be read: a folder,
// a FIFO, a device, a link loop, a read error. A main that cannot be kept
// aside is left as it is too, and played like an unreadable one. When a
// write fails the game plays on what it loaded; the next start finds the
// same files and does the same again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/SaveData.h"

class Varn_SaveLoad {
public:
    static constexpr const char* kFileName = "SavedGame.json";
    // Appended to the file's name: ".rejected-YYYYMMDD-HHMMSS.nSEQ" and ".bak".
    static constexpr const char* kRejectedInfix = ".rejected-";  // then the time and ".nSEQ"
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
    // a delete succeeds. CannotSaveReason says why.
    static bool FileProtected();
    static std::string CannotSaveReason();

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
    // from the backup, progress reset, this copy saving nothing because
    // another one holds the data folder, or no saving possible because of
    // the file there (reason says what). keptFile names the rejected copy
    // (for CannotSave: the file that is left alone).
    enum class NoticeKind { None, Restored, Reset, NotSaving, CannotSave };
    struct Notice {
        NoticeKind kind = NoticeKind::None;
        std::string keptFile;
        std::string reason;
    };
    // The pending notice, cleared by reading it.
    static Notice TakeNotice();

    // Back to process start (tests): forgets the loaded and protected state
    // and drops SaveData::Instance and any notice. The lifecycle handler and
    // the level count stay.
    static void ResetForTesting();
};
