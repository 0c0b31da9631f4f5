/*
 * Turns a progress record into JSON text and back. Write reserves one buffer for the worst case
 * and fills it in a fixed order and layout. Read makes a single pass that fills the record
 * directly and, alongside, rebuilds the text in the writer's layout with an empty digest, which it
 * can hand out as the digest's input. The layout code in the writing half and the Emit helpers in
 * the reading half must therefore change together.
 */
#include "progress/SaveDataJson.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "progress/SaveData.h"

namespace SaveDataJson {
namespace {

using Kind = CarsData::Kind;
using CarMember = CarsData::Member;
// The one table drives both directions, so a field added there is written and read without a
// change here, unless it needs a new kind.
const auto& kCarMembers = CarsData::Members();

// ---- writing ----

// Writes into a buffer sized for the worst case up front, so the hot path
// is plain copies and number conversions. Indentation is two spaces per
// level; a car's members sit at level 3 and a colour's channels at level 4.
class Out {
public:
    // The Put functions do not check for room, so bound must cover everything that will be
    // written. m_p points into m_s, which must not be resized until Take.
    explicit Out(size_t bound) { m_s.resize(bound); m_p = m_s.data(); }
    void Put(std::string_view t) {
        std::memcpy(m_p, t.data(), t.size());
        m_p += t.size();
    }
    void Put(char c) { *m_p++ = c; }
    // 11 characters hold the longest value, "-2147483648".
    void Int(int32_t v) { m_p = std::to_chars(m_p, m_p + 11, v).ptr; }
    void Bool(bool v) { Put(v ? std::string_view("true") : std::string_view("false")); }

    // Shortest text that reads back as the same float. Non-finite values
    // have no JSON form and would make the file unreadable, so they never
    // reach it; -0 is written as 0 (other JSON readers take "-0" for the
    // integer 0, and the two are equal anyway).
    void Float(float v, int* replaced) {
        if (!std::isfinite(v)) {
            // The count is added to and never cleared here, so the caller sets it to zero first.
            // It may be null when nobody needs it.
            if (replaced) ++*replaced;
            // NaN becomes 0, and an infinity becomes the largest finite float of the same sign.
            v = std::isnan(v) ? 0.0f : (v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max());
        }
        // Whole numbers below 1e5 print the same either way (the shortest
        // form only switches to an exponent from 100000 on), and as
        // integers they convert much faster.
        if (v > -1e5f && v < 1e5f) {
            // The range test has to come first, because converting a float that does not fit an
            // int32_t is undefined. 3.0 gives 3, compares equal and prints as "3"; 0.1 gives 0,
            // differs and goes on to the general conversion. -0 compares equal to 0 and so loses
            // its sign here.
            auto whole = static_cast<int32_t>(v);
            if (static_cast<float>(whole) == v) {
                Int(whole);
                return;
            }
        }
        m_p = std::to_chars(m_p, m_p + kMaxFloatChars, v).ptr;
    }

    void String(std::string_view s) {
        static constexpr char hex[] = "0123456789abcdef";
        Put('"');
        for (char ch : s) {
            // char may be signed, and a UTF-8 byte would then be negative and pass the test for
            // control characters.
            auto u = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                Put('\\');
                Put(ch);
            } else if (u < 0x20) {
                Put("\\u00");
                Put(hex[u >> 4]);
                Put(hex[u & 15]);
            } else {
                Put(ch);
            }
        }
        Put('"');
    }

    // Bytes written so far, not the size of the buffer.
    size_t size() const { return static_cast<size_t>(m_p - m_s.data()); }
    std::string Take() {
        // Cuts off the unused tail before the string is moved out. m_p is no longer usable
        // afterwards, so this is the last call on the object.
        m_s.resize(size());
        return std::move(m_s);
    }

