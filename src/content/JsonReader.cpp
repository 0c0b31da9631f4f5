/*
 * Checks parsed JSON against the type and range a caller asks for, and turns a mismatch into a
 * message rather than an exception. Parse and LoadFile yield the document; the typed reads then
 * work on it through Member, which finds the key, and Fail, which adds to the error list the
 * reader was given. A read writes its result only after the value has passed its checks, so a
 * default survives a bad value. Items keeps or drops an item by the length of that same list, so a
 * refused value has to go through Fail.
 */
#include "content/JsonReader.h"

#include <cmath>

#include "engine/core/FileUtil.h"

namespace {
std::string Num(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}
}  // namespace

// Only '/' separates folders: "assets/levels.json" gives "levels.json", and a path without a slash
// comes back whole.
std::string JsonReader::FileNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<Json> JsonReader::Parse(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    Json doc;
    // The library throws on malformed text; catching it here leaves callers with just the optional
    // to test.
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        errors.push_back(file + ": (file): not valid JSON: " + e.what());
        return std::nullopt;
    }
    // The member reads look things up by key, so valid JSON such as [] or 5 is turned away at the
    // top.
    if (!doc.is_object()) {
        errors.push_back(file + ": (file): must hold one JSON object");
        return std::nullopt;
    }
    return doc;
}

std::optional<Json> JsonReader::LoadFile(const std::string& path, std::vector<std::string>& errors) {
    std::string text, why;
    if (!FileUtil::ReadFile(path, text, &why)) {
        errors.push_back(FileNameOf(path) + ": (file): " + why);
        return std::nullopt;
    }
    return Parse(text, FileNameOf(path), errors);
}

// With file "levels.json" and path "levels[2].Next" the line starts "levels.json: levels[2].Next:
// ". An empty path means the document itself.
void JsonReader::Fail(const std::string& path, const std::string& what) {
    m_errors->push_back(m_file + ": " + (path.empty() ? std::string("(file)") : path) + ": " + what);
}

// The result points into `o`, so it is good only while that document lives and is unchanged. A key
// holding null counts as present: the caller's type check then reports it, even for an optional
// member.
const Json* JsonReader::Member(const Json& o, const std::string& path, const std::string& key, bool required) {
    if (!o.is_object()) {
        if (required) Fail(path, "must be an object");
        return nullptr;
    }
    auto it = o.find(key);
    if (it == o.end()) {
        if (required) Fail(Join(path, key), "is missing");
        return nullptr;
    }
    return &*it;
}

