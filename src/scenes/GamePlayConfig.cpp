/*
 * Turns the JSON texts of the level list and the car catalogue into LevelsConfig and CarsConfig,
 * checking the values it reads. The Load functions read a file and pass its text to the Parse
 * functions, which walk the document with a Reader. A mistake is added to the caller's error list
 * and the walk goes on, so one run can report many of them. The record is built in a local and
 * moved to the caller only if nothing was reported; otherwise the caller is left with a default
 * one.
 */
#include "scenes/GamePlayConfig.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/FileUtil.h"

using Json = nlohmann::ordered_json;

namespace {

// Reads members of one JSON object, reporting what is wrong by its path.
class Reader {
public:
    Reader(std::string file, std::vector<std::string>& errors) : m_file(std::move(file)), m_errors(errors) {}

    // Messages have the form "file: field: what", for example "cars.json: cars[2].name: is
    // missing".
    void Fail(const std::string& field, const std::string& what) { m_errors.push_back(m_file + ": " + field + ": " + what); }
    // Compares with the count taken at construction, so errors already in the caller's list from
    // another file do not make this one fail.
    bool ok() const { return m_errors.size() == m_start; }

    // Looks up key but reports under path, the full place in the document. The result points into
    // the JSON document and is valid only while that lives. A null result for an optional member
    // is no error.
    const Json* Member(const Json& o, const std::string& key, const std::string& path, bool required) {
        auto it = o.find(key);
        if (it == o.end()) {
            if (required) Fail(path, "is missing");
            return nullptr;
        }
        return &*it;
    }

    // Like the other scalar readers, it leaves out untouched when the member is absent or has the
    // wrong type, so the default set by the caller's struct stands.
    void Bool(const Json& o, const std::string& key, const std::string& path, bool& out, bool required = true) {
        const Json* v = Member(o, key, path, required);
        if (!v) return;
        if (!v->is_boolean()) return Fail(path, "must be true or false");
        out = v->get<bool>();
    }

