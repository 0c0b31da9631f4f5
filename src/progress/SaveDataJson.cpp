#include "progress/SaveDataJson.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "progress/SaveData.h"

namespace SaveDataJson {
namespace {

enum class Kind : uint8_t { Bool, Int, Float, Colour };

struct CarMember {
    std::string_view name;
    Kind kind;
    bool CarsData::*b = nullptr;
    int32_t CarsData::*i = nullptr;
    float CarsData::*f = nullptr;
    Color CarsData::*c = nullptr;
};

constexpr CarMember B(std::string_view n, bool CarsData::*m) { return {n, Kind::Bool, m, nullptr, nullptr, nullptr}; }
constexpr CarMember I(std::string_view n, int32_t CarsData::*m) { return {n, Kind::Int, nullptr, m, nullptr, nullptr}; }
constexpr CarMember F(std::string_view n, float CarsData::*m) { return {n, Kind::Float, nullptr, nullptr, m, nullptr}; }
constexpr CarMember C(std::string_view n, Color CarsData::*m) { return {n, Kind::Colour, nullptr, nullptr, nullptr, m}; }

// The file order of a car record.
constexpr std::array<CarMember, 37> kCarMembers = {
    B("WheelModel", &CarsData::WheelModel),
    I("wheelModelIndex", &CarsData::wheelModelIndex),
    I("wheelSizeIndex", &CarsData::wheelSizeIndex),
    C("FullBody", &CarsData::FullBody),
    C("Hood", &CarsData::Hood),
    C("Roof", &CarsData::Roof),
    C("Rim", &CarsData::Rim),
    C("Calliper", &CarsData::Calliper),
    C("LED", &CarsData::LED),
    C("WindowTint", &CarsData::WindowTint),
    B("LEDBool", &CarsData::LEDBool),
    B("MetalBoolFullBody", &CarsData::MetalBoolFullBody),
    B("MetalBoolHood", &CarsData::MetalBoolHood),
    B("MetalBoolRoof", &CarsData::MetalBoolRoof),
    I("MetalFullBody", &CarsData::MetalFullBody),
    I("MetalHood", &CarsData::MetalHood),
    I("MetalRoof", &CarsData::MetalRoof),
    B("VinylBool", &CarsData::VinylBool),
    B("SimpleVinyl", &CarsData::SimpleVinyl),
    I("SimpleIndex", &CarsData::SimpleIndex),
    C("SimpleVinylColor", &CarsData::SimpleVinylColor),
    B("ColorfullVinyl", &CarsData::ColorfullVinyl),
    I("ColorfulIndex", &CarsData::ColorfulIndex),
    C("ColorfulVinylColor", &CarsData::ColorfulVinylColor),
    B("CamaflogVinyl", &CarsData::CamaflogVinyl),
    I("CamaflogIndex", &CarsData::CamaflogIndex),
    C("CamaflogVinylColor", &CarsData::CamaflogVinylColor),
    F("ChamberVal", &CarsData::ChamberVal),
    F("SuspensionVal", &CarsData::SuspensionVal),
    I("EngineIndex", &CarsData::EngineIndex),
    I("TurboIndex", &CarsData::TurboIndex),
    I("TireIndex", &CarsData::TireIndex),
    I("TransmissionIndex", &CarsData::TransmissionIndex),
    I("SuspensionIndex", &CarsData::SuspensionIndex),
    I("NitroIndex", &CarsData::NitroIndex),
    I("BestJump", &CarsData::BestJump),
    I("BestDrift", &CarsData::BestDrift),
};

constexpr std::array<std::string_view, 4> kChannels = {"r", "g", "b", "a"};

// ---- writing ----

// Indentation is four spaces per level; a car's members sit at level 3 and
// a colour's channels at level 4.
constexpr std::string_view kCarOpen = "        {\n";
constexpr std::string_view kCarClose = "        }";

struct CarPrefixes {
    std::array<std::string, kCarMembers.size()> member;  // `            "Name": `
    CarPrefixes() {
        for (size_t k = 0; k < kCarMembers.size(); ++k)
            member[k] = std::string(12, ' ') + '"' + std::string(kCarMembers[k].name) + "\": ";
    }
};
const CarPrefixes& Prefixes() {
    static const CarPrefixes p;
    return p;
}

void PutInt(std::string& o, int32_t v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    o.append(buf, r.ptr);
}

// Shortest text that reads back as the same float. Non-finite values have no
// JSON form and would make the file unreadable, so they never reach it; -0
// is written as 0 because a reader sees "-0" as the integer 0.
void PutFloat(std::string& o, float v, int* replaced) {
    if (!std::isfinite(v)) {
        if (replaced) ++*replaced;
        v = std::isnan(v) ? 0.0f : (v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max());
    }
    if (v == 0.0f) v = 0.0f;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    o.append(buf, r.ptr);
}

void PutBool(std::string& o, bool v) { o.append(v ? "true" : "false"); }

void PutString(std::string& o, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    o.push_back('"');
    for (char ch : s) {
        auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            o.push_back('\\');
            o.push_back(ch);
        } else if (u < 0x20) {
            o.append("\\u00");
            o.push_back(hex[u >> 4]);
            o.push_back(hex[u & 15]);
        } else {
            o.push_back(ch);
        }
    }
    o.push_back('"');
}

void PutColour(std::string& o, const Color& c, int* replaced) {
    o.append("{\n                \"r\": ");
    PutFloat(o, c.r, replaced);
    o.append(",\n                \"g\": ");
    PutFloat(o, c.g, replaced);
    o.append(",\n                \"b\": ");
    PutFloat(o, c.b, replaced);
    o.append(",\n                \"a\": ");
    PutFloat(o, c.a, replaced);
    o.append("\n            }");
}

void PutCar(std::string& o, const CarsData& car, int* replaced) {
    const auto& pre = Prefixes();
    o.append(kCarOpen);
    for (size_t k = 0; k < kCarMembers.size(); ++k) {
        const CarMember& m = kCarMembers[k];
        o.append(pre.member[k]);
        switch (m.kind) {
            case Kind::Bool: PutBool(o, car.*m.b); break;
            case Kind::Int: PutInt(o, car.*m.i); break;
            case Kind::Float: PutFloat(o, car.*m.f, replaced); break;
            case Kind::Colour: PutColour(o, car.*m.c, replaced); break;
        }
        if (k + 1 < kCarMembers.size()) o.push_back(',');
        o.push_back('\n');
    }
    o.append(kCarClose);
}

// ---- reading ----

enum class Frame : uint8_t { Top, CarsLock, CarData, Car, Colour };
enum class TopKey : uint8_t { Unknown, Level, Coins, Gems, CarsLock, Hash, CarData };

// Fills the record straight from parser events, so no document tree is built.
class Filler {
public:
    using json = nlohmann::json;

