/*
 * Reads, replaces, links, renames and deletes files so that a stopped process or a full disk does
 * not leave a half-written file under the real name. New contents go to a temporary file beside
 * the target, are flushed, and are then renamed over it. Two pieces of process-wide state sit
 * behind this: a table of replaceable system calls and the state of the data folder's lock.
 * LockDataFolder should run before the first write, because a refusal there makes the writing
 * functions fail with a message until the lock is released. KeepAside builds on linking, atomic
 * writing and listing to keep a limited number of numbered copies.
 */
#include "engine/core/FileUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"

namespace FileUtil {
namespace {
// One table for the process. An empty entry means the real system call, so a test can replace a
// single call and leave the others alone.
WriteCalls& Calls() {
    static WriteCalls calls;
    return calls;
}
int SysOpen(const char* path, int flags, mode_t mode) {
    return Calls().open ? Calls().open(path, flags, mode) : ::open(path, flags, mode);
}
ssize_t SysWrite(int fd, const void* data, size_t size) {
    return Calls().write ? Calls().write(fd, data, size) : ::write(fd, data, size);
}
int SysFsync(int fd) { return Calls().fsync ? Calls().fsync(fd) : ::fsync(fd); }
int SysClose(int fd) { return Calls().close ? Calls().close(fd) : ::close(fd); }
int SysRename(const char* from, const char* to) {
    return Calls().rename ? Calls().rename(from, to) : ::rename(from, to);
}
int SysUnlink(const char* path) { return Calls().unlink ? Calls().unlink(path) : ::unlink(path); }
int SysLink(const char* from, const char* to) { return Calls().link ? Calls().link(from, to) : ::link(from, to); }
int SysSyncFolder(int fd) { return Calls().syncFolder ? Calls().syncFolder(fd) : ::fsync(fd); }

// The error number is passed in because clean-up calls made before the message is built may change
// errno.
std::string Reason(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Either descriptor being open means this process holds the folder. A flock lasts only as long as
// its descriptor, so both are kept here instead of being closed after locking.
struct LockState {
    int fd = -1;        // tarmac.lock
    int folderFd = -1;  // the folder itself
    bool refused = false;
    std::string reason;  // refused for another reason than a second copy
};
LockState& Lock() {
    static LockState s;
    return s;
}

// True means the caller must stop. Before any lock attempt refused is false, so programs that
// never lock a folder can write.
bool Refuse(const std::string& what, const std::string& path, std::string* error) {
    if (!Lock().refused) return false;
    if (error)
        *error = what + " " + path + ": " +
                 (Lock().reason.empty() ? std::string("another running copy of the game holds the data folder")
                                        : Lock().reason);
    return true;
}

// A bare name such as "save.json" has no parent and gives ".", which can be opened and synced like
// any other folder.
std::string FolderOf(const std::string& path) {
    std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// Six letters from a random source seeded per process, so two copies (or a
// copy and its own earlier, killed run) do not guess the same names.
std::string RandomSuffix() {
    static std::mt19937_64 gen;
    static pid_t seededFor = 0;
    // A forked copy must not repeat its parent's names.
    if (seededFor != ::getpid()) {
        seededFor = ::getpid();
        // random_device yields an unsigned int, so the process id goes into the upper 32 bits: two
        // processes that draw the same random value still get different seeds.
        gen.seed(std::random_device{}() ^ (static_cast<uint64_t>(seededFor) << 32));
    }
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(6, 'a');
    // sizeof counts the closing zero byte, so the -1 leaves the 36 usable characters, about 2.2
    // billion different suffixes.
    for (char& c : s) c = letters[gen() % (sizeof letters - 1)];
    return s;
}
}  // namespace

void SetWriteCallsForTesting(WriteCalls calls) { Calls() = std::move(calls); }

// Builds a table that asks `fails` at every call, so the predicate can count calls and fail a
// chosen one. The failures set errno and return -1 like the real calls, because the callers read
// errno. Both sync calls report success without syncing, and renameNoReplace stays empty.
WriteCalls FailingWriteCalls(std::function<bool(WriteCall)> fails) {
    auto failed = [](int err) {
        errno = err;
        return -1;
    };
    WriteCalls w;
    w.open = [fails, failed](const char* p, int f, mode_t m) { return fails(WriteCall::Create) ? failed(ENOSPC) : ::open(p, f, m); };
    w.write = [fails, failed](int fd, const void* d, size_t n) -> ssize_t {
        return fails(WriteCall::Write) ? failed(ENOSPC) : ::write(fd, d, n);
    };
    w.fsync = [fails, failed](int) { return fails(WriteCall::Fsync) ? failed(EIO) : 0; };
    w.close = [fails, failed](int fd) {
        // The descriptor is really closed before a failure is reported, so simulated failures do
        // not leak descriptors.
        int rc = ::close(fd);
        return fails(WriteCall::Close) ? failed(EIO) : rc;
    };
    w.rename = [fails, failed](const char* a, const char* b) { return fails(WriteCall::Rename) ? failed(EIO) : ::rename(a, b); };
    w.syncFolder = [fails, failed](int) { return fails(WriteCall::FolderFsync) ? failed(EIO) : 0; };
    w.unlink = [fails, failed](const char* p) { return fails(WriteCall::Unlink) ? failed(EIO) : ::unlink(p); };
    w.link = [fails, failed](const char* a, const char* b) { return fails(WriteCall::Link) ? failed(EIO) : ::link(a, b); };
    return w;
}

// False also when the path cannot be reached, for example inside a folder without search
// permission, or when a link's target is gone. Inspect tells a missing file from an unreachable
// one.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// `size` is set only for Regular, and `reason` only for Unreachable and Other. stat follows links,
// so a link is judged by its target and a dangling one counts as Missing.
FileKind Inspect(const std::string& path, std::uintmax_t& size, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return FileKind::Missing;
        reason = std::strerror(errno);
        return FileKind::Unreachable;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        return FileKind::Other;
    }
    size = static_cast<std::uintmax_t>(st.st_size);
    return FileKind::Regular;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `out` is assigned only after the whole file was read, so on failure the caller's string keeps
// its old contents.
bool ReadFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes) {
    // O_NONBLOCK: a FIFO with no writer would block the open for ever; it
    // is refused below like any other file that is not a regular one.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = Reason("cannot open", path, errno);
        return false;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one that is read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = "cannot read " + path + ": it is not a regular file";
        ::close(fd);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        if (error) *error = "cannot read " + path + ": file is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    std::string data;
    char buf[16384];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = Reason("cannot read", path, errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
        // The file may have grown since fstat, so the limit is tested again on the bytes read.
        // Exactly maxBytes is accepted; one byte more is refused.
        if (data.size() > maxBytes) {
            if (error) *error = "cannot read " + path + ": file is larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

// Readers of `path` see either the old contents or the new, never a mixture. False does not always
// mean the old file is still there: if only the folder sync at the end fails, the new contents are
// already in place. The replaced file's permissions are not carried over; the new one is readable
// and writable by its owner only.
bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
    if (Refuse("cannot write", path, error)) return false;
    const std::string folder = FolderOf(path);

    // A name of our own, created here and now: O_EXCL fails on anything
    // already there, links included, so a planted link is never followed
    // and a second writer never shares our file.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 32 && fd < 0; ++attempt) {
        // The temporary file lies in the target's own folder because rename cannot cross file
        // systems. The shared prefix is what RemoveTempFiles looks for.
        tmp = path + ".tmp-" + RandomSuffix();
        fd = SysOpen(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another suffix; other errors, such as a full disk, would
        // repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (error) *error = Reason("cannot create", tmp, errno);
        return false;
    }
    // For failures while the descriptor is still open. A failed SysClose must not come through
    // here, as it would close the same number twice.
    auto fail = [&](const char* what, int err) {
        if (error) *error = Reason(what, tmp, err);
        SysClose(fd);
        SysUnlink(tmp.c_str());
        return false;
    };
    size_t off = 0;
    // A write may take only part of the data: if 4 of 10 bytes are accepted, the next round offers
    // the 6 from offset 4. Empty data skips the loop and produces an empty file.
    while (off < data.size()) {
        ssize_t n = SysWrite(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write", errno);
        }
        // Nothing written and no error: the device takes no more. Trying
        // again would spin for ever.
        if (n == 0) return fail("cannot write", ENOSPC);
        off += static_cast<size_t>(n);
    }
    // Must come before the rename. Otherwise a power cut could leave the real name pointing at
    // data that never reached the disk.
    if (SysFsync(fd) != 0) return fail("cannot flush", errno);
    // A failing close can mean the data never reached the disk (NFS).
    if (SysClose(fd) != 0) {
        int err = errno;
        SysUnlink(tmp.c_str());
        if (error) *error = Reason("cannot close", tmp, err);
        return false;
    }
    if (SysRename(tmp.c_str(), path.c_str()) != 0) {
        // Saved first, since the unlink below may overwrite errno.
        int err = errno;
        SysUnlink(tmp.c_str());
        if (error) *error = Reason("cannot replace", path, err);
        return false;
    }
    // The rename is only durable once the folder entry is on disk: callers
    // that move or replace anything next must know when it is not.
    return SyncFolder(folder, error);
}

// True means that nothing more can be done, not that the sync certainly happened: folders that
// cannot be opened or do not support syncing also give true.
bool SyncFolder(const std::string& folder, std::string* error) {
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened for reading cannot be synced either;
    // its entries are as durable as the file system makes them.
    if (dfd < 0) return true;
    int rc = SysSyncFolder(dfd);
    int err = errno;
    ::close(dfd);
    // Some file systems do not sync folders at all (EINVAL): nothing more
    // can be done there.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) {
        if (error) *error = Reason("cannot flush the folder", folder, err);
        return false;
    }
    return true;
}

// Adds a second name for the same file and never replaces an existing `to`. When the link itself
// fails, errno is restored after the message is built, because KeepAside uses EEXIST to recognise
// a taken name.
bool LinkFile(const std::string& from, const std::string& to, std::string* error) {
    if (Refuse("cannot link " + from + " to", to, error)) return false;
    if (SysLink(from.c_str(), to.c_str()) != 0) {
        int err = errno;
        if (error) *error = Reason("cannot link " + from + " to", to, err);
        errno = err;
        return false;
    }
    return SyncFolder(FolderOf(to), error);
}

namespace {
constexpr const char* kAsideInfix = ".rejected-";

// The sequence number of a kept copy's name (".nSEQ" at its end); 0 for
// copies named before sequence numbers.
long SequenceOf(const std::string& name) {
    // Takes the last ".n", so the same letters earlier in the base name do no harm.
    size_t at = name.rfind(".n");
    if (at == std::string::npos || at + 2 >= name.size()) return 0;
    char* end = nullptr;
    long n = std::strtol(name.c_str() + at + 2, &end, 10);
    // Everything after ".n" must be a number: ".n12" gives 12, while ".n12x" gives 0.
    return *end == '\0' && n > 0 ? n : 0;
}

std::vector<std::string> KeptNames(const std::string& folder, const std::string& base) {
    // Oldest first. The listing is alphabetical and would put ".n10" before ".n9", so it is sorted
    // again by number. The sort is stable, so names without a number stay in alphabetical order,
    // ahead of the numbered ones.
    std::vector<std::string> names = ListWithPrefix(folder, base + kAsideInfix);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return SequenceOf(a) < SequenceOf(b); });
    return names;
}

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string Join(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}
}  // namespace

std::vector<std::string> KeptCopies(const std::string& path) {
    const std::string folder = FolderOf(path);
    std::vector<std::string> out;
    for (const std::string& name : KeptNames(folder, BaseName(path))) out.push_back(Join(folder, name));
    return out;
}

// Gives the file a second, numbered name and leaves `path` where it is; the result is that name,
// or an empty string on failure. Calling it again for a file already kept by a link finds that
// link instead of adding another. Older copies beyond `keep` are then deleted.
std::string KeepAside(const std::string& path, int keep, std::string* error) {
    if (Refuse("cannot keep a copy of", path, error)) return std::string();
    const std::string folder = FolderOf(path);
    const std::string base = BaseName(path);
    std::vector<std::string> names = KeptNames(folder, base);
    struct stat self {};
    // lstat describes a link itself rather than its target, and the kept names below are examined
    // the same way, so the two can be compared.
    if (::lstat(path.c_str(), &self) != 0) {
        if (error) *error = Reason("cannot keep a copy of", path, errno);
        return std::string();
    }
    // The oldest go; the copy kept now is never one of them.
    auto prune = [&](const std::string& aside) {
        std::vector<std::string> now = KeptNames(folder, base);
        // With 5 copies and keep at 3, the two oldest go. With keep at 0 the copy just made still
        // stays, since the loop skips it.
        size_t over = now.size() > static_cast<size_t>(keep) ? now.size() - static_cast<size_t>(keep) : 0;
        for (size_t k = 0; k < now.size() && over > 0; ++k) {
            const std::string full = Join(folder, now[k]);
            if (full == aside) continue;
            // Only a successful delete counts, so a copy that cannot be removed makes the next
            // oldest go instead.
            if (SysUnlink(full.c_str()) == 0) --over;
        }
        return aside;
    };
    for (const std::string& name : names) {
        struct stat st {};
        const std::string full = Join(folder, name);
        // Hard links share inode and device, so a match means this very file is already kept. Both
        // are compared because inode numbers are unique only within one device. A copy written in
        // full has its own inode and does not match.
        if (::lstat(full.c_str(), &st) == 0 && st.st_ino == self.st_ino && st.st_dev == self.st_dev) {
            // Kept by an earlier start that may have stopped before its
            // folder sync or its clean-up.
            if (!SyncFolder(folder, error)) return std::string();
            return prune(full);
        }
    }
    // The list is sorted by number, so the last name holds the highest: after ".n7" comes ".n8".
    // The order of copies therefore does not depend on the clock, which may be set back.
    long seq = names.empty() ? 0 : SequenceOf(names.back());
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside;
    for (int attempt = 0; attempt < 8 && aside.empty(); ++attempt) {
        const std::string name = base + kAsideInfix + stamp + ".n" + std::to_string(++seq);
        const std::string full = Join(folder, name);
        std::string why;
        if (LinkFile(path, full, &why)) {
            aside = full;
            break;
        }
        // Someone else took this name; the next round tries the following number.
        if (errno == EEXIST) continue;
        // No second names here (some phone storage): a durable copy instead.
        std::string text;
        // WriteFileAtomic would replace an existing file, hence the Exists test. It also catches a
        // link that was made but whose folder could not be synced: `why` then still holds the sync
        // error. Files above 64 MiB are not copied.
        if (ReadFile(path, text, &why, 64u << 20) && !Exists(full) && WriteFileAtomic(full, text, &why)) {
            aside = full;
            break;
        }
        // A link made before the folder could not be synced stays: it is
        // only a second name.
        if (error) *error = why;
        return std::string();
    }
    if (aside.empty()) {
        if (error) *error = "cannot keep a copy of " + path + ": no free name for it";
        return std::string();
    }
    return prune(aside);
}

bool RemoveFile(const std::string& path, std::string* error) {
    if (Refuse("cannot delete", path, error)) return false;
    // A file that is already gone counts as deleted, so the call can be repeated.
    if (SysUnlink(path.c_str()) != 0 && errno != ENOENT) {
        if (error) *error = Reason("cannot delete", path, errno);
        return false;
    }
    return true;
}

bool RenameFile(const std::string& from, const std::string& to, std::string* error) {
    if (Refuse("cannot rename " + from + " to", to, error)) return false;
    // Replaces an existing `to`; RenameNoReplace is the variant that refuses to.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        if (error) *error = Reason("cannot rename " + from + " to", to, errno);
        return false;
    }
    return true;
}