    void Int(const Json& o, const std::string& key, const std::string& path, int& out, long long lo, long long hi,
             bool required = true) {
        const Json* v = Member(o, key, path, required);
        if (!v) return;
        // A number written with a decimal point, such as 3.0, is stored as a float by the JSON
        // library and is refused here.
        if (!v->is_number_integer()) return Fail(path, "must be a whole number");
        long long x = v->get<long long>();
        // The range is checked in long long before the value is narrowed: 3000000000 is reported
        // against an int32 limit instead of wrapping to a negative number.
        if (x < lo || x > hi) return Fail(path, "must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                                                    ", found " + std::to_string(x));
        out = static_cast<int>(x);
    }

    void Float(const Json& o, const std::string& key, const std::string& path, float& out, double lo, double hi,
               bool required = true) {
        const Json* v = Member(o, key, path, required);
        if (!v) return;
        if (!v->is_number()) return Fail(path, "must be a number");
        double x = v->get<double>();
        // The finite test is needed beside the range, because both comparisons are false for NaN.
        // Whole numbers are accepted too, as is_number covers integers.
        if (!std::isfinite(x) || x < lo || x > hi) return Fail(path, "must be between " + Num(lo) + " and " + Num(hi));
        out = static_cast<float>(x);
    }

    void String(const Json& o, const std::string& key, const std::string& path, std::string& out, bool required = true,
                bool nonEmpty = false) {
        const Json* v = Member(o, key, path, required);
        if (!v) return;
        if (!v->is_string()) return Fail(path, "must be a text");
        out = v->get<std::string>();
        // The empty text has already been stored at this point; the recorded failure is what keeps
        // it from reaching the caller.
        if (nonEmpty && out.empty()) Fail(path, "must not be empty");
    }

    // [x, y, z] (or [r, g, b, a] with n = 4), each within lo..hi.
    bool Floats(const Json& o, const std::string& key, const std::string& path, float* out, size_t n, double lo,
                double hi, bool required = true) {
        // Returns true only when all n numbers were read. An absent optional list gives false
        // without an error, so false alone does not mean a mistake.
        const Json* v = Member(o, key, path, required);
        if (!v) return false;
        if (!v->is_array() || v->size() != n) {
            Fail(path, "must be a list of " + std::to_string(n) + " numbers");
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            const Json& e = (*v)[i];
            if (!e.is_number() || !std::isfinite(e.get<double>()) || e.get<double>() < lo || e.get<double>() > hi) {
                Fail(path + "[" + std::to_string(i) + "]", "must be a number between " + Num(lo) + " and " + Num(hi));
                return false;
            }
            // Numbers are stored as they pass, so a failure can leave out half filled: [1, "a", 3]
            // writes 1, then fails at index 1. Callers may use the buffer only after true.
            out[i] = static_cast<float>(e.get<double>());
        }
        return true;
    }

    const Json* Array(const Json& o, const std::string& key, const std::string& path, bool required = true) {
        const Json* v = Member(o, key, path, required);
        if (!v) return nullptr;
        if (!v->is_array()) {
            Fail(path, "must be a list");
            return nullptr;
        }
        return v;
    }

    // Checks the value itself rather than a member, so it also serves list entries. Callers skip
    // the entry on false, since its members cannot be read.
    bool Object(const Json& v, const std::string& path) {
        if (v.is_object()) return true;
        Fail(path, "must be an object");
        return false;
    }

private:
    static std::string Num(double d) {
        // Prints whole limits without decimals: 20 becomes "20", while 0.5 becomes "0.500000". The
        // 1e15 bound keeps the cast within the range of long long.
        if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        return std::to_string(d);
    }
    std::string m_file;
    std::vector<std::string>& m_errors;
    // Must stay declared below m_errors: members are initialised in order of declaration, and this
    // one reads the size through that reference.
    size_t m_start = m_errors.size();
};

constexpr double kWorld = 100000.0;  // metres; anything further is a typo

bool ParseJson(const std::string& text, const std::string& fileName, Json& out, std::vector<std::string>& errors) {
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        errors.push_back(fileName + ": (file): not valid JSON: " + e.what());
        return false;
    }
    // A text such as [1, 2] is valid JSON but fails here, because the parsers look up named
    // members at the root.
    if (!out.is_object()) {
        errors.push_back(fileName + ": (file): must hold one JSON object");
        return false;
    }
    return true;
}

void ReadPose(Reader& r, const Json& o, const std::string& path, PoseConfig& pose) {
    if (!r.Object(o, path)) return;
    float p[3] = {0, 0, 0}, e[3] = {0, 0, 0};
    // Each triple is copied only when it was read completely, and a bad position does not stop the
    // rotation from being checked.
    if (r.Floats(o, "position", path + ".position", p, 3, -kWorld, kWorld)) pose.position = {p[0], p[1], p[2]};
    if (r.Floats(o, "rotation", path + ".rotation", e, 3, -360, 360)) pose.rotation = {e[0], e[1], e[2]};
}

void ReadBand(Reader& r, const Json& b, const std::string& path, Reward_Data& band) {
    if (!r.Object(b, path)) return;
    r.Int(b, "MinTime", path + ".MinTime", band.MinTime, 0, 100);
    r.Int(b, "MaxTime", path + ".MaxTime", band.MaxTime, 0, 100);
    // Runs after both bounds are read. Equal bounds pass, so a band from 50 to 50 is allowed.
    if (band.MinTime > band.MaxTime) r.Fail(path, "MinTime must not be above MaxTime");
    if (const Json* infos = r.Array(b, "RewardInfo", path + ".RewardInfo")) {
        for (size_t j = 0; j < infos->size(); ++j) {
            const std::string ip = path + ".RewardInfo[" + std::to_string(j) + "]";
            const Json& info = (*infos)[j];
            if (!r.Object(info, ip)) continue;
            Reward_Info ri;
            std::string type;
            r.String(info, "RewardType", ip + ".RewardType", type);
            // The names are case-sensitive. A missing type or one that is not a text was already
            // reported by String, so the last branch speaks up only for a text with an unknown
            // name and avoids a second message.
            if (type == "Coins")
                ri.RewardType = RewardTypes::Coins;
            else if (type == "Other")
                ri.RewardType = RewardTypes::Other;
            else if (info.contains("RewardType") && info["RewardType"].is_string())
                r.Fail(ip + ".RewardType", "must be \"Coins\" or \"Other\", found \"" + type + "\"");
            r.Int(info, "RewardAmount", ip + ".RewardAmount", ri.RewardAmount, 0, std::numeric_limits<int32_t>::max());
            // The entry is added even if one of its members failed; that does no harm, as the
            // whole record is dropped once an error is recorded.
            band.RewardInfo.push_back(ri);
        }
    }
}

void ReadLevel(Reader& r, const Json& l, const std::string& path, int expectedNumber, LevelConfig& level) {
    if (!r.Object(l, path)) return;
    r.Int(l, "Level", path + ".Level", level.Level, 1, 1000);
    // Ties the number to the position in the list: the third entry has to say 3. The contains test
    // keeps a missing number from being reported twice.
    if (l.contains("Level") && level.Level != expectedNumber)
        r.Fail(path + ".Level", "must be " + std::to_string(expectedNumber) + " (levels are listed in order from 1)");
    r.String(l, "Name", path + ".Name", level.Name, true, true);
    if (const Json* objs = r.Array(l, "Objectives", path + ".Objectives")) {
        for (size_t i = 0; i < objs->size(); ++i) {
            const std::string op = path + ".Objectives[" + std::to_string(i) + "]";
            if (!r.Object((*objs)[i], op)) continue;
            std::string instruction;
            // An empty instruction is the controller's warning to give, not ours.
            r.String((*objs)[i], "Instruction", op + ".Instruction", instruction);
            // An Instruction that is absent or not a text still adds an empty string, which keeps
            // the following instructions at their own index.
            level.Instructions.push_back(instruction);
        }
    }
    r.Bool(l, "isTimeBased", path + ".isTimeBased", level.isTimeBased);
    r.Int(l, "Minutes", path + ".Minutes", level.Minutes, 0, 600);
    r.Int(l, "Seconds", path + ".Seconds", level.Seconds, 0, 59);
    // Needs the flag and both time parts, so it follows their reads. 1 minute and 30 seconds make
    // 90 and pass; 0 and 0 fail, but only for a timed level.
    if (level.isTimeBased && level.Minutes * 60 + level.Seconds <= 0)
        r.Fail(path + ".Seconds", "a timed level needs a time limit above 0");
    r.Bool(l, "GiveReward", path + ".GiveReward", level.GiveReward);
    if (const Json* bands = r.Array(l, "RewardLevels", path + ".RewardLevels")) {
        for (size_t i = 0; i < bands->size(); ++i) {
            Reward_Data band;
            ReadBand(r, (*bands)[i], path + ".RewardLevels[" + std::to_string(i) + "]", band);
            level.RewardLevels.push_back(band);
        }
    }
    // Member reports a missing Spawn and ReadPose one that is not an object, so neither case needs
    // handling here.
    if (const Json* spawn = r.Member(l, "Spawn", path + ".Spawn", true)) ReadPose(r, *spawn, path + ".Spawn", level.Spawn);
}

}  // namespace