    explicit Filler(SaveData& record) : m_rec(record) {}

    bool finished() const { return m_seenRoot && m_depth == 0; }
    std::string error;

    bool null() {
        if (Skipping()) return true;
        if (m_depth == 1 && m_topKey == TopKey::Hash) {
            m_rec.hashOfSaveData.clear();  // a never-saved record may carry null
            return true;
        }
        return Scalar("null");
    }

    bool boolean(bool v) {
        if (Skipping()) return true;
        if (m_depth == 0) return Fail("the file does not hold an object");
        switch (Top()) {
            case Frame::CarsLock: m_rec.CarsLock.push_back(v); return true;
            case Frame::Car:
                if (m_carMember && m_carMember->kind == Kind::Bool) {
                    m_car->*m_carMember->b = v;
                    return true;
                }
                break;
            default: break;
        }
        return Scalar("true/false");
    }

    bool number_integer(json::number_integer_t v) { return Integer(v >= 0, static_cast<uint64_t>(v < 0 ? -(v + 1) : v), v); }
    bool number_unsigned(json::number_unsigned_t v) { return Integer(true, v, 0); }

    bool number_float(json::number_float_t, const json::string_t& text) {
        if (Skipping()) return true;
        float* slot = FloatSlot();
        if (!slot) {
            if (IntSlot()) return Fail(Where() + ": " + text + " is not a whole number");
            return Scalar("a number");
        }
        float f = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), f);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(f))
            return Fail(Where() + ": " + text + " is out of range");
        *slot = f;
        return true;
    }

    bool string(json::string_t& s) {
        if (Skipping()) return true;
        if (m_depth == 1 && m_topKey == TopKey::Hash) {
            m_rec.hashOfSaveData = std::move(s);
            return true;
        }
        return Scalar("a string");
    }

    bool binary(json::binary_t&) { return Fail("unexpected binary value"); }

    bool start_object(std::size_t) {
        if (Skipping()) return ++m_skip, true;
        if (m_depth == 0) {
            if (m_seenRoot) return Fail("more than one value at the top level");
            m_seenRoot = true;
            return Push(Frame::Top);
        }
        switch (Top()) {
            case Frame::Top:
                if (m_topKey == TopKey::Unknown) return StartSkip();
                break;
            case Frame::CarData:
                m_rec.CarData.emplace_back();
                m_car = &m_rec.CarData.back();
                m_hint = 0;
                m_carMember = nullptr;
                return Push(Frame::Car);
            case Frame::Car:
                if (!m_carMember) return StartSkip();
                if (m_carMember->kind == Kind::Colour) {
                    m_colour = &(m_car->*m_carMember->c);
                    m_channel = -1;
                    return Push(Frame::Colour);
                }
                break;
            case Frame::Colour:
                if (m_channel < 0) return StartSkip();
                break;
            default: break;
        }
        return Scalar("an object");
    }

    bool end_object() {
        if (m_skip > 0) return --m_skip, true;
        if (Top() == Frame::Car) {
            m_carMember = nullptr;
        } else if (Top() == Frame::Colour) {
            m_channel = -1;
        }
        Pop();
        // Back in a car after a colour: the next key names the next member.
        if (m_depth > 0 && Top() == Frame::Car) m_carMember = nullptr;
        if (m_depth == 1) m_topKey = TopKey::Unknown;
        return true;
    }

    bool start_array(std::size_t) {
        if (Skipping()) return ++m_skip, true;
        if (m_depth == 0) return Fail("the file does not hold an object");
        switch (Top()) {
            case Frame::Top:
                if (m_topKey == TopKey::CarsLock) {
                    m_rec.CarsLock.clear();
                    return Push(Frame::CarsLock);
                }
                if (m_topKey == TopKey::CarData) {
                    m_rec.CarData.clear();
                    return Push(Frame::CarData);
                }
                if (m_topKey == TopKey::Unknown) return StartSkip();
                break;
            case Frame::Car:
                if (!m_carMember) return StartSkip();
                break;
            case Frame::Colour:
                if (m_channel < 0) return StartSkip();
                break;
            default: break;
        }
        return Scalar("an array");
    }

    bool end_array() {
        if (m_skip > 0) return --m_skip, true;
        Pop();
        if (m_depth == 1) m_topKey = TopKey::Unknown;
        return true;
    }

    bool key(json::string_t& k) {
        if (m_skip > 0) return true;
        switch (Top()) {
            case Frame::Top: m_topKey = TopKeyOf(k); return true;
            case Frame::Car: m_carMember = CarMemberOf(k); m_carKey = k; return true;
            case Frame::Colour:
                m_channel = -1;
                for (int c = 0; c < 4; ++c)
                    if (k == kChannels[static_cast<size_t>(c)]) m_channel = c;
                return true;
            default: return true;
        }
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        // nlohmann's message already carries line and column.
        error = "not valid JSON (byte " + std::to_string(position) + "): " + ex.what();
        return false;
    }

