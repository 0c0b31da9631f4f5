#pragma once
// Whole-file reads and durable writes. A durable write goes to a temporary
// file in the same folder, is flushed and fsynced, renamed over the target,
// and the folder is fsynced: an interrupted write never leaves a half file.
#include <cstddef>
#include <functional>
#include <string>

namespace FileUtil {

bool Exists(const std::string& path);
bool IsRegularFile(const std::string& path);

// Reads at most maxBytes; a larger file is an error. On failure returns false
// and puts the reason (naming the path) in *error.
bool ReadFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes = 1 << 20);

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error);

// Removes a file; a missing file is not an error.
bool RemoveFile(const std::string& path, std::string* error);
// Renames, replacing the target.
bool RenameFile(const std::string& from, const std::string& to, std::string* error);

// Tests inject write failures: called before each step of a durable write
// ("open", "write", "fsync", "rename", "dirsync"); returning false makes that
// step fail as if the system had refused it. Pass nullptr to clear.
using WriteFault = std::function<bool(const std::string& step, const std::string& path)>;
void SetWriteFaultForTesting(WriteFault fault);

}  // namespace FileUtil
