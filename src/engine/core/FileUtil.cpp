#include "engine/core/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace FileUtil {
namespace {
WriteFault& Fault() {
    static WriteFault fault;
    return fault;
}
bool Allowed(const char* step, const std::string& path) { return !Fault() || Fault()(step, path); }
std::string Reason(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}
}  // namespace

void SetWriteFaultForTesting(WriteFault fault) { Fault() = std::move(fault); }

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = Reason("cannot open", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = "cannot read " + path + ": not a regular file";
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

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
    std::filesystem::path target(path);
    std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    std::string tmp = path + ".tmp";

    if (!Allowed("open", tmp)) {
        if (error) *error = Reason("cannot create", tmp, EACCES);
        return false;
    }
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = Reason("cannot create", tmp, errno);
        return false;
    }
    auto fail = [&](const char* what, int err) {
        if (error) *error = Reason(what, tmp, err);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    if (!Allowed("write", tmp)) return fail("cannot write", ENOSPC);
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write", errno);
        }
        off += static_cast<size_t>(n);
    }
    if (!Allowed("fsync", tmp)) return fail("cannot flush", EIO);
    if (::fsync(fd) != 0) return fail("cannot flush", errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        if (error) *error = Reason("cannot close", tmp, err);
        return false;
    }
    if (!Allowed("rename", path) || ::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = Fault() && !Allowed("rename", path) ? EACCES : errno;
        ::unlink(tmp.c_str());
        if (error) *error = Reason("cannot replace", path, err);
        return false;
    }
    // The rename is only durable once the folder entry is on disk.
    if (!Allowed("dirsync", folder)) {
        if (error) *error = Reason("cannot sync folder", folder, EIO);
        return false;
    }
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool RemoveFile(const std::string& path, std::string* error) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        if (error) *error = Reason("cannot delete", path, errno);
        return false;
    }
    return true;
}

bool RenameFile(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        if (error) *error = Reason("cannot rename " + from + " to", to, errno);
        return false;
    }
    return true;
}

}  // namespace FileUtil