private:
    static TopKey TopKeyOf(std::string_view k) {
        if (k == "Level") return TopKey::Level;
        if (k == "Coins") return TopKey::Coins;
        if (k == "Gems") return TopKey::Gems;
        if (k == "CarsLock") return TopKey::CarsLock;
        if (k == "hashOfSaveData") return TopKey::Hash;
        if (k == "CarData") return TopKey::CarData;
        return TopKey::Unknown;
    }

    // Our own files list members in order, so try the next one first.
    const CarMember* CarMemberOf(std::string_view k) {
        for (size_t n = 0; n < kCarMembers.size(); ++n) {
            size_t idx = (m_hint + n) % kCarMembers.size();
            if (kCarMembers[idx].name == k) {
                m_hint = idx + 1;
                return &kCarMembers[idx];
            }
        }
        return nullptr;
    }

    bool Skipping() const { return m_skip > 0 || (m_depth > 0 && Unknown()); }
    // The value about to come belongs to no member we know.
    bool Unknown() const {
        switch (Top()) {
            case Frame::Top: return m_topKey == TopKey::Unknown;
            case Frame::Car: return m_carMember == nullptr;
            case Frame::Colour: return m_channel < 0;
            default: return false;
        }
    }
    bool StartSkip() {
        m_skip = 1;
        return true;
    }

    Frame Top() const { return m_stack[static_cast<size_t>(m_depth - 1)]; }
    bool Push(Frame f) {
        if (m_depth >= static_cast<int>(m_stack.size())) return Fail("nested too deeply");
        m_stack[static_cast<size_t>(m_depth++)] = f;
        return true;
    }
    void Pop() {
        if (m_depth > 0) --m_depth;
    }

    int32_t* IntSlot() {
        if (m_depth == 0) return nullptr;
        if (Top() == Frame::Top) {
            switch (m_topKey) {
                case TopKey::Level: return &m_rec.Level;
                case TopKey::Coins: return &m_rec.Coins;
                case TopKey::Gems: return &m_rec.Gems;
                default: return nullptr;
            }
        }
        if (Top() == Frame::Car && m_carMember && m_carMember->kind == Kind::Int) return &(m_car->*m_carMember->i);
        return nullptr;
    }
    float* FloatSlot() {
        if (m_depth == 0) return nullptr;
        if (Top() == Frame::Car && m_carMember && m_carMember->kind == Kind::Float) return &(m_car->*m_carMember->f);
        if (Top() == Frame::Colour && m_channel >= 0) {
            switch (m_channel) {
                case 0: return &m_colour->r;
                case 1: return &m_colour->g;
                case 2: return &m_colour->b;
                default: return &m_colour->a;
            }
        }
        return nullptr;
    }

    // magnitude is |v| for non-negative v and |v|-1 for negative v, so the
    // whole int64 range fits; signed is the value when it is negative.
    bool Integer(bool nonNegative, uint64_t magnitude, int64_t signedValue) {
        if (Skipping()) return true;
        if (int32_t* slot = IntSlot()) {
            if (nonNegative ? magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                            : signedValue < std::numeric_limits<int32_t>::min())
                return Fail(Where() + ": " + (nonNegative ? std::to_string(magnitude) : std::to_string(signedValue)) +
                            " does not fit a 32-bit integer");
            *slot = nonNegative ? static_cast<int32_t>(magnitude) : static_cast<int32_t>(signedValue);
            return true;
        }
        if (float* slot = FloatSlot()) {
            *slot = nonNegative ? static_cast<float>(magnitude) : static_cast<float>(signedValue);
            return true;
        }
        return Scalar("a number");
    }

    bool Scalar(const char* what) {
        if (m_depth == 0) return Fail("the file does not hold an object");
        return Fail(Where() + ": " + what + " is not allowed here");
    }

    std::string Where() const {
        std::string w;
        for (int d = 0; d < m_depth; ++d) {
            switch (m_stack[static_cast<size_t>(d)]) {
                case Frame::Top: w += TopName(); break;
                case Frame::CarsLock: w += "[" + std::to_string(m_rec.CarsLock.size()) + "]"; break;
                case Frame::CarData: w += "[" + std::to_string(m_rec.CarData.size() - (m_depth > d + 1 ? 1 : 0)) + "]"; break;
                case Frame::Car: w += "." + m_carKey; break;
                case Frame::Colour: w += m_channel >= 0 ? "." + std::string(kChannels[static_cast<size_t>(m_channel)]) : ""; break;
            }
        }
        return w.empty() ? "the record" : w;
    }
    const char* TopName() const {
        switch (m_topKey) {
            case TopKey::Level: return "Level";
            case TopKey::Coins: return "Coins";
            case TopKey::Gems: return "Gems";
            case TopKey::CarsLock: return "CarsLock";
            case TopKey::Hash: return "hashOfSaveData";
            case TopKey::CarData: return "CarData";
            default: return "";
        }
    }

    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    SaveData& m_rec;
    std::array<Frame, 8> m_stack{};
    int m_depth = 0;
    int m_skip = 0;
    bool m_seenRoot = false;
    TopKey m_topKey = TopKey::Unknown;
    CarsData* m_car = nullptr;
    const CarMember* m_carMember = nullptr;
    std::string m_carKey;
    size_t m_hint = 0;
    Color* m_colour = nullptr;
    int m_channel = -1;
};

}  // namespace