// An unknown key gives an empty string, which a caller cannot tell from an entry that is itself
// empty.
std::string LevelsConfig::Text(const std::string& key) const {
    auto it = Texts.find(key);
    return it == Texts.end() ? std::string() : it->second;
}

// Copies the figures unscaled; only the three ratings change type, from whole numbers to floats.
// ModelParams builds on this result.
VehicleDesign CarConfig::Design() const {
    VehicleDesign s;
    s.name = name;
    s.speed = static_cast<float>(speed);
    s.handling = static_cast<float>(handling);
    s.acceleration = static_cast<float>(acceleration);
    s.mass = mass;
    s.bodySize = bodySize;
    s.wheelRadius = wheelRadius;
    s.wheelBase = wheelBase;
    s.track = track;
    s.drive = drive;
    return s;
}

// Starts from the parameters derived from the design and the type's prefix, then overrides the
// look with the configured values. The order matters, as the derived set would otherwise replace
// them. Body, hood and roof share the one configured colour.
CarModelParams CarConfig::ModelParams() const {
    CarModelParams p = CarModelParamsFor(Design(), CarModelPrefix(type));
    p.cabinLength = cabinLength;
    p.cabinOffset = cabinOffset;
    p.cabinHeight = cabinHeight;
    p.spoiler = spoiler;
    p.bed = bed;
    p.rim = rim;
    p.body = p.hood = p.roof = color;
    p.rimColor = rimColor;
    p.caliper = caliperColor;
    return p;
}

