#pragma once
// The one reader of the game's JSON files. Every problem is reported as
// "file: field.path: what is wrong". A file that cannot be read or parsed is
// one error; inside a file, lists of items (levels, cars, roads, props) are
// read item by item, and an item with any problem is left out whole while
// the rest of the file loads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

using Json = nlohmann::ordered_json;

class JsonReader {
public:
    JsonReader(std::string file, std::vector<std::string>& errors) : m_file(std::move(file)), m_errors(&errors) {}

    const std::string& file() const { return m_file; }
    std::vector<std::string>& errors() { return *m_errors; }

    // Reads and parses a whole file; nullopt (and one error naming the file)
    // when it cannot be read, is no JSON or is not one object.
    static std::optional<Json> LoadFile(const std::string& path, std::vector<std::string>& errors);
    static std::optional<Json> Parse(const std::string& text, const std::string& file, std::vector<std::string>& errors);
    static std::string FileNameOf(const std::string& path);

    void Fail(const std::string& path, const std::string& what);

    // Each member read names its path (parent path + "." + key). `required`
    // members that are missing are errors; optional ones keep `out`.
    const Json* Member(const Json& o, const std::string& path, const std::string& key, bool required = true);
    bool Bool(const Json& o, const std::string& path, const std::string& key, bool& out, bool required = true);
    bool Int(const Json& o, const std::string& path, const std::string& key, int& out, long long lo, long long hi,
             bool required = true);
    bool Int32(const Json& o, const std::string& path, const std::string& key, int32_t& out, long long lo,
               long long hi, bool required = true);
    bool Float(const Json& o, const std::string& path, const std::string& key, float& out, double lo, double hi,
               bool required = true);
    bool String(const Json& o, const std::string& path, const std::string& key, std::string& out,
                bool required = true, bool nonEmpty = false);
    // One of the given words.
    bool Choice(const Json& o, const std::string& path, const std::string& key, const std::vector<std::string>& words,
                int& out, bool required = true);
    // [x, y, z] within lo..hi; positive sizes when lo > 0.
    bool Vec3(const Json& o, const std::string& path, const std::string& key, Vector3& out, double lo, double hi,
              bool required = true);
    bool Vec3Value(const Json& v, const std::string& path, Vector3& out, double lo, double hi);
    // [r, g, b, a], each 0..1.
    bool Colour(const Json& o, const std::string& path, const std::string& key, Color& out, bool required = true);
    const Json* Array(const Json& o, const std::string& path, const std::string& key, bool required = true);
    const Json* Object(const Json& o, const std::string& path, const std::string& key, bool required = true);
    bool IsObject(const Json& v, const std::string& path);

    // Reads each item of a list with `read(item, itemPath, T&, index)` and keeps
    // the items that read without an error; a bad item is left out whole.
    template <class T, class Read>
    void Items(const Json& list, const std::string& listPath, std::vector<T>& out, Read read) {
        for (size_t i = 0; i < list.size(); ++i) {
            const size_t mark = Mark();
            T item{};
            read(list[i], Index(listPath, i), item, i);
            if (CleanSince(mark)) out.push_back(std::move(item));
        }
    }

    // Errors since `mark`: a way to tell whether one piece read cleanly.
    size_t Mark() const { return m_errors->size(); }
    bool CleanSince(size_t mark) const { return m_errors->size() == mark; }

    static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
    static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
    std::string m_file;
    std::vector<std::string>* m_errors;
};

struct RampDef;
// A ramp {at, yaw, length, width, height}: levels and the map place them alike.
void ReadRampDef(JsonReader& r, const Json& o, const std::string& path, RampDef& ramp);
struct PropDef;
// A prop {kind, name?, at, yaw?, any other member a number}: levels and the
// map place them alike.
void ReadPropDef(JsonReader& r, const Json& o, const std::string& path, PropDef& prop);