std::string Write(const SaveData& record, std::string_view hash, size_t* hashPos, int* replacedNonFinite) {
    std::string o;
    o.reserve(512 + record.CarData.size() * 1700 + hash.size());
    o.append("{\n    \"Level\": ");
    PutInt(o, record.Level);
    o.append(",\n    \"Coins\": ");
    PutInt(o, record.Coins);
    o.append(",\n    \"Gems\": ");
    PutInt(o, record.Gems);
    o.append(",\n    \"CarsLock\": [");
    for (size_t k = 0; k < record.CarsLock.size(); ++k) {
        o.append(k == 0 ? "\n        " : ",\n        ");
        PutBool(o, record.CarsLock[k]);
    }
    o.append(record.CarsLock.empty() ? "]" : "\n    ]");
    o.append(",\n    \"hashOfSaveData\": ");
    if (hashPos) *hashPos = o.size() + 1;
    PutString(o, hash);
    o.append(",\n    \"CarData\": [");
    for (size_t k = 0; k < record.CarData.size(); ++k) {
        o.append(k == 0 ? "\n" : ",\n");
        PutCar(o, record.CarData[k], replacedNonFinite);
    }
    o.append(record.CarData.empty() ? "]" : "\n    ]");
    o.append("\n}\n");
    return o;
}

bool Read(std::string_view text, SaveData& record, std::string* error) {
    Filler filler(record);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &filler);
    } catch (const std::exception& ex) {
        filler.error = std::string("not valid JSON: ") + ex.what();
        ok = false;
    }
    if (ok && !filler.finished()) {
        ok = false;
        filler.error = "the file ends inside the record";
    }
    if (!ok && error) *error = filler.error.empty() ? "not a progress record" : filler.error;
    return ok;
}

}  // namespace SaveDataJson