// Lets the kernel test for an existing name and rename in one step. Testing with Exists first
// would leave a gap in which another process could create `to` and lose its file.
bool RenameNoReplace(const std::string& from, const std::string& to, std::string* error) {
    if (Refuse("cannot rename " + from + " to", to, error)) return false;
    if (Calls().renameNoReplace) {
        // A replacement call decides alone: its failure is reported as it is, without trying the
        // hard link below.
        if (Calls().renameNoReplace(from.c_str(), to.c_str()) == 0) return true;
        int err = errno;
        if (error) *error = Reason("cannot rename " + from + " to", to, err);
        errno = err;
        return false;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int err = errno;
    // Linking and then unlinking takes two steps, so for a moment, or after a crash between them,
    // both names refer to the same file. No contents can be lost that way.
    if (err == EINVAL || err == ENOSYS) {
        // No RENAME_NOREPLACE on this file system: a hard link fails the same
        // way on an existing name.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        err = errno;
    }
    if (error) *error = Reason("cannot rename " + from + " to", to, err);
    errno = err;  // callers tell a taken name from other failures
    return false;
}

// Returns bare names, not paths. A folder that cannot be opened gives an empty list, just like one
// without matches.
std::vector<std::string> ListWithPrefix(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        // Strictly longer than the prefix: a file named exactly like the prefix is not listed.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Clears what runs killed between creating a temporary file and renaming it left behind, and
// returns how many files went.
int RemoveTempFiles(const std::string& path) {
    // The copy that holds the folder may be in the middle of a write, and its temporary file must
    // not be deleted under it. The lock must therefore be tried before this runs.
    if (Lock().refused) return 0;
    const std::string folder = FolderOf(path);
    const std::string base = std::filesystem::path(path).filename().string();
    int removed = 0;
    // ".tmp" alone is what earlier builds used. lstat, not the throwing
    // std::filesystem calls: this runs on the way to the first menu, in
    // folders that may not even be searchable.
    std::vector<std::string> names = ListWithPrefix(folder, base + ".tmp-");
    struct stat old {};
    if (::lstat((path + ".tmp").c_str(), &old) == 0) names.push_back(base + ".tmp");
    for (const std::string& name : names) {
        std::string full = Join(folder, name);
        struct stat st {};
        // A link is removed itself, never its target. Folders are left alone.
        if (::lstat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (SysUnlink(full.c_str()) == 0) ++removed;
    }
    return removed;
}

// Tries two flocks without waiting: one on the folder, one on a lock file inside it. Either is
// enough for Held, which covers file systems that cannot lock folders and folders where the lock
// file's name is taken. InUse and Unusable also switch off the writing functions; Unavailable does
// not.
FolderLock LockDataFolder(const std::string& folder, std::string* error) {
    LockState& s = Lock();
    // A flock belongs to the opened descriptor, so opening and locking again would collide with
    // this process's own lock and look like a second copy.
    if (s.fd >= 0 || s.folderFd >= 0) return FolderLock::Held;
    // Stores the reason as well. The InUse paths leave it empty, and Refuse then names the other
    // running copy.
    auto unusable = [&](const std::string& why) {
        s.refused = true;
        s.reason = why;
        if (error) *error = why;
        return FolderLock::Unusable;
    };
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return unusable("the data folder " + folder + " cannot be opened: " + std::strerror(errno));
    bool folderLocked = false;
    while (!folderLocked) {
        if (::flock(dfd, LOCK_EX | LOCK_NB) == 0) {
            folderLocked = true;
        } else if (errno == EWOULDBLOCK) {
            ::close(dfd);
            s.refused = true;
            if (error) *error = "another running copy of the game holds " + folder;
            return FolderLock::InUse;
        } else if (errno != EINTR) {
            break;  // no folder locks on this file system: the lock file alone
        }
    }
    const std::string path = (std::filesystem::path(folder) / kLockFileName).string();
    // O_NOFOLLOW makes the open fail on a link instead of creating or locking its target. There is
    // no O_TRUNC, so an existing file keeps its contents.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat st {};
    // Stays 0 when the open worked but the file was not a regular one; the message below then
    // falls back to EINVAL.
    const int openErr = fd < 0 ? errno : 0;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        struct stat there {};
        const bool planted = ::lstat(path.c_str(), &there) == 0;
        // With nothing under that name, or with access denied or a read-only file system, the
        // folder itself cannot be written. Otherwise something of another kind occupies the name,
        // and the folder lock can stand in for the file.
        if (!planted || openErr == EACCES || openErr == EROFS) {
            ::close(dfd);
            return unusable("the data folder " + folder + " cannot be written: cannot create " + path + ": " +
                            std::strerror(openErr ? openErr : EINVAL));
        }
        const char* what = S_ISLNK(there.st_mode) ? "a link" : S_ISDIR(there.st_mode) ? "a folder" : "not a regular file";
        if (!folderLocked) {
            ::close(dfd);
            return unusable(path + " is " + what + ", not the game's lock file, and the folder cannot be locked");
        }
        Log::Warning(std::string("FileUtil: ") + path + " is " + what +
                     ", not the game's lock file; it is left as it is and the data folder itself is locked");
        s.folderFd = dfd;
        return FolderLock::Held;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            ::close(dfd);
            s.refused = true;
            if (error) *error = "another running copy of the game holds " + path;
            return FolderLock::InUse;
        }
        // Locking the file failed for a reason other than another holder, so the folder lock
        // already held is enough.
        if (folderLocked) {
            s.folderFd = dfd;
            return FolderLock::Held;
        }
        ::close(dfd);
        // Neither lock works on this file system. `refused` is left unset, so the game can still
        // save, only without protection from a second copy.
        if (error) *error = Reason("cannot lock", path, err);
        return FolderLock::Unavailable;
    }
    s.fd = fd;
    // Closing the folder's descriptor would drop its lock, so it is closed only when it holds
    // none.
    if (folderLocked)
        s.folderFd = dfd;
    else
        ::close(dfd);
    return FolderLock::Held;
}

bool WritesRefused() { return Lock().refused; }

// Empty both when writes are allowed and when another running copy is the cause, so WritesRefused
// must be asked first.
std::string WritesRefusedReason() { return Lock().reason; }

// Closing the descriptors gives up the locks, and the cleared state lets LockDataFolder start
// afresh.
void ReleaseDataFolderForTesting() {
    LockState& s = Lock();
    if (s.fd >= 0) ::close(s.fd);
    if (s.folderFd >= 0) ::close(s.folderFd);
    s.fd = s.folderFd = -1;
    s.refused = false;
    s.reason.clear();
}

}  // namespace FileUtil