bool ParseLevelsConfig(const std::string& text, const std::string& fileName, LevelsConfig& out,
                       std::vector<std::string>& errors) {
    // Resets the caller's record before anything can fail, so no values from an earlier load
    // survive an early return.
    out = LevelsConfig{};
    Json doc;
    if (!ParseJson(text, fileName, doc, errors)) return false;
    Reader r(fileName, errors);
    LevelsConfig c;

    std::string previous;
    r.String(doc, "PreviousScene", "PreviousScene", previous);
    // Looks the scene up only if a text was read; the other cases were already reported by String.
    if (doc.contains("PreviousScene") && doc["PreviousScene"].is_string()) {
        if (auto s = SceneFromName(previous))
            c.PreviousScene = *s;
        else
            r.Fail("PreviousScene", "\"" + previous + "\" is not a scene of the game");
    }
    r.String(doc, "StoreURL", "StoreURL", c.StoreURL);
    // rfind with position 0 can match only at the very start, which makes it a prefix test. An
    // empty address passes, and the prefixes are case-sensitive.
    if (!c.StoreURL.empty() && c.StoreURL.rfind("https://", 0) != 0 && c.StoreURL.rfind("http://", 0) != 0)
        r.Fail("StoreURL", "must be an http or https address");
    r.Bool(doc, "ReasonBased", "ReasonBased", c.ReasonBased);
    r.Float(doc, "GameWinDelay", "GameWinDelay", c.GameWinDelay, 0, 60);
    r.Float(doc, "GameLooseDelay", "GameLooseDelay", c.GameLooseDelay, 0, 60);
    // Every state needs a Reason that is not empty, while its Icon has to be present but may be an
    // empty text.
    if (const Json* states = r.Array(doc, "States", "States")) {
        if (states->empty()) r.Fail("States", "needs at least reason 0 (every loss the game reports uses it)");
        for (size_t i = 0; i < states->size(); ++i) {
            const std::string sp = "States[" + std::to_string(i) + "]";
            if (!r.Object((*states)[i], sp)) continue;
            GameOver g;
            r.String((*states)[i], "Icon", sp + ".Icon", g.Icon);
            r.String((*states)[i], "Reason", sp + ".Reason", g.Reason, true, true);
            c.States.push_back(g);
        }
    }
    // The whole block is optional. Its keys are free, so the members are walked instead of looked
    // up, and each must hold a text.
    if (const Json* texts = r.Member(doc, "Texts", "Texts", false)) {
        if (r.Object(*texts, "Texts"))
            for (auto it = texts->begin(); it != texts->end(); ++it) {
                if (!it->is_string())
                    r.Fail("Texts." + it.key(), "must be a text");
                else
                    c.Texts[it.key()] = it->get<std::string>();
            }
    }
    r.String(doc, "CopSecondDialogSprite", "CopSecondDialogSprite", c.CopSecondDialogSprite, false);
    if (const Json* levels = r.Array(doc, "levels", "levels")) {
        // Only too few levels are an error; extra ones are read, checked and kept like the rest.
        if (static_cast<int>(levels->size()) < LevelsConfig::kLevelCount)
            r.Fail("levels", "needs " + std::to_string(LevelsConfig::kLevelCount) +
                                 " levels (career 1 to 13, cop 14 and 15, race 16 and 17), found " +
                                 std::to_string(levels->size()));
        for (size_t i = 0; i < levels->size(); ++i) {
            LevelConfig level;
            // Levels count from 1 and the list from 0, so levels[0] is expected to carry Level 1.
            ReadLevel(r, (*levels)[i], "levels[" + std::to_string(i) + "]", static_cast<int>(i) + 1, level);
            c.levels.push_back(std::move(level));
        }
    }
    // The single point of decision: any error recorded since the Reader was made discards c,
    // including the parts that were read well.
    if (!r.ok()) return false;
    out = std::move(c);
    return true;
}

