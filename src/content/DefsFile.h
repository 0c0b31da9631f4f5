#pragma once
// What every definitions file of assets/ shares: read from text or a path
// with one error rule, and one copy per run, read on first use with its
// errors logged once. Defs is a struct with an `errors` list; FromJson builds
// it from a parsed document, adding to the errors it is given.
#include <memory>
#include <string>
#include <vector>

#include "content/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace DefsFile {

template <class Defs, class FromJson>
Defs Parse(const std::string& text, const std::string& fileName, FromJson fromJson) {
    std::vector<std::string> errors;
    auto doc = JsonReader::Parse(text, fileName, errors);
    if (!doc) {
        Defs out;
        out.errors = std::move(errors);
        return out;
    }
    return fromJson(*doc, fileName, std::move(errors));
}

template <class Defs, class FromJson>
Defs Load(const std::string& path, FromJson fromJson) {
    std::vector<std::string> errors;
    auto doc = JsonReader::LoadFile(path, errors);
    if (!doc) {
        Defs out;
        out.errors = std::move(errors);
        return out;
    }
    return fromJson(*doc, JsonReader::FileNameOf(path), std::move(errors));
}

// The run's copy of a file in assets/; Reload replaces it (tests).
template <class Defs>
class RunWide {
public:
    static const Defs& Get(const char* assetName) {
        if (!slot()) Reload("", assetName);
        return *slot();
    }
    static void Reload(const std::string& path, const char* assetName) {
        slot() = std::make_unique<Defs>(Defs::Load(path.empty() ? Paths::AssetPath(assetName) : path));
        for (const std::string& e : slot()->errors) Log::Error(e);
    }

private:
    static std::unique_ptr<Defs>& slot() {
        static std::unique_ptr<Defs> defs;
        return defs;
    }
};

}  // namespace DefsFile