    static constexpr size_t kMaxFloatChars = 16;  // "-1.17549435e-38"

private:
    std::string m_s;
    char* m_p;
};

// `      "Name": ` for every car member, and the worst-case size of a car.
struct CarLayout {
    // Built once, so writing a member's name costs one copy per car instead of several small ones.
    std::array<std::string, CarsData::kMemberCount> prefix;
    size_t bound = 0;
    CarLayout() {
        // Room for the car's opening and closing lines, 11 characters together.
        bound = 16;
        for (size_t k = 0; k < kCarMembers.size(); ++k) {
            prefix[k] = std::string(6, ' ') + '"' + std::string(kCarMembers[k].name) + "\": ";
            // The 2 is for the comma and the line break after the value.
            bound += prefix[k].size() + 2;
            switch (kCarMembers[k].kind) {
                // "false" is the longer of the two words.
                case Kind::Bool: bound += 5; break;
                case Kind::Int: bound += 11; break;
                case Kind::Float: bound += Out::kMaxFloatChars; break;
                // Each channel has 15 characters of punctuation, indent and name before its
                // number, rounded up to 16, and the closing line takes 8. That makes 4 * (16 + 16)
                // + 8 = 136. A change to PutColour's layout must be carried over to this sum.
                case Kind::Colour: bound += 4 * (16 + Out::kMaxFloatChars) + 8; break;
            }
        }
    }
};
// Built on the first call and not as a global, so kCarMembers can be bound before it is read.
const CarLayout& Layout() {
    static const CarLayout l;
    return l;
}

// The indents are written out for a colour inside a car, so this cannot be used at another depth.
void PutColour(Out& o, const Color& c, int* replaced) {
    o.Put("{\n        \"r\": ");
    o.Float(c.r, replaced);
    o.Put(",\n        \"g\": ");
    o.Float(c.g, replaced);
    o.Put(",\n        \"b\": ");
    o.Float(c.b, replaced);
    o.Put(",\n        \"a\": ");
    o.Float(c.a, replaced);
    o.Put("\n      }");
}

void PutCar(Out& o, const CarsData& car, int* replaced) {
    const auto& layout = Layout();
    o.Put("    {\n");
    for (size_t k = 0; k < kCarMembers.size(); ++k) {
        const CarMember& m = kCarMembers[k];
        o.Put(layout.prefix[k]);
        switch (m.kind) {
            case Kind::Bool: o.Bool(car.*m.b); break;
            case Kind::Int: o.Int(car.*m.i); break;
            case Kind::Float: o.Float(car.*m.f, replaced); break;
            case Kind::Colour: PutColour(o, car.*m.c, replaced); break;
        }
        // The last known member also needs a comma when unknown members follow it.
        o.Put(k + 1 < kCarMembers.size() || !car.Unknown.empty() ? std::string_view(",\n") : std::string_view("\n"));
    }
    for (size_t k = 0; k < car.Unknown.size(); ++k) {
        o.Put("      ");
        o.String(car.Unknown[k].name);
        o.Put(": ");
        // Copied raw. The text was captured by the reader at this same depth, so its inner lines
        // already carry the right indent; escaping it again would corrupt it.
        o.Put(car.Unknown[k].json);
        o.Put(k + 1 < car.Unknown.size() ? std::string_view(",\n") : std::string_view("\n"));
    }
    o.Put("    }");
}

// ---- reading ----

// Bytes a string can hold as they are: printable ASCII but '"' and '\\'.
constexpr std::array<bool, 256> kPlain = [] {
    // Control bytes and bytes from 0x80 up stay false, which sends them to the checks in
    // ReadString. 0x7F counts as plain, since JSON allows it unescaped.
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return t;
}();

// A strict JSON reader (RFC 8259) that fills the record as it goes, so no
// document tree is built: loading happens on the main thread at start-up.
class Reader {
public:
    // Keeps pointers into text and a reference to record, so both must outlive the reader.
    Reader(std::string_view text, SaveData& record)
        : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()), m_rec(record) {}

    // The first failure with its line and column; empty as long as nothing has failed.
    std::string error;

    bool ReadRecord() {
        // Editors on some systems add a byte-order mark; it carries no value.
        if (m_end - m_p >= 3 && std::string_view(m_p, 3) == "\xEF\xBB\xBF") m_p += 3;
        Ws();
        if (m_p == m_end) return Fail("the file is empty");
        if (*m_p != '{') return Fail("the file does not hold an object");
        if (!ReadObject([&](std::string_view key) { return TopMember(key); })) return false;
        Ws();
        // A second value after the closing brace makes the whole file invalid.
        if (m_p != m_end) return Fail("unexpected text after the record");
        // Write ends its text with a line break, while Close adds none after the brace.
        m_canon.push_back('\n');
        return true;
    }