bool ParseCarsConfig(const std::string& text, const std::string& fileName, CarsConfig& out,
                     std::vector<std::string>& errors) {
    out = CarsConfig{};
    Json doc;
    if (!ParseJson(text, fileName, doc, errors)) return false;
    Reader r(fileName, errors);
    CarsConfig c;
    const Json* cars = r.Array(doc, "cars", "cars");
    // Unlike the levels, the count has to match exactly. The loop still runs on a wrong count, so
    // mistakes inside the cars show up in the same run.
    if (cars && static_cast<int>(cars->size()) != CarsConfig::kCarCount)
        r.Fail("cars", "needs exactly " + std::to_string(CarsConfig::kCarCount) + " cars, found " +
                           std::to_string(cars->size()));
    constexpr long long kMaxPrice = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; cars && i < cars->size(); ++i) {
        const std::string p = "cars[" + std::to_string(i) + "]";
        const Json& o = (*cars)[i];
        if (!r.Object(o, p)) continue;
        CarConfig car;
        r.Int(o, "index", p + ".index", car.index, 0, CarsConfig::kCarCount - 1);
        // The index must equal the position, so that cars[2] says 2 and a list position can stand
        // for the catalogue index.
        if (o.contains("index") && car.index != static_cast<int>(i))
            r.Fail(p + ".index", "must be " + std::to_string(i) + " (cars are listed by catalogue index)");
        r.String(o, "name", p + ".name", car.name, true, true);
        r.String(o, "type", p + ".type", car.type, true, true);
        r.Int(o, "speed", p + ".speed", car.speed, 0, 100);
        r.Int(o, "handling", p + ".handling", car.handling, 0, 100);
        r.Int(o, "acceleration", p + ".acceleration", car.acceleration, 0, 100);
        if (const Json* u = r.Member(o, "unlock", p + ".unlock", true); u && r.Object(*u, p + ".unlock")) {
            // Int writes to an int, so the prices go through locals that start at 0 and are copied
            // over afterwards.
            int coins = 0, gems = 0, videos = 0;
            r.Bool(*u, "owned", p + ".unlock.owned", car.unlock.owned);
            r.Int(*u, "coins", p + ".unlock.coins", coins, 0, kMaxPrice);
            r.Int(*u, "gems", p + ".unlock.gems", gems, 0, kMaxPrice);
            r.Int(*u, "videos", p + ".unlock.videos", videos, 0, 100);
            car.unlock.coins = coins;
            car.unlock.gems = gems;
            car.unlock.videos = videos;
            // One price above 0 is enough, for example 0 coins, 0 gems and 3 videos. An owned car
            // may leave all three at 0.
            if (!car.unlock.owned && coins == 0 && gems == 0 && videos == 0)
                r.Fail(p + ".unlock", "a car that is not owned needs a price in coins, gems or videos");
        }
        int base = 0;
        r.Int(o, "upgradeBasePrice", p + ".upgradeBasePrice", base, 1, kMaxPrice);
        car.upgradeBasePrice = base;
        if (const Json* m = r.Member(o, "model", p + ".model", true); m && r.Object(*m, p + ".model")) {
            const std::string mp = p + ".model";
            // Both buffers start uninitialised and col serves three colours in turn, so each copy
            // has to stay behind a true result from Floats. Without that a failed or absent colour
            // would take over stale numbers.
            float size[3], col[4];
            if (r.Floats(*m, "bodySize", mp + ".bodySize", size, 3, 0.1, 20)) car.bodySize = {size[0], size[1], size[2]};
            if (r.Floats(*m, "color", mp + ".color", col, 4, 0, 1)) car.color = {col[0], col[1], col[2], col[3]};
            r.Float(*m, "mass", mp + ".mass", car.mass, 100, 20000);
            r.Float(*m, "wheelRadius", mp + ".wheelRadius", car.wheelRadius, 0.1, 2);
            r.Float(*m, "wheelBase", mp + ".wheelBase", car.wheelBase, 0.5, 10);
            r.Float(*m, "track", mp + ".track", car.track, 0.5, 5);
            std::string drive;
            r.String(*m, "drive", mp + ".drive", drive);
            // Works like the reward type: an unknown text is named in the message, while a missing
            // or mistyped member has been reported before.
            if (drive == "Front")
                car.drive = DriveType::Front;
            else if (drive == "Rear")
                car.drive = DriveType::Rear;
            else if (drive == "All")
                car.drive = DriveType::All;
            else if (m->contains("drive") && (*m)["drive"].is_string())
                r.Fail(mp + ".drive", "must be \"Front\", \"Rear\" or \"All\", found \"" + drive + "\"");
            // The look: optional, the defaults make a plain coupe.
            r.Float(*m, "cabinLength", mp + ".cabinLength", car.cabinLength, 0.2, 0.8, false);
            r.Float(*m, "cabinOffset", mp + ".cabinOffset", car.cabinOffset, -0.3, 0.3, false);
            r.Float(*m, "cabinHeight", mp + ".cabinHeight", car.cabinHeight, 0.1, 1.5, false);
            // Half the length plus the shift, to either side, must stay within half the body.
            // Length 0.5 with offset 0.25 gives exactly 0.5 and passes; offset 0.3 gives 0.55 and
            // fails. An omitted member takes part with its default.
            if (car.cabinLength * 0.5f + std::fabs(car.cabinOffset) > 0.5f)
                r.Fail(mp + ".cabinOffset", "the cabin runs past the end of the body (cabinLength / 2 + |cabinOffset| must not be above 0.5)");
            r.Bool(*m, "spoiler", mp + ".spoiler", car.spoiler, false);
            r.Bool(*m, "bed", mp + ".bed", car.bed, false);
            r.Int(*m, "rim", mp + ".rim", car.rim, 0, 3, false);
            if (r.Floats(*m, "rimColor", mp + ".rimColor", col, 4, 0, 1, false))
                car.rimColor = {col[0], col[1], col[2], col[3]};
            if (r.Floats(*m, "caliperColor", mp + ".caliperColor", col, 4, 0, 1, false))
                car.caliperColor = {col[0], col[1], col[2], col[3]};
        }
        c.cars.push_back(std::move(car));
    }
    if (!r.ok()) return false;
    out = std::move(c);
    return true;
}

namespace {
// Only a forward slash separates: "data/cars.json" gives "cars.json", and a name without a slash
// comes back whole.
std::string FileNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// A file that cannot be read ends like one that does not parse: a default record, a message with
// the reason, and false. Messages carry the bare file name, not the path.
bool LoadLevelsConfig(const std::string& path, LevelsConfig& out, std::vector<std::string>& errors) {
    std::string text, why;
    if (!FileUtil::ReadFile(path, text, &why)) {
        out = LevelsConfig{};
        errors.push_back(FileNameOf(path) + ": (file): " + why);
        return false;
    }
    return ParseLevelsConfig(text, FileNameOf(path), out, errors);
}

// Keeps the same contract as LoadLevelsConfig, for the car catalogue.
bool LoadCarsConfig(const std::string& path, CarsConfig& out, std::vector<std::string>& errors) {
    std::string text, why;
    if (!FileUtil::ReadFile(path, text, &why)) {
        out = CarsConfig{};
        errors.push_back(FileNameOf(path) + ": (file): " + why);
        return false;
    }
    return ParseCarsConfig(text, FileNameOf(path), out, errors);
}
