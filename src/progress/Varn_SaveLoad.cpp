#include "progress/Varn_SaveLoad.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "progress/SaveDataJson.h"

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;  // a full garage is about 19 KB; anything far bigger is not ours

struct SaveState {
    bool loaded = false;
    bool protectedFile = false;
    bool lifecycleInstalled = false;
};
SaveState& State() {
    static SaveState s;
    return s;
}

SaveData& EnsureInstance() {
    if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
    return *SaveData::Instance;
}

std::string Hex(const unsigned char* bytes, unsigned len) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(static_cast<size_t>(len) * 2, '0');
    for (unsigned k = 0; k < len; ++k) {
        out[2 * k] = digits[bytes[k] >> 4];
        out[2 * k + 1] = digits[bytes[k] & 15];
    }
    return out;
}

std::string Sha256Hex(const char* data, size_t size) {
    // Fetched once: an implicit fetch on every call costs more than the
    // hash of a small file.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (!md || EVP_Digest(data, size, digest, &len, md, nullptr) != 1) {
        Log::Error("Varn_SaveLoad: SHA-256 is not available from OpenSSL");
        return std::string();
    }
    return Hex(digest, len);
}

// The digest input of the record (its text with an empty digest) and the
// digest. The text is built once; the caller splices the digest in.
std::string DigestText(const SaveData& record, std::string& digest, size_t* hashPos) {
    int replaced = 0;
    std::string text = SaveDataJson::Write(record, std::string_view(), hashPos, &replaced);
    if (replaced > 0)
        Log::Warning("Varn_SaveLoad: " + std::to_string(replaced) +
                     " progress value(s) were not finite numbers and are stored as 0 or the largest float");
    digest = Sha256Hex(text.data(), text.size());
    return text;
}

enum class FileKind { Missing, Regular, Other, Unreachable };

// One stat: what sits at the path, and its size.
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

void CannotRead(const std::string& path, const std::string& reason) {
    State().protectedFile = true;
    Log::Error("Varn_SaveLoad: cannot read the progress file " + path + ": " + reason +
               "; playing on with the progress in memory and leaving the file as it is");
}

// The reset of a rejected file: a new game replaces it, but the file is first
// moved aside so a player or support can still recover what it held.
void ResetRejected(const std::string& path, const std::string& why) {
    Log::Warning("Varn_SaveLoad: progress file " + path + " rejected: " + why);
    SaveData::Instance = std::make_unique<SaveData>();
    const std::string aside = path + Varn_SaveLoad::kRejectedSuffix;
    std::string error;
    if (FileUtil::RenameFile(path, aside, &error)) {
        Log::Info("Varn_SaveLoad: kept the rejected file as " + aside);
        Varn_SaveLoad::DeleteProgress();
        Varn_SaveLoad::SaveProgress();
    } else {
        // Without a copy the rejected file is the only one: keep it, and
        // keep later saves from replacing it.
        State().protectedFile = true;
        Log::Error("Varn_SaveLoad: cannot keep a copy of the rejected file: " + error +
                   "; playing on with a new game in memory and leaving " + path + " as it is");
    }
    Log::Warning("Save file modification detected, Resetting your progress !");
}

}  // namespace

std::string Varn_SaveLoad::GetSavePath() { return Paths::Combine(Paths::DataDir(), kFileName); }

SaveData Varn_SaveLoad::SaveObjectCreator() {
    const SaveData& s = EnsureInstance();
    return SaveData(s.Level, s.Coins, s.CarData, s.Gems, s.CarsLock);
}

std::string Varn_SaveLoad::SaveObjectJSON() { return SaveDataJson::Write(SaveObjectCreator(), std::string_view()); }

std::string Varn_SaveLoad::HashGenerator(const std::string& saveContent) {
    return Sha256Hex(saveContent.data(), saveContent.size());
}