    // The record as stored, in the writer's layout, with an empty digest:
    // what the digest covers, whichever members the file holds.
    std::string& canonical() { return m_canon; }

private:
    // Members are matched by name, so their order in the file is free. One that is absent leaves
    // the record's value as the caller passed it in, and for a repeated number the later value
    // wins.
    bool TopMember(std::string_view key) {
        if (key == "Level") return ReadInt(m_rec.Level, [] { return std::string("Level"); });
        if (key == "Coins") return ReadInt(m_rec.Coins, [] { return std::string("Coins"); });
        if (key == "Gems") return ReadInt(m_rec.Gems, [] { return std::string("Gems"); });
        if (key == "CarsLock") {
            if (!Peek('[')) return Fail("CarsLock: an array of true/false is expected");
            // A fresh record already holds kCarCount entries; without clearing, the stored values
            // would be appended behind them.
            m_rec.CarsLock.clear();
            return ReadArray([&] {
                bool v = false;
                size_t index = m_rec.CarsLock.size();
                // The location is passed as a callable, so its text is built just when an error
                // has to be reported.
                if (!ReadBool(v, [&] { return "CarsLock[" + std::to_string(index) + "]"; })) return false;
                m_rec.CarsLock.push_back(v);
                return true;
            });
        }
        if (key == "hashOfSaveData") {
            // The digest does not cover itself.
            Emit("\"\"");
            // A never-saved record may carry null.
            if (Literal("null")) {
                // Overwrites any digest the record held, so null and an empty string end up the
                // same.
                m_rec.hashOfSaveData.clear();
                return true;
            }
            if (!Peek('"')) return Fail("hashOfSaveData: a string is expected");
            std::string_view s;
            if (!ReadString(s)) return false;
            // s may view m_scratch, which the next escaped string overwrites, so the characters
            // are copied.
            m_rec.hashOfSaveData.assign(s);
            return true;
        }
        if (key == "CarData") {
            if (!Peek('[')) return Fail("CarData: an array of car records is expected");
            m_rec.CarData.clear();
            m_rec.CarData.reserve(SaveData::kCarCount);
            return ReadArray([&] {
                // Taken before the car is added, so the first car is reported as CarData[0].
                size_t index = m_rec.CarData.size();
                if (!Peek('{')) return Fail("CarData[" + std::to_string(index) + "]: an object is expected");
                // The car is filled in place. The reference holds because no further car is added
                // until this object has been read.
                CarsData& car = m_rec.CarData.emplace_back();
                // Each car starts matching at the first member again.
                m_hint = 0;
                return ReadObject([&](std::string_view k) { return CarMemberValue(car, index, k); });
            });
        }
        // Names that no branch above took are kept instead of refused.
        return KeepUnknown(key, m_rec.Unknown);
    }

    // A member this build does not know: checked, and kept as stored.
    bool KeepUnknown(std::string_view key, std::vector<UnknownMember>& into) {
        // ReadObject has already emitted the name and the colon, so the text from here on is the
        // value alone. A top-level [1,2] is kept as "[", "1," and "2" on lines of their own
        // indented by four spaces, and "]" indented by two. It can thus be written back without
        // reformatting.
        size_t start = m_canon.size();
        if (!SkipValue()) return false;
        into.push_back({std::string(key), m_canon.substr(start)});
        return true;
    }

    // The table entry picks both the parser and the field it fills. Members the file lacks keep
    // the defaults of CarsData, such as 0.1 for SuspensionVal.
    bool CarMemberValue(CarsData& car, size_t index, std::string_view key) {
        const CarMember* m = CarMemberOf(key);
        if (!m) return KeepUnknown(key, car.Unknown);
        // Captures key by reference and may run after further strings have been read, which is one
        // reason why ReadObject keeps a copy of a decoded key.
        auto where = [&] { return "CarData[" + std::to_string(index) + "]." + std::string(key); };
        switch (m->kind) {
            case Kind::Bool: return ReadBool(car.*m->b, where);
            case Kind::Int: return ReadInt(car.*m->i, where);
            case Kind::Float: return ReadFloat(car.*m->f, where);
            case Kind::Colour: {
                if (!Peek('{')) return Fail(where() + ": a colour object is expected");
                Color& c = car.*m->c;
                return ReadObject([&](std::string_view ch) {
                    // The four one-letter channel names have a slot. Any other name is checked and
                    // passed over: its value goes into the digest text but not into the record.
                    float* slot = nullptr;
                    if (ch.size() == 1) {
                        switch (ch[0]) {
                            case 'r': slot = &c.r; break;
                            case 'g': slot = &c.g; break;
                            case 'b': slot = &c.b; break;
                            case 'a': slot = &c.a; break;
                            default: break;
                        }
                    }
                    if (!slot) return SkipValue();
                    return ReadFloat(*slot, [&] { return where() + "." + std::string(ch); });
                });
            }
        }
        return false;
    }