// False means absent or wrong alike; only the error list tells the two apart.
bool JsonReader::Bool(const Json& o, const std::string& path, const std::string& key, bool& out, bool required) {
    const Json* v = Member(o, path, key, required);
    if (!v) return false;
    if (!v->is_boolean()) {
        Fail(Join(path, key), "must be true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

// Goes through an int32_t so that Int32 holds the only copy of the range rules.
bool JsonReader::Int(const Json& o, const std::string& path, const std::string& key, int& out, long long lo,
                     long long hi, bool required) {
    int32_t v = out;
    if (!Int32(o, path, key, v, lo, hi, required)) return false;
    out = v;
    return true;
}

// `lo` and `hi` must themselves fit in 32 bits, since the final cast relies on them.
bool JsonReader::Int32(const Json& o, const std::string& path, const std::string& key, int32_t& out, long long lo,
                       long long hi, bool required) {
    const Json* v = Member(o, path, key, required);
    if (!v) return false;
    const std::string p = Join(path, key);
    // True for signed and unsigned integers, but not for 5.0, which the parser stores as a
    // floating-point number.
    if (!v->is_number_integer()) {
        Fail(p, "must be a whole number");
        return false;
    }
    // Unsigned values above the signed range are out of range too.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(hi)) {
        Fail(p, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return false;
    }
    long long x = v->get<long long>();
    if (x < lo || x > hi) {
        Fail(p, "must be between " + std::to_string(lo) + " and " + std::to_string(hi) + ", found " + std::to_string(x));
        return false;
    }
    out = static_cast<int32_t>(x);
    return true;
}

// Whole numbers are welcome too, so 400 and 400.0 read the same. The range is tested on the
// double, before narrowing to float can round it.
bool JsonReader::Float(const Json& o, const std::string& path, const std::string& key, float& out, double lo,
                       double hi, bool required) {
    const Json* v = Member(o, path, key, required);
    if (!v) return false;
    const std::string p = Join(path, key);
    if (!v->is_number()) {
        Fail(p, "must be a number");
        return false;
    }
    double x = v->get<double>();
    if (!std::isfinite(x) || x < lo || x > hi) {
        Fail(p, "must be between " + Num(lo) + " and " + Num(hi));
        return false;
    }
    out = static_cast<float>(x);
    return true;
}

bool JsonReader::String(const Json& o, const std::string& path, const std::string& key, std::string& out,
                        bool required, bool nonEmpty) {
    const Json* v = Member(o, path, key, required);
    if (!v) return false;
    if (!v->is_string()) {
        Fail(Join(path, key), "must be a text");
        return false;
    }
    std::string s = v->get<std::string>();
    if (nonEmpty && s.empty()) {
        Fail(Join(path, key), "must not be empty");
        return false;
    }
    out = std::move(s);
    return true;
}

// Gives the position of the word in `words`, so callers that turn `out` into an enum or flag
// depend on the list's order. The match is exact, including case.
bool JsonReader::Choice(const Json& o, const std::string& path, const std::string& key,
                        const std::vector<std::string>& words, int& out, bool required) {
    std::string word;
    if (!String(o, path, key, word, required)) return false;
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == word) {
            out = static_cast<int>(i);
            return true;
        }
    std::string list;
    // Builds the list as prose: {"follow", "ram"} becomes "follow" or "ram", and longer lists put
    // commas before the last "or".
    for (size_t i = 0; i < words.size(); ++i) list += (i ? (i + 1 == words.size() ? " or \"" : ", \"") : "\"") + words[i] + "\"";
    Fail(Join(path, key), "must be " + list + ", found \"" + word + "\"");
    return false;
}

// Stops at the first bad component, so a vector adds at most one error, and `out` is never half
// written.
bool JsonReader::Vec3Value(const Json& v, const std::string& path, Vector3& out, double lo, double hi) {
    if (!v.is_array() || v.size() != 3) {
        Fail(path, "must be a list of 3 numbers [x, y, z]");
        return false;
    }
    float xyz[3];
    for (size_t i = 0; i < 3; ++i) {
        const Json& e = v[i];
        // NAN lets a text or null component fail the same test as a number out of range.
        double d = e.is_number() ? e.get<double>() : NAN;
        if (!std::isfinite(d) || d < lo || d > hi) {
            Fail(Index(path, i), "must be a number between " + Num(lo) + " and " + Num(hi));
            return false;
        }
        xyz[i] = static_cast<float>(d);
    }
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

bool JsonReader::Vec3(const Json& o, const std::string& path, const std::string& key, Vector3& out, double lo,
                      double hi, bool required) {
    const Json* v = Member(o, path, key, required);
    return v && Vec3Value(*v, Join(path, key), out, lo, hi);
}

// Components are fractions, so a 0 to 255 style value such as 128 is refused.
bool JsonReader::Colour(const Json& o, const std::string& path, const std::string& key, Color& out, bool required) {
    const Json* v = Member(o, path, key, required);
    if (!v) return false;
    const std::string p = Join(path, key);
    if (!v->is_array() || v->size() != 4) {
        Fail(p, "must be a list of 4 numbers [r, g, b, a]");
        return false;
    }
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
        double d = (*v)[i].is_number() ? (*v)[i].get<double>() : NAN;
        if (!std::isfinite(d) || d < 0 || d > 1) {
            Fail(Index(p, i), "must be a number between 0 and 1");
            return false;
        }
        c[i] = static_cast<float>(d);
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// An empty list is returned like any other; a caller that needs items checks the length itself.
const Json* JsonReader::Array(const Json& o, const std::string& path, const std::string& key, bool required) {
    const Json* v = Member(o, path, key, required);
    if (!v) return nullptr;
    if (!v->is_array()) {
        Fail(Join(path, key), "must be a list");
        return nullptr;
    }
    return v;
}

// A present value of the wrong type is an error even when the member is optional.
const Json* JsonReader::Object(const Json& o, const std::string& path, const std::string& key, bool required) {
    const Json* v = Member(o, path, key, required);
    if (!v) return nullptr;
    return IsObject(*v, Join(path, key)) ? v : nullptr;
}

bool JsonReader::IsObject(const Json& v, const std::string& path) {
    if (v.is_object()) return true;
    Fail(path, "must be an object");
    return false;
}

