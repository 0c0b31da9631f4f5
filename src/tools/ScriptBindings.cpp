/*
 * Lets scripts read and set game state by dotted name and run a few commands that drive it. The
 * three functions at the end hand handlers to ScriptRunner: value handlers under a prefix such as
 * "SaveData.", and commands under a word. A value handler gets the full name, cuts off its prefix,
 * finds the member and returns a ScriptValue, or returns false with the reason in error. SaveData
 * and GameManager use one access function for both directions, so reading and writing resolve
 * names alike. Written text goes through the Parse helpers, which store a number or boolean only
 * once the whole text has proved valid. The game objects are looked up afresh on each call, so
 * nothing here holds on to them between script lines.
 */
#include "tools/ScriptBindings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <ostream>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "platform/ColorPicker.h"
#include "engine/script/ScriptRunner.h"
#include "platform/AdService.h"
#include "progress/GameManager.h"
#include "content/LevelDefs.h"
#include "gameplay/GhostRace.h"
#include "gameplay/RunReplay.h"
#include "progress/Records.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace {

using GmField = std::variant<bool GameManager::*, int GameManager::*, float GameManager::*,
                             std::string GameManager::*, GameObject* GameManager::*>;

// Maps the name a script uses to a pointer to member, whose type picks the variant alternative and
// so decides how the text is parsed and shown. A GameManager member is reachable from scripts only
// if it is listed here. The table is built on the first call and lives until exit, which keeps
// pointers into it valid.
const std::vector<std::pair<std::string, GmField>>& GmFields() {
    static const std::vector<std::pair<std::string, GmField>> fields = {
        {"Initialized", &GameManager::Initialized},
        {"CurrentLevel", &GameManager::CurrentLevel},
        {"CurrentPlayer", &GameManager::CurrentPlayer},
        {"GameStatus", &GameManager::GameStatus},
        {"Objectives", &GameManager::Objectives},
        {"LevelReward", &GameManager::LevelReward},
        {"LevelDrift", &GameManager::LevelDrift},
        {"StuntLevel", &GameManager::StuntLevel},
        {"DriftLevel", &GameManager::DriftLevel},
        {"TimeTrial", &GameManager::TimeTrial},
        {"speedtrap", &GameManager::speedtrap},
        {"TotalDistance", &GameManager::TotalDistance},
        {"TotalDrift", &GameManager::TotalDrift},
        {"TotalJump", &GameManager::TotalJump},
        {"TrafficMode", &GameManager::TrafficMode},
        {"KM", &GameManager::KM},
        {"MI", &GameManager::MI},
        {"Auto", &GameManager::Auto},
        {"Manual", &GameManager::Manual},
        {"CopMode", &GameManager::CopMode},
        {"RaceMode", &GameManager::RaceMode},
    };
    return fields;
}

// Linear search that returns a pointer into the table, or nullptr when the name is absent. The
// table has to outlive the result, so pass a long-lived one such as GmFields(), not a temporary.
template <class Table>
const typename Table::value_type::second_type* FindField(const Table& table, const std::string& name) {
    for (auto& [n, f] : table)
        if (n == name) return &f;
    return nullptr;
}

// Text to values, as `set` takes them.
bool ParseBool(const std::string& name, const std::string& text, bool& out, std::string& error) {
    // The match is exact: "True" and "1" are refused, and out keeps its old value.
    if (text == "true" || text == "false") {
        out = text == "true";
        return true;
    }
    error = name + " is a boolean: set it to true or false, not \"" + text + "\"";
    return false;
}