    // Our own files list members in order, so try the next one first.
    const CarMember* CarMemberOf(std::string_view k) {
        for (size_t n = 0; n < kCarMembers.size(); ++n) {
            // Starts at the hint and wraps round, so each member is tried once in whatever order
            // the file has. With 37 members and a hint of 5 the search runs 5 to 36, then 0 to 4.
            // After the last member the hint is 37, which wraps to 0.
            size_t idx = (m_hint + n) % kCarMembers.size();
            if (kCarMembers[idx].name == k) {
                m_hint = idx + 1;
                return &kCarMembers[idx];
            }
        }
        return nullptr;
    }

    // ---- values ----

    template <class Where> bool ReadBool(bool& slot, Where where) {
        // Compares just the four letters. In "truex" the word is accepted here and the x is then
        // refused where a comma or a closing bracket is due.
        if (Literal("true")) {
            slot = true;
            Emit("true");
            return true;
        }
        if (Literal("false")) {
            slot = false;
            Emit("false");
            return true;
        }
        return Fail(where() + ": true or false is expected");
    }

    // Read as a number token first, so a value too big for 32 bits is an
    // error instead of silently wrapping.
    template <class Where> bool ReadInt(int32_t& slot, Where where) {
        std::string_view tok;
        bool whole = true;
        // Tested here so the message can name the member; ScanNumber knows nothing about where it
        // is.
        if (!Peek('-') && !(m_p < m_end && *m_p >= '0' && *m_p <= '9')) return Fail(where() + ": a number is expected");
        if (!ScanNumber(tok, whole)) return false;
        // This goes by spelling, not by value: 5.0 and 1e3 are refused as well.
        if (!whole) return Fail(where() + ": " + std::string(tok) + " is not a whole number");
        int32_t v = 0;
        // 2147483648 yields an error code instead of a wrapped number. The pointer comparison
        // makes sure the whole token was used.
        auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (r.ec != std::errc() || r.ptr != tok.data() + tok.size())
            return Fail(where() + ": " + std::string(tok) + " does not fit a 32-bit integer");
        // Stored after every check has passed, so a refused number leaves the field as it was.
        slot = v;
        Emit(tok);
        return true;
    }

