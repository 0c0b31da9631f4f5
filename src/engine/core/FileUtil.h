#pragma once
// Whole-file reads and durable writes. A durable write goes to a temporary
// file of its own in the same folder (a fresh name, created exclusively,
// never through a link), is fsynced, renamed over the target, and the folder
// is fsynced: an interrupted write never leaves a half file.
//
// One running copy of the game writes to a data folder: LockDataFolder takes
// an advisory lock there, and a copy that finds it taken writes nothing.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace FileUtil {

bool Exists(const std::string& path);
// What sits at a path, from one stat: its size for a regular file, and
// for the others why it cannot be read as one.
enum class FileKind { Missing, Regular, Other, Unreachable };
FileKind Inspect(const std::string& path, std::uintmax_t& size, std::string& reason);

bool IsRegularFile(const std::string& path);

// Reads at most maxBytes; a larger file is an error. On failure returns false
// and puts the reason (naming the path) in *error.
bool ReadFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes = 1 << 20);

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error);

// Removes a file (a link itself, never what it points at); a missing file is
// not an error.
bool RemoveFile(const std::string& path, std::string* error);
// Renames, replacing the target.
bool RenameFile(const std::string& from, const std::string& to, std::string* error);
// Renames only when nothing is at `to` yet; false with EEXIST's reason when
// something is.
bool RenameNoReplace(const std::string& from, const std::string& to, std::string* error);

// A second name for the file at `from`, made durable (the folder is
// synced); fails when something is at `to` already.
bool LinkFile(const std::string& from, const std::string& to, std::string* error);
// Makes the folder's entries (renames, links, removals) durable.
bool SyncFolder(const std::string& folder, std::string* error);

// Keeps the file at `path` as "<name>.rejected-YYYYMMDD-HHMMSS.nSEQ" beside
// it without moving it (a second name, or a durable copy where links are
// not allowed), so what it held survives whatever replaces it. SEQ counts
// on from the highest one there, so age never depends on the clock; only
// the `keep` newest copies stay, and the one just made is never removed.
// Returns the copy's path, or empty with the reason in *error. A copy that
// is already the same file (a second start finding it again) is reused.
std::string KeepAside(const std::string& path, int keep, std::string* error);
// The kept copies of `path`, oldest first (by SEQ; copies from before SEQ
// existed count as the oldest, in the order of their names).
std::vector<std::string> KeptCopies(const std::string& path);

// Temporary files of durable writes of `path` that a killed run left
// behind; returns how many were removed. Only the folder's writer may call
// it: another copy's write in flight looks the same.
int RemoveTempFiles(const std::string& path);

// Names in `folder` that start with `prefix`, sorted.
std::vector<std::string> ListWithPrefix(const std::string& folder, const std::string& prefix);

// ---- one writer per data folder ----

enum class FolderLock {
    Held,         // this process is the folder's writer
    InUse,        // another running copy holds it: WritesRefused() from now on
    Unavailable,  // the system gives no locks there: writes go on unguarded
    Unusable,     // the folder cannot be opened or written (error says why):
                  // WritesRefused() from now on
};
constexpr const char* kLockFileName = "tarmac.lock";
// Takes the lock for the rest of the process (the files stay open; the
// system drops the lock when the process ends, however it ends). The folder
// itself is locked, and "tarmac.lock" in it as earlier builds do; something
// planted at that name (a link, a folder) is named in the log and left
// alone, and the folder's own lock still keeps a second copy out.
FolderLock LockDataFolder(const std::string& folder, std::string* error);
// True once another copy was found holding the data folder, or the folder
// was found unusable: durable writes, renames and removals are refused.
bool WritesRefused();
// Why writes are refused when it is not another copy (empty otherwise).
std::string WritesRefusedReason();
// Tests: drop the lock and the refusal.
void ReleaseDataFolderForTesting();

// ---- tests: the system calls of a durable write ----

// Any member left empty uses the system's own call. Each behaves like the
// system call it stands for (return value and errno).
struct WriteCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;  // the temp file
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* from, const char* to)> renameNoReplace;  // fails with EEXIST on a taken name
    std::function<int(const char* path)> unlink;
    std::function<int(const char* from, const char* to)> link;
    std::function<int(int folderFd)> syncFolder;  // fsync of a folder
};
void SetWriteCallsForTesting(WriteCalls calls);

// The seam's calls, one by one, for fault tables.
enum class WriteCall { Create = 1, Write, Fsync, Close, Rename, FolderFsync, Unlink, Link };
// Calls that fail, as the system would (-1 with ENOSPC for a create or a
// write, EIO for the rest), whenever fails(call) says so; the others do the
// system's work, except that a flush that succeeds is skipped: fault tables
// run thousands of saves. renameNoReplace is left to the system.
WriteCalls FailingWriteCalls(std::function<bool(WriteCall)> fails);

}  // namespace FileUtil