// Parses into a long long first, so that 2147483648 is read in full and then refused by the range
// test instead of wrapping. Text too long even for a long long comes back as an error in ec.
bool ParseInt32(const std::string& name, const std::string& text, int32_t& out, std::string& error) {
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Reaching the end of the text matters as much as ec: for "12abc" from_chars succeeds with 12
    // and stops at the "a", and only the comparison of p rejects it. Empty text fails through ec.
    if (ec != std::errc() || p != text.data() + text.size() || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max()) {
        error = name + " takes a whole number from -2147483648 to 2147483647, not \"" + text + "\"";
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseFloat(const std::string& name, const std::string& text, float& out, std::string& error) {
    float v = 0;
    const char* b = text.data();
    // from_chars accepts a minus sign but no leading plus, so "+1.5" is parsed from the "1" on.
    // The empty test has to come before the first character is looked at.
    if (!text.empty() && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan" as valid numbers, so the isfinite test is what keeps
    // them out of the game's values.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) {
        error = name + " takes a finite number, not \"" + text + "\"";
        return false;
    }
    out = v;
    return true;
}

// Formats each channel through ScriptValue::Float, so a number inside the whole colour reads the
// same as that channel read alone.
std::string ColorText(const Color& c) {
    return "(" + ScriptValue::Float(c.r).text + ", " + ScriptValue::Float(c.g).text + ", " +
           ScriptValue::Float(c.b).text + ", " + ScriptValue::Float(c.a).text + ")";
}

// Returns a pointer into c itself, so a write through it changes the caller's colour. Any name
// other than the four single letters gives nullptr.
float* Channel(Color& c, const std::string& ch) {
    if (ch == "r") return &c.r;
    if (ch == "g") return &c.g;
    if (ch == "b") return &c.b;
    if (ch == "a") return &c.a;
    return nullptr;
}

// "Name[3]rest" -> "Name", 3, "rest". False with an error for a bad index.
bool SplitIndex(const std::string& full, const std::string& s, std::string& head, size_t& index, std::string& rest,
                std::string& error) {
    size_t open = s.find('[');
    // A name without a bracket is no error: index becomes npos, which callers test to tell "no
    // index" from index 0. The whole text, dots included, is then the head.
    if (open == std::string::npos) {
        head = s;
        index = std::string::npos;
        rest.clear();
        return true;
    }
    size_t close = s.find(']', open);
    head = s.substr(0, open);
    unsigned long long v = 0;
    const char* b = s.data() + open + 1;
    const char* e = close == std::string::npos ? nullptr : s.data() + close;
    // Covers both a missing "]" and empty brackets, and has to run before from_chars gets e, which
    // is null when there is no "]".
    if (!e || e == b) {
        error = full + ": expected an index like [0]";
        return false;
    }
    auto [p, ec] = std::from_chars(b, e, v);
    // The target is unsigned, so from_chars takes no minus sign and "[-1]" fails here, as do
    // "[1x]" and "[ 1]".
    if (ec != std::errc() || p != e) {
        error = full + ": the index must be a whole number from 0";
        return false;
    }
    index = static_cast<size_t>(v);
    // For "CarData[0].EngineIndex" the result is head "CarData", index 0 and rest ".EngineIndex".
    // The rest keeps its leading dot, which callers check for.
    rest = s.substr(close + 1);
    return true;
}

// One SaveData value, located: read it or write it.
struct SaveDataAccess {
    // Holds references and pointers to the caller's arguments, so it must not outlive the call it
    // is made for. Only one of text and out is set: text when write is true, out when it is false.
    const std::string& name;
    bool write;
    const std::string* text;  // for writes
    ScriptValue* out;         // for reads
    std::string& error;

    // Int, Float, Bool and Text share one pattern: on a read v is copied to out, on a write v is
    // replaced from text. Since v is a reference to the stored value, a successful write takes
    // effect at once, and a failed parse leaves it as it was.
    bool Int(int32_t& v) {
        if (!write) return *out = ScriptValue::Int(v), true;
        return ParseInt32(name, *text, v, error);
    }
    bool Float(float& v) {
        if (!write) return *out = ScriptValue::Float(v), true;
        return ParseFloat(name, *text, v, error);
    }
    bool Bool(bool& v) {
        if (!write) return *out = ScriptValue::Bool(v), true;
        return ParseBool(name, *text, v, error);
    }
    bool Text(std::string& v) {
        if (!write) return *out = ScriptValue::Text(v), true;
        v = *text;
        return true;
    }
};

bool AccessSaveData(SaveDataAccess& a) {
    const std::string& name = a.name;
    SaveData* s = SaveData::Instance.get();
    // Scripts can run before any progress exists, so this is reported as an error before anything
    // is dereferenced.
    if (!s) {
        a.error = name + ": there is no progress record yet (no screen has loaded the progress)";
        return false;
    }
    std::string head, rest;
    size_t index = 0;
    // sizeof counts the terminating zero, hence the minus one: "SaveData." is 9 characters. The
    // name must begin with that prefix, as the registration below arranges.
    if (!SplitIndex(name, name.substr(sizeof("SaveData.") - 1), head, index, rest, a.error)) return false;
    bool indexed = index != std::string::npos;
    // Used as the left side of && below, so the value is neither read nor written when the name
    // carries an index, as in "Coins[2]".
    auto noIndex = [&] {
        if (indexed || !rest.empty()) {
            a.error = name + ": " + head + " takes no index or member";
            return false;
        }
        return true;
    };
    if (head == "Level") return noIndex() && a.Int(s->Level);
    if (head == "Coins") return noIndex() && a.Int(s->Coins);
    if (head == "Gems") return noIndex() && a.Int(s->Gems);
    if (head == "hashOfSaveData") return noIndex() && a.Text(s->hashOfSaveData);
    // Must pass before the element is touched, since operator[] does no range check. With 5
    // entries it lets 0 to 4 through and refuses 5.
    auto needIndex = [&](size_t size) {
        if (!indexed) {
            a.error = name + ": " + head + " needs an index, like " + head + "[0]";
            return false;
        }
        if (index >= size) {
            a.error = name + ": index " + std::to_string(index) + " is out of range, " + head + " has " +
                      std::to_string(size) + " entries";
            return false;
        }
        return true;
    };
    if (head == "CarsLock") {
        if (!needIndex(s->CarsLock.size())) return false;
        if (!rest.empty()) {
            a.error = name + ": CarsLock entries have no members";
            return false;
        }
        // Goes through a local bool because Bool needs a real bool to refer to, which a packed
        // container such as vector<bool> cannot give. The copy is stored back only after a
        // successful write.
        bool v = s->CarsLock[index];
        if (!a.Bool(v)) return false;
        if (a.write) s->CarsLock[index] = v;
        return true;
    }
    if (head == "CarData") {
        if (!needIndex(s->CarData.size())) return false;
        // The rest needs a dot and at least one character after it, which also makes the substr(1)
        // below yield a non-empty member.
        if (rest.size() < 2 || rest[0] != '.') {
            a.error = name + ": name a member of the car record, like CarData[0].EngineIndex";
            return false;
        }
        std::string member = rest.substr(1), channel;
        // A second dot separates a colour channel from its member: with the rest ".NAME.r", member
        // becomes "NAME" and channel "r". Without it channel stays empty.
        if (size_t dot = member.find('.'); dot != std::string::npos) {
            channel = member.substr(dot + 1);
            member = member.substr(0, dot);
        }
        const CarsData::Member* field = CarsData::FindMember(member);
        if (!field) {
            a.error = name + ": the car record has no member " + member;
            return false;
        }
        // Taken by reference so that writes land in the stored record and not in a copy.
        CarsData& car = s->CarData[index];
        if (field->kind == CarsData::Kind::Colour) {
            Color& color = car.*(field->c);
            // A whole colour can be read as one text but not set as one; writing goes channel by
            // channel.
            if (channel.empty()) {
                if (a.write) {
                    a.error = name + " is a colour: set one channel, like " + name + ".r";
                    return false;
                }
                *a.out = ScriptValue::Text(ColorText(color));
                return true;
            }
            float* ch = Channel(color, channel);
            if (!ch) {
                a.error = name + ": a colour has the channels r, g, b and a";
                return false;
            }
            return a.Float(*ch);
        }
        if (!channel.empty()) {
            a.error = name + ": " + member + " has no members";
            return false;
        }
        // kind says which of the member pointers in field applies, so each case may use only its
        // own. Colours have returned above, and their case is there to keep the switch complete.
        switch (field->kind) {
            case CarsData::Kind::Bool: return a.Bool(car.*(field->b));
            case CarsData::Kind::Int: return a.Int(car.*(field->i));
            case CarsData::Kind::Float: return a.Float(car.*(field->f));
            case CarsData::Kind::Colour: break;
        }
        return false;
    }
    a.error = "SaveData has no value " + head + " (Level, Coins, Gems, hashOfSaveData, CarsLock[i], CarData[i].MEMBER)";
    return false;
}

bool AccessGameManager(const std::string& name, bool write, const std::string* text, ScriptValue* out,
                       std::string& error) {
    std::string member = name.substr(sizeof("GameManager.") - 1);
    const GmField* field = FindField(GmFields(), member);
    if (!field) {
        error = "GameManager has no member " + member;
        return false;
    }
    GameManager& gm = GameManager::Instance();
    // Scene objects are read as their name, or "none" for a null pointer. Writes are refused
    // because text cannot stand for an object pointer.
    if (auto* p = std::get_if<GameObject* GameManager::*>(field)) {
        if (write) {
            error = name + " holds a scene object and cannot be set from a script";
            return false;
        }
        GameObject* o = gm.*(*p);
        *out = ScriptValue::Text(o ? o->name : "none");
        return true;
    }
    if (auto* b = std::get_if<bool GameManager::*>(field)) {
        if (!write) return *out = ScriptValue::Bool(gm.*(*b)), true;
        return ParseBool(name, *text, gm.*(*b), error);
    }
    if (auto* i = std::get_if<int GameManager::*>(field)) {
        if (!write) return *out = ScriptValue::Int(gm.*(*i)), true;
        // ParseInt32 wants an int32_t reference while the member is an int, so the value passes
        // through a local and is assigned only after it parsed.
        int32_t v = 0;
        if (!ParseInt32(name, *text, v, error)) return false;
        gm.*(*i) = v;
        return true;
    }
    if (auto* f = std::get_if<float GameManager::*>(field)) {
        if (!write) return *out = ScriptValue::Float(gm.*(*f)), true;
        return ParseFloat(name, *text, gm.*(*f), error);
    }
    // String is the one alternative left at this point. If GmField gains another type, it needs
    // its own branch above, or std::get throws here.
    auto& str = gm.*std::get<std::string GameManager::*>(*field);
    if (!write) return *out = ScriptValue::Text(str), true;
    str = *text;
    return true;
}

// Records.Level[N].BestTime and .Medal: what the records file holds for
// level N, the medal judged by the level's thresholds.
bool ReadRecord(const std::string& name, ScriptValue& out, std::string& error) {
    std::string head, rest;
    size_t index = 0;
    if (!SplitIndex(name, name.substr(sizeof("Records.") - 1), head, index, rest, error)) return false;
    // Both the index and one of the two exact members are required, so "Records.Level[3].Medal"
    // passes while "Records.Level.Medal" does not.
    if (head != "Level" || index == std::string::npos || (rest != ".BestTime" && rest != ".Medal")) {
        error = name + ": Records has Level[N].BestTime and Level[N].Medal (N the level number)";
        return false;
    }
    const LevelDef* def = LevelDefs::Instance().Find(static_cast<int>(index));
    if (!def) {
        error = name + ": there is no level " + std::to_string(index);
        return false;
    }
    // Load comes before Find so that the lookup works on loaded records.
    Records::Instance().Load();
    const LevelRecord* r = Records::Instance().Find(def->Level);
    // A level with no record is not an error: its best time reads as 0, and that 0 is also what
    // the medal is judged by. A level without medal thresholds gives medal 0.
    const float best = r ? r->bestTime : 0.0f;
    if (rest == ".BestTime")
        out = ScriptValue::Float(best);
    else
        out = ScriptValue::Int(def->medals ? def->medals->For(best) : 0);
    return true;
}

// A place as scripts read it: "x y z" in metres.
std::string Xyz(const Vector3& p) {
    // Two decimals each, so (1, 2.5, -3) becomes "1.00 2.50 -3.00". snprintf cuts off text that
    // would not fit the buffer and still terminates it.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    return buf;
}

// Ghost.Active: a ghost is being raced; Ghost.Position: where it is, "x y z"
// in metres; Ghost.Rival: the ghost raced is the shipped one.
bool ReadGhost(const std::string& name, ScriptValue& out, std::string& error) {
    const GhostRace* g = GhostRace::Instance;
    const std::string what = name.substr(sizeof("Ghost.") - 1);
    // Active and Rival answer false when there is no ghost race, so a script can ask at any time.
    // Position has no sensible value then and fails instead.
    if (what == "Active") return out = ScriptValue::Bool(g && g->active()), true;
    if (what == "Rival") return out = ScriptValue::Bool(g && g->active() && g->replayIsRival()), true;
    if (what == "Position") {
        if (!g || !g->active() || !g->GhostCar) {
            error = name + ": no ghost is being raced";
            return false;
        }
        return out = ScriptValue::Text(Xyz(g->GhostCar->transform().position())), true;
    }
    error = "Ghost has no value " + what + " (Active, Position, Rival)";
    return false;
}

// Replay.*: the replay of the last run (see docs/scripts.md). FromGate[K]
// measures the replayed car as shown against where the player's car was as
// it passed gate K, recorded at that moment.
bool ReadReplay(const std::string& name, ScriptValue& out, std::string& error) {
    const RunReplay* r = RunReplay::Instance;
    std::string what, rest;
    size_t gate = 0;
    if (!SplitIndex(name, name.substr(sizeof("Replay.") - 1), what, gate, rest, error)) return false;
    // These two come before the check for a showing replay, so a script can test them first. The
    // values after that check need an active replay.
    if (what == "Available") return out = ScriptValue::Bool(r && r->Available()), true;
    if (what == "Active") return out = ScriptValue::Bool(r && r->active()), true;
    if (!r || !r->active()) {
        error = name + ": no replay is showing";
        return false;
    }
    if (what == "Time") return out = ScriptValue::Float(r->time()), true;
    if (what == "Length") return out = ScriptValue::Float(r->length()), true;
    if (what == "Speed") return out = ScriptValue::Float(r->speed()), true;
    if (what == "Paused") return out = ScriptValue::Bool(r->paused()), true;
    if (what == "Camera") return out = ScriptValue::Text(r->freeCamera() ? "free" : "chase"), true;
    if (what == "CameraBearing") return out = ScriptValue::Float(r->cameraBearing()), true;
    if (what == "CameraDistance") return out = ScriptValue::Float(r->cameraDistance()), true;
    if (what == "Gates") return out = ScriptValue::Int(static_cast<long long>(r->run().splits.size())), true;
    if (what == "Position" && r->car()) return out = ScriptValue::Text(Xyz(r->car()->transform().position())), true;
    if ((what == "GateTime" || what == "FromGate") && gate != std::string::npos && rest.empty()) {
        const auto& splits = r->run().splits;
        // Gates count from 1 in scripts but from 0 in splits: with 3 splits, gate 3 reads
        // splits[2], while 0 and 4 are refused. The lower bound also keeps gate - 1 from wrapping
        // around.
        if (gate < 1 || gate > splits.size() || !r->car()) {
            error = name + ": the run passed gates 1.." + std::to_string(splits.size());
            return false;
        }
        const GhostSplit& g = splits[gate - 1];
        if (what == "GateTime") return out = ScriptValue::Float(g.time), true;
        // Straight-line distance in all three axes, so a difference in height counts too.
        return out = ScriptValue::Float(glm::length(r->car()->transform().position() - g.position)), true;
    }
    error = "Replay has no value " + name.substr(sizeof("Replay.") - 1) +
            " (Available, Active, Time, Length, Speed, Paused, Camera, CameraBearing, CameraDistance, Gates, Position, GateTime[K], FromGate[K])";
    return false;
}

}  // namespace

// Ghost, Replay and Records are registered with a reader alone; SaveData and GameManager also pass
// a writer. Each prefix must match the one its handler strips by length, so change both together.
void RegisterProgressScriptValues() {
    ScriptRunner::RegisterValues("Ghost.", ReadGhost);
    ScriptRunner::RegisterValues("Replay.", ReadReplay);
    ScriptRunner::RegisterValues("Records.", ReadRecord);
    ScriptRunner::RegisterValues(
        "SaveData.",
        [](const std::string& name, ScriptValue& out, std::string& error) {
            SaveDataAccess a{name, false, nullptr, &out, error};
            return AccessSaveData(a);
        },
        [](const std::string& name, const std::string& text, std::string& error) {
            // In memory only, as a screen would change it before saving.
            SaveDataAccess a{name, true, &text, nullptr, error};
            return AccessSaveData(a);
        });
    ScriptRunner::RegisterValues(
        "GameManager.",
        [](const std::string& name, ScriptValue& out, std::string& error) {
            return AccessGameManager(name, false, nullptr, &out, error);
        },
        [](const std::string& name, const std::string& text, std::string& error) {
            return AccessGameManager(name, true, &text, nullptr, error);
        });
    // Prints the file on disk, so values a script has set in memory do not appear until they have
    // been saved. A missing file is reported as output and counts as success; a file that cannot
    // be read makes the command fail.
    ScriptRunner::RegisterCommand({"print-progress", "print-progress", {0, 0},
                                   [](ScriptRunner& runner, const ScriptRunner::Args&, std::string& error) {
        const std::string path = Varn_SaveLoad::GetSavePath();
        if (!FileUtil::Exists(path)) {
            runner.out() << "no progress file at " << path << "\n";
            return true;
        }
        std::string text;
        if (!FileUtil::ReadFile(path, text, &error)) return false;
        runner.out() << "--- " << path << "\n" << text;
        // Keeps the closing "---" on a line of its own. The empty test guards back(), which is
        // undefined on an empty string.
        if (!text.empty() && text.back() != '\n') runner.out() << "\n";
        runner.out() << "---\n";
        return true;
    }});
}

// "ready" and "unavailable" set the state of the ad service and succeed in any case, whereas
// "watch" and "close" act on a playing video and fail without one. Only "watch" also advances the
// game by a frame.
void RegisterAdScriptCommands() {
    ScriptRunner::RegisterCommand({"ad", "ad ready|unavailable|watch|close", {1, 1},
                                   [](ScriptRunner& runner, const ScriptRunner::Args& args, std::string& error) {
        AdService& ads = AdService::Instance();
        const std::string& what = args[0];
        if (what == "ready") {
            ads.SetReadyAtOnce();
            return true;
        }
        if (what == "unavailable") {
            ads.SetUnavailable();
            return true;
        }
        if (what == "watch") {
            if (!ads.FinishVideo()) {
                error = "ad watch: no video is playing";
                return false;
            }
            runner.RunFrames(1);  // the notification arrives at the next frame boundary
            return true;
        }
        if (what == "close") {
            if (!ads.CloseVideo()) {
                error = "ad close: no video is playing";
                return false;
            }
            return true;
        }
        return false;
    }});
}

// Sets a colour picker as if the player had dragged it. All three numbers are parsed before the
// scene is searched, so a bad one leaves the picker untouched.
void RegisterColourScriptCommand() {
    ScriptRunner::RegisterCommand({"colour", "colour PATH R G B (each 0..1)", {4, 4},
                                   [](ScriptRunner&, const ScriptRunner::Args& args, std::string& error) {
        float rgb[3];
        for (int i = 0; i < 3; ++i) {
            // args[0] is the object's path, so the channels sit at 1 to 3.
            const std::string& w = args[static_cast<size_t>(i) + 1];
            float v = 0;
            auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
            // Written as a negated range because every comparison with NaN is false: "nan" parses
            // without error, and v < 0 || v > 1 would let it through.
            if (ec != std::errc() || end != w.data() + w.size() || !(v >= 0 && v <= 1)) {
                error = "colour: \"" + w + "\" is no number between 0 and 1";
                return false;
            }
            rgb[i] = v;
        }
        Scene* s = SceneManager::GetActiveScene();
        // With no active scene the lookup is skipped, and the script gets the same error as for an
        // unknown path.
        GameObject* o = s ? s->FindPath(args[0]) : nullptr;
        if (!o) {
            error = "no object at " + args[0];
            return false;
        }
        auto* picker = o->GetComponent<ColorPicker>();
        if (!picker) {
            error = args[0] + " has no colour picker";
            return false;
        }
        if (!o->activeInHierarchy() || !picker->enabled()) {
            error = "colour picker " + args[0] + " is inactive";
            return false;
        }
        // The picker keeps the alpha it has; a drag changes only the colour.
        Color c(rgb[0], rgb[1], rgb[2], picker->color().a);
        // The picker is set before its listeners are called, since they are passed the colour read
        // back from it; the other way round they would get the old one. With an alpha of 0.5, "1 0
        // 0" sets (1, 0, 0, 0.5).
        picker->SetColor(c);
        picker->onColorChanged.Invoke(picker->color());
        return true;
    }});
}