    template <class Where> bool ReadFloat(float& slot, Where where) {
        std::string_view tok;
        bool whole = true;
        if (!Peek('-') && !(m_p < m_end && *m_p >= '0' && *m_p <= '9')) return Fail(where() + ": a number is expected");
        if (!ScanNumber(tok, whole)) return false;
        float v = 0;
        // False means the shortcut does not apply, not that the token is malformed.
        if (!FastFloat(tok, v)) {
            auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
            // A number such as 1e39, beyond the largest float, is an error and does not become
            // infinity.
            if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || !std::isfinite(v))
                return Fail(where() + ": " + std::string(tok) + " is out of range for a float");
        }
        slot = v;
        // The digest text takes the digits as they stand in the file: 0.50 stays 0.50 here,
        // although Write would print the value as 0.5.
        Emit(tok);
        return true;
    }

    // Clinger's fast path for a well-formed number token: when the digits
    // form an integer that is an exact float and the power of ten is exact
    // too, one IEEE multiply or divide gives the correctly rounded value.
    // Most colour channels qualify; anything else goes to from_chars.
    static bool FastFloat(std::string_view tok, float& out) {
        // 1e10 is the last power of ten that a float holds exactly, so the table and the scale
        // limit below end there.
        static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        // Up to 2^24 = 16777216 every whole number is an exact float; beyond that some are
        // rounded.
        constexpr uint32_t kExact = 1u << 24;
        const char* p = tok.data();
        const char* e = p + tok.size();
        bool negative = p < e && *p == '-';
        if (negative) ++p;
        // The digits are gathered as one integer and the point is tracked in scale. "0.25" gives m
        // = 25 and scale = -2, hence 25 / 100. "1.5e3" gives m = 15 and scale = -1 + 3 = 2, hence
        // 15 * 100 = 1500.
        uint32_t m = 0;
        int scale = 0;
        auto digit = [&] { return p < e && *p >= '0' && *p <= '9'; };
        for (; digit(); ++p) {
            m = m * 10 + static_cast<uint32_t>(*p - '0');
            // Tested after each digit, so m * 10 + 9 stays far below the uint32_t limit.
            if (m > kExact) return false;
        }
        if (p < e && *p == '.') {
            for (++p; digit(); ++p) {
                m = m * 10 + static_cast<uint32_t>(*p - '0');
                if (m > kExact) return false;
                --scale;
            }
        }
        if (p < e && (*p == 'e' || *p == 'E')) {
            ++p;
            bool down = p < e && *p == '-';
            if (p < e && (*p == '-' || *p == '+')) ++p;
            int x = 0;
            for (; digit(); ++p) {
                x = x * 10 + (*p - '0');
                // Stops long exponents before x can overflow; from_chars then decides about them.
                if (x > 100) return false;
            }
            scale += down ? -x : x;
        }
        // Leftover characters or a power outside the table also go to from_chars.
        if (p != e || scale < -10 || scale > 10) return false;
        float v = static_cast<float>(m);
        v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
        out = negative ? -v : v;
        return true;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool ScanNumber(std::string_view& tok, bool& whole) {
        // Moves m_p over the token and returns a view of it without converting anything. whole
        // turns false as soon as there is a fraction or an exponent.
        const char* start = m_p;
        auto digit = [&] { return m_p < m_end && *m_p >= '0' && *m_p <= '9'; };
        if (m_p < m_end && *m_p == '-') ++m_p;
        if (!digit()) return Fail("a malformed number");
        // A leading zero stands alone. In "012" the token is "0", and the caller fails on the "1"
        // that follows it.
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (digit()) ++m_p;
        }
        whole = true;
        if (m_p < m_end && *m_p == '.') {
            whole = false;
            ++m_p;
            if (!digit()) return Fail("a malformed number");
            while (digit()) ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            whole = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (!digit()) return Fail("a malformed number");
            while (digit()) ++m_p;
        }
        tok = std::string_view(start, static_cast<size_t>(m_p - start));
        return true;
    }

    // A string at m_p; out views the text itself unless escapes had to be
    // decoded, then it views m_scratch.
    bool ReadString(std::string_view& out) {
        // On success m_p stands just after the closing quote. The view must be used or copied
        // before the next string is read, since that may overwrite m_scratch.
        if (!Peek('"')) return Fail("a string is expected");
        ++m_p;
        const char* start = m_p;
        while (m_p < m_end) {
            // Plain characters in one tight loop; the rest below.
            while (m_p < m_end && kPlain[static_cast<unsigned char>(*m_p)]) ++m_p;
            if (m_p == m_end) break;
            auto u = static_cast<unsigned char>(*m_p);
            if (u == '"') {
                out = std::string_view(start, static_cast<size_t>(m_p - start));
                ++m_p;
                return true;
            }
            // From the first backslash on, the text and its meaning differ, so the part read so
            // far is copied and decoding continues in the buffer.
            if (u == '\\') return ReadEscapedString(start, out);
            if (u < 0x20) return Fail("a control character inside a string");
            if (u >= 0x80) {
                // Checks the sequence and steps over it; the bytes stay where they are in the
                // view.
                if (!Utf8()) return false;
            } else {
                ++m_p;
            }
        }
        return Fail("the file ends inside a string");
    }

    bool ReadEscapedString(const char* start, std::string_view& out) {
        // Replaces the previous contents, which ends the life of any view handed out from the
        // buffer before.
        m_scratch.assign(start, m_p);
        while (m_p < m_end) {
            auto u = static_cast<unsigned char>(*m_p);
            if (u == '"') {
                ++m_p;
                out = m_scratch;
                return true;
            }
            if (u < 0x20) return Fail("a control character inside a string");
            if (u >= 0x80) {
                const char* s = m_p;
                if (!Utf8()) return false;
                m_scratch.append(s, m_p);
                continue;
            }
            if (u != '\\') {
                m_scratch.push_back(*m_p++);
                continue;
            }
            // Steps over the backslash. If the text ends there, the loop is left for the error at
            // the bottom.
            if (++m_p == m_end) break;
            char e = *m_p++;
            switch (e) {
                case '"': m_scratch.push_back('"'); break;
                case '\\': m_scratch.push_back('\\'); break;
                case '/': m_scratch.push_back('/'); break;
                case 'b': m_scratch.push_back('\b'); break;
                case 'f': m_scratch.push_back('\f'); break;
                case 'n': m_scratch.push_back('\n'); break;
                case 'r': m_scratch.push_back('\r'); break;
                case 't': m_scratch.push_back('\t'); break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t lo = 0;
                        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return Fail("a lone surrogate in a string");
                        m_p += 2;
                        if (!Hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF) return Fail("a lone surrogate in a string");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return Fail("a lone surrogate in a string");
                    }
                    AppendUtf8(cp);
                    break;
                }
                default: return Fail("an unknown escape in a string");
            }
        }
        return Fail("the file ends inside a string");
    }

    // Adds four digits to cp from the left, so the caller must pass it in as 0. "0041" gives 0, 0,
    // 4 and then 4 * 16 + 1 = 0x41.
    bool Hex4(uint32_t& cp) {
        if (m_end - m_p < 4) return Fail("a short \\u escape");
        for (int k = 0; k < 4; ++k) {
            char c = *m_p++;
            uint32_t d = c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0')
                         : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                                : 99u;
            // 99 lies outside the digit values 0 to 15 and marks any other character.
            if (d == 99u) return Fail("a bad \\u escape");
            cp = cp * 16 + d;
        }
        return true;
    }

    // Spreads the bits over one to four bytes; each byte after the first carries six. U+00E9 takes
    // the two-byte form: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    void AppendUtf8(uint32_t cp) {
        if (cp < 0x80) {
            m_scratch.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            m_scratch.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            m_scratch.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            m_scratch.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            m_scratch.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            m_scratch.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            m_scratch.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            m_scratch.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            m_scratch.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            m_scratch.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // One well-formed UTF-8 sequence at m_p (no overlongs, no surrogates).
    bool Utf8() {
        auto at = [&](ptrdiff_t k) { return static_cast<unsigned char>(m_p[k]); };
        // Tests the remaining length before it reads, so a sequence cut off by the end of the text
        // is refused without reading past it.
        auto cont = [&](ptrdiff_t k) { return m_end - m_p > k && (at(k) & 0xC0) == 0x80; };
        unsigned char c = at(0);
        // Two-byte leads start at 0xC2, because 0xC0 and 0xC1 could just encode ASCII in a longer
        // form.
        if (c >= 0xC2 && c <= 0xDF && cont(1)) {
            m_p += 2;
            return true;
        }
        if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above
            // 0x9F would be a surrogate.
            if ((c == 0xE0 && at(1) < 0xA0) || (c == 0xED && at(1) > 0x9F)) return Fail("invalid UTF-8 in a string");
            m_p += 3;
            return true;
        }
        if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            // Keeps four-byte forms between U+10000 and U+10FFFF.
            if ((c == 0xF0 && at(1) < 0x90) || (c == 0xF4 && at(1) > 0x8F)) return Fail("invalid UTF-8 in a string");
            m_p += 4;
            return true;
        }
        return Fail("invalid UTF-8 in a string");
    }

    // ---- containers ----

    // { "key": value, ... } with member(key) reading each value.
    template <class Member> bool ReadObject(Member member) {
        // The callback must consume exactly one value and emit it, or return false after Fail.
        // Everything around the values, from separators to indents, is handled here for both the
        // record and its digest text.
        ++m_p;  // '{', checked by the caller
        Emit('{');
        Ws();
        if (Peek('}')) {
            ++m_p;
            Emit('}');
            return true;
        }
        // Raised after the empty case has returned, since "{}" stays on one line and never reaches
        // Close.
        ++m_depth;
        bool first = true;
        while (true) {
            std::string_view key;
            if (!Peek('"')) return Fail("a member name is expected");
            if (!ReadString(key)) return false;
            // The callee may reuse m_scratch, so keep a decoded key alive.
            std::string keyCopy;
            // Equal addresses mean the key was decoded into the buffer. A key without escapes
            // views the file text and needs no copy.
            if (!key.empty() && key.data() == m_scratch.data()) {
                keyCopy.assign(key);
                key = keyCopy;
            }
            Ws();
            if (!Peek(':')) return Fail("':' is expected after a member name");
            ++m_p;
            Ws();
            // The separator goes in front of a member, because only then is it certain that
            // another one follows.
            Emit(first ? "\n" : ",\n");
            Indent();
            EmitString(key);
            Emit(": ");
            first = false;
            if (!member(key)) return false;
            Ws();
            if (Peek(',')) {
                ++m_p;
                Ws();
                // The loop then demands a name, so a comma before the closing brace is an error.
                continue;
            }
            if (Peek('}')) {
                ++m_p;
                Close('}');
                return true;
            }
            return Fail("',' or '}' is expected");
        }
    }

    template <class Element> bool ReadArray(Element element) {
        // Works like ReadObject, but without names. After a comma the callback must find a value,
        // so [1,] fails in the callback.
        ++m_p;  // '['
        Emit('[');
        Ws();
        if (Peek(']')) {
            ++m_p;
            Emit(']');
            return true;
        }
        ++m_depth;
        bool first = true;
        while (true) {
            Emit(first ? "\n" : ",\n");
            Indent();
            first = false;
            if (!element()) return false;
            Ws();
            if (Peek(',')) {
                ++m_p;
                Ws();
                continue;
            }
            if (Peek(']')) {
                ++m_p;
                Close(']');
                return true;
            }
            return Fail("',' or ']' is expected");
        }
    }

    // Any JSON value this build does not know, checked and written out in
    // the writer's layout. Iterative, so a deeply nested value cannot exhaust
    // the stack.
    bool SkipValue() {
        // Takes the place of recursion: the last character tells which bracket is open and hence
        // which closer is due.
        std::string open;  // '{' or '[' per level
        while (true) {
            Ws();
            if (m_p == m_end) return Fail("the file ends where a value is expected");
            char c = *m_p;
            bool closedEmpty = false;
            if (c == '{' || c == '[') {
                // The limit also bounds the indent, which grows by two spaces with each level.
                if (open.size() >= 512) return Fail("nested too deeply");
                ++m_p;
                Ws();
                if (Peek(c == '{' ? '}' : ']')) {
                    ++m_p;
                    Emit(c == '{' ? "{}" : "[]");
                    closedEmpty = true;
                } else {
                    open.push_back(c);
                    Emit(c);
                    Emit('\n');
                    ++m_depth;
                    Indent();
                    // In an object a name comes before the first value; in an array the value
                    // follows at once.
                    if (c == '{' && !SkipKey()) return false;
                    continue;
                }
            }
            // An empty container is already complete. For {"a":[1]} the braces and brackets are
            // pushed first, 1 is read here, and the inner loop then closes "]" and "}" in turn.
            if (!closedEmpty && !SkipScalar()) return false;
            // After a value: close containers or move to the next element.
            while (true) {
                if (open.empty()) return true;
                Ws();
                if (Peek(',')) {
                    ++m_p;
                    Ws();
                    Emit(",\n");
                    Indent();
                    if (open.back() == '{' && !SkipKey()) return false;
                    // Leaves the inner loop alone; the outer one reads the next value.
                    break;
                }
                if (Peek(open.back() == '{' ? '}' : ']')) {
                    ++m_p;
                    // Close needs the type of the innermost container, so the entry is removed
                    // afterwards.
                    Close(open.back() == '{' ? '}' : ']');
                    open.pop_back();
                    continue;
                }
                return Fail(open.back() == '{' ? "',' or '}' is expected" : "',' or ']' is expected");
            }
        }
    }

    bool SkipKey() {
        std::string_view key;
        if (!Peek('"')) return Fail("a member name is expected");
        if (!ReadString(key)) return false;
        Ws();
        if (!Peek(':')) return Fail("':' is expected after a member name");
        ++m_p;
        // The name is emitted at once and not needed later, so it can stay in m_scratch without a
        // copy.
        EmitString(key);
        Emit(": ");
        return true;
    }

    bool SkipScalar() {
        if (Peek('"')) {
            std::string_view s;
            if (!ReadString(s)) return false;
            EmitString(s);
            return true;
        }
        for (std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")})
            if (Literal(word)) {
                Emit(word);
                return true;
            }
        std::string_view tok;
        bool whole = true;
        if (Peek('-') || (m_p < m_end && *m_p >= '0' && *m_p <= '9')) {
            if (!ScanNumber(tok, whole)) return false;
            Emit(tok);
            return true;
        }
        return Fail("a value is expected");
    }

    // ---- the canonical text ----

    void Emit(std::string_view t) { m_canon.append(t); }
    void Emit(char c) { m_canon.push_back(c); }
    void Indent() { m_canon.append(2 * m_depth, ' '); }
    void Close(char closer) {
        // Lowered first, so the closing bracket lines up with the line that opened it.
        --m_depth;
        Emit('\n');
        Indent();
        Emit(closer);
    }
    // As the writer escapes: '"' and '\\' with a backslash, control
    // characters as \u00XX, everything else as it is.
    void EmitString(std::string_view v) {
        // Has to give the same bytes as Out::String, or the digest text would differ from what
        // Write produces for the same string.
        static constexpr char hex[] = "0123456789abcdef";
        Emit('"');
        for (char ch : v) {
            auto u = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                Emit('\\');
                Emit(ch);
            } else if (u < 0x20) {
                Emit("\\u00");
                Emit(hex[u >> 4]);
                Emit(hex[u & 15]);
            } else {
                Emit(ch);
            }
        }
        Emit('"');
    }

    // ---- lexing ----

    void Ws() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    // Answers false at the end of the text, so callers need no separate test for it.
    bool Peek(char c) const { return m_p < m_end && *m_p == c; }
    // m_p moves just on a match, so several words can be tried in turn.
    bool Literal(std::string_view word) {
        if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) return false;
        m_p += word.size();
        return true;
    }

    bool Fail(std::string why) {
        // The first message stays. It is also the most exact one, as callers further out merely
        // pass the false on.
        if (error.empty()) {
            int line = 1, column = 1;
            for (const char* q = m_begin; q < m_p && q < m_end; ++q) {
                if (*q == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            // Messages that already speak of the end or of an empty file do not get the addition.
            if (m_p >= m_end && why.find("ends") == std::string::npos && why.find("empty") == std::string::npos)
                why += " (the file ends early)";
            error = why + " at line " + std::to_string(line) + ", column " + std::to_string(column);
        }
        return false;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    SaveData& m_rec;
    // One buffer for all decoded strings; it holds the latest one.
    std::string m_scratch;
    // Index of the car member expected next.
    size_t m_hint = 0;
    std::string m_canon;
    // Number of containers open in the digest text; each adds two spaces of indent.
    size_t m_depth = 0;
};

}  // namespace

// The digest comes from the hash argument; the record's own hashOfSaveData is not looked at. With
// an empty hash the text has the form that Read hands out as digest input.
std::string Write(const SaveData& record, std::string_view hash, size_t* hashPos, int* replacedNonFinite) {
    // Unknown members: names may need escaping (6 bytes a character at worst).
    size_t unknownBound = 0;
    auto addBound = [&](const std::vector<UnknownMember>& members) {
        // The 16 covers the indent, quotes, colon, comma and line break around a member, at most
        // 12 characters inside a car.
        for (const UnknownMember& m : members) unknownBound += 16 + m.name.size() * 6 + m.json.size();
    };
    addBound(record.Unknown);
    for (const CarsData& car : record.CarData) addBound(car.Unknown);
    // 256 is for the fixed text and the three numbers. A lock entry takes at most 11 characters,
    // and each car gets 2 more for its separator. Any text added below must be counted here, since
    // Out does not check.
    Out o(256 + record.CarsLock.size() * 12 + hash.size() * 6 + record.CarData.size() * (Layout().bound + 2) +
          unknownBound);
    o.Put("{\n  \"Level\": ");
    o.Int(record.Level);
    o.Put(",\n  \"Coins\": ");
    o.Int(record.Coins);
    o.Put(",\n  \"Gems\": ");
    o.Int(record.Gems);
    o.Put(",\n  \"CarsLock\": [");
    for (size_t k = 0; k < record.CarsLock.size(); ++k) {
        o.Put(k == 0 ? std::string_view("\n    ") : std::string_view(",\n    "));
        o.Bool(record.CarsLock[k]);
    }
    o.Put(record.CarsLock.empty() ? std::string_view("]") : std::string_view("\n  ]"));
    o.Put(",\n  \"hashOfSaveData\": ");
    // One past the current end, because String writes the opening quote first. The offset thus
    // points at the digest's first character.
    if (hashPos) *hashPos = o.size() + 1;
    o.String(hash);
    o.Put(",\n  \"CarData\": [");
    for (size_t k = 0; k < record.CarData.size(); ++k) {
        o.Put(k == 0 ? std::string_view("\n") : std::string_view(",\n"));
        PutCar(o, record.CarData[k], replacedNonFinite);
    }
    o.Put(record.CarData.empty() ? std::string_view("]") : std::string_view("\n  ]"));
    for (const UnknownMember& m : record.Unknown) {
        // A comma is always right here, because CarData is written before these even when it is
        // empty.
        o.Put(",\n  ");
        o.String(m.name);
        o.Put(": ");
        o.Put(m.json);
    }
    o.Put("\n}\n");
    return o.Take();
}

bool Read(std::string_view text, SaveData& record, std::string* error, std::string* digestInput) {
    // The reader fills the caller's record as it goes, so after a failure the record may hold a
    // mix of old and new values and should be discarded.
    Reader reader(text, record);
    bool ok = reader.ReadRecord();
    if (!ok && error) *error = reader.error;
    // Set on success only; a failed read leaves the caller's string alone.
    if (ok && digestInput) *digestInput = std::move(reader.canonical());
    return ok;
}

}  // namespace SaveDataJson