void Varn_SaveLoad::SaveProgress() {
    const std::string path = GetSavePath();
    // Writing a made-up new game here would replace the player's file.
    if (!SaveData::Instance) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path +
                   ": there is no progress in memory (SaveData::Instance is empty)");
        return;
    }
    SaveData& s = *SaveData::Instance;
    std::string digest;
    size_t hashPos = 0;
    std::string text = DigestText(s, digest, &hashPos);
    if (digest.empty()) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path + ": no digest could be computed");
        return;
    }
    s.hashOfSaveData = digest;
    if (State().protectedFile) {
        Log::Error("Varn_SaveLoad: progress not saved to " + path +
                   ": the file there could not be read or kept aside, so it is left as it is");
        return;
    }
    // The same text with the digest in its place, without serialising again.
    text.insert(hashPos, digest);
    std::string error;
    if (!FileUtil::WriteFileAtomic(path, text, &error))
        Log::Error("Varn_SaveLoad: progress not saved to " + path + ": " + error +
                   "; playing on with the progress in memory");
}

void Varn_SaveLoad::LoadProgress() {
    EnsureInstance();
    State().loaded = true;
    InstallLifecycleSave();
    const std::string path = GetSavePath();
    std::uintmax_t size = 0;
    std::string reason;
    switch (Inspect(path, size, reason)) {
        case FileKind::Missing:
            State().protectedFile = false;
            Log::Info("New Game Creation Successful --> " + path);
            SaveProgress();
            return;
        case FileKind::Other:
        case FileKind::Unreachable: CannotRead(path, reason); return;
        case FileKind::Regular: break;
    }
    State().protectedFile = false;
    if (size > kMaxFileBytes) {
        ResetRejected(path, "it is " + std::to_string(size) + " bytes, more than a progress file can be");
    } else {
        std::string text;
        std::string error;
        if (!FileUtil::ReadFile(path, text, &error, kMaxFileBytes)) {
            CannotRead(path, error);
            return;
        }
        SaveData& s = *SaveData::Instance;
        if (!SaveDataJson::Read(text, s, &error)) {
            ResetRejected(path, error);
        } else if (s.CarsLock.size() != static_cast<size_t>(SaveData::kCarCount)) {
            // Every screen indexes ownership by car index; a short list would
            // send them past its end.
            ResetRejected(path, "CarsLock has " + std::to_string(s.CarsLock.size()) + " entries instead of one per car (" +
                                    std::to_string(SaveData::kCarCount) + ")");
        } else {
            std::string digest;
            DigestText(s, digest, nullptr);
            if (digest.empty()) {
                // Not the file's fault: keep it, and play on unverified.
                CannotRead(path, "its digest cannot be computed");
                return;
            }
            // Exact comparison: an upper-case digest is not ours either.
            if (digest != s.hashOfSaveData) ResetRejected(path, "the digest does not match");
        }
    }
    Log::Info("Game Load Successful --> " + path);
}

void Varn_SaveLoad::DeleteProgress() {
    const std::string path = GetSavePath();
    std::error_code ec;
    // The entry itself: a link is removed, not what it points at.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
        State().protectedFile = false;
        return;
    }
    std::string error;
    if (FileUtil::RemoveFile(path, &error)) {
        State().protectedFile = false;
        return;
    }
    Log::Error("Varn_SaveLoad: cannot delete the progress file " + path + ": " + error);
}

void Varn_SaveLoad::InstallLifecycleSave() {
    if (State().lifecycleInstalled) return;
    State().lifecycleInstalled = true;
    Application::AddLifecycleHandler([](LifecycleEvent event) {
        if (event != LifecycleEvent::Quitting && event != LifecycleEvent::WillEnterBackground) return;
        // Before the first load the record in memory is not the player's.
        if (!State().loaded || !SaveData::Instance) return;
        SaveProgress();
    });
}

bool Varn_SaveLoad::ProgressLoaded() { return State().loaded; }
bool Varn_SaveLoad::FileProtected() { return State().protectedFile; }

void Varn_SaveLoad::ResetForTesting() {
    State().loaded = false;
    State().protectedFile = false;
    SaveData::Instance.reset();
}
