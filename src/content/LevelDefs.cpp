/*
 * Turns the levels file into a LevelDefs and answers questions about it afterwards. Parse and Load
 * go through DefsFile to FromJson, which reads the file-wide settings and passes each entry of
 * "levels" to ReadLevel and its helpers. One JsonReader carries the shared error list: a helper
 * reports a problem and mostly reads on, so one run shows many mistakes, and JsonReader::Items
 * drops a level whose reading added an error. Links between levels are checked last, once the
 * whole list is in. Instance keeps one copy for the run.
 */
#include "content/LevelDefs.h"

#include <cmath>
#include <limits>
#include <memory>

#include "content/DefsFile.h"
#include "content/JsonReader.h"
#include "content/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "platform/vehicle/VehicleDesign.h"

namespace {

// Also bounds the free numbers of a prop, not just positions.
constexpr double kWorld = 100000.0;  // metres; anything further is a typo
constexpr double kSize = 10000.0;    // the largest zone, gate or finish line
// The position of a word is its LevelKind value: ReadLevel casts the index to the enum and
// LevelKindName goes the other way. Reordering one side alone would silently give levels another
// kind.
const std::vector<std::string> kKinds = {"Checkpoint", "Drift",      "Stunt",      "TimeTrial",
                                         "CopHunt",    "CopEscape", "RaceSprint", "RaceCircuit"};

// A faulty band or reward may still be stored here. That does no harm, because the error it left
// in the reader makes Items discard the whole level.
void ReadBand(JsonReader& r, const Json& b, const std::string& path, RewardBandDef& band) {
    if (!r.IsObject(b, path)) return;
    r.Int(b, path, "MinTime", band.MinTime, 0, 100);
    r.Int(b, path, "MaxTime", band.MaxTime, 0, 100);
    // Equal times are allowed, so a band may cover a single value such as 30 to 30.
    if (band.MinTime > band.MaxTime) r.Fail(path, "MinTime must not be above MaxTime");
    if (const Json* infos = r.Array(b, path, "RewardInfo"))
        for (size_t j = 0; j < infos->size(); ++j) {
            const std::string ip = JsonReader::Index(path + ".RewardInfo", j);
            if (!r.IsObject((*infos)[j], ip)) continue;
            RewardItemDef item;
            int type = 0;
            if (r.Choice((*infos)[j], ip, "RewardType", {"Coins", "Other"}, type)) item.coins = type == 0;
            r.Int32((*infos)[j], ip, "RewardAmount", item.amount, 0, std::numeric_limits<int32_t>::max());
            band.RewardInfo.push_back(item);
        }
}

// Appends the readable points of a required list to `out`. A list that is too short is reported
// but still read, so errors in its points show up in the same run. With `atLeast` 0 an empty list
// passes.
void ReadPoints(JsonReader& r, const Json& o, const std::string& path, const std::string& key,
                std::vector<Vector3>& out, size_t atLeast) {
    const Json* list = r.Array(o, path, key);
    if (!list) return;
    const std::string lp = JsonReader::Join(path, key);
    if (list->size() < atLeast) r.Fail(lp, "needs at least " + std::to_string(atLeast) + " points");
    for (size_t i = 0; i < list->size(); ++i) {
        Vector3 p;
        if (r.Vec3Value((*list)[i], JsonReader::Index(lp, i), p, -kWorld, kWorld)) out.push_back(p);
    }
}

}  // namespace

// The lower bounds above 0 refuse a ramp without length, width or height. Only yaw may be left
// out.
void ReadRampDef(JsonReader& r, const Json& o, const std::string& p, RampDef& ramp) {
    if (!r.IsObject(o, p)) return;
    r.Vec3(o, p, "at", ramp.at, -kWorld, kWorld);
    r.Float(o, p, "yaw", ramp.yaw, -360, 360, false);
    r.Float(o, p, "length", ramp.length, 0.1, 1000);
    r.Float(o, p, "width", ramp.width, 0.1, 1000);
    r.Float(o, p, "height", ramp.height, 0.01, 100);
}

void ReadPropDef(JsonReader& r, const Json& o, const std::string& p, PropDef& prop) {
    if (!r.IsObject(o, p)) return;
    r.String(o, p, "kind", prop.kind, true, true);
    r.String(o, p, "name", prop.name, false, true);
    r.Vec3(o, p, "at", prop.at, -kWorld, kWorld);
    r.Float(o, p, "yaw", prop.yaw, -360, 360, false);
    // Members other than the four above are kept by name for PropDef::Value and Has, so a new kind
    // of prop can take new numbers without a change here. The key is known to exist, so Float can
    // only object to its value.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() == "kind" || it.key() == "name" || it.key() == "at" || it.key() == "yaw") continue;
        float v = 0;
        if (r.Float(o, p, it.key(), v, -kWorld, kWorld)) prop.values.emplace_back(it.key(), v);
    }
}

// Scans the list from the front; `fallback` covers a number the file did not give. Use Has where
// an absent number must be told from one equal to the fallback.
float PropDef::Value(const std::string& key, float fallback) const {
    for (const auto& [k, v] : values)
        if (k == key) return v;
    return fallback;
}

bool PropDef::Has(const std::string& key) const {
    for (const auto& kv : values)
        if (kv.first == key) return true;
    return false;
}

namespace {

// Fills one computer car. Name, ratings, yaw, loop and the two speeds may be left out; the start
// and at least two waypoints may not.
void ReadEnemy(JsonReader& r, const Json& e, const std::string& p, AiCarDef& car) {
    if (!r.IsObject(e, p)) return;
    r.String(e, p, "name", car.name, false, true);
    r.Float(e, p, "speedRating", car.speedRating, 0, 100, false);
    r.Float(e, p, "handlingRating", car.handlingRating, 0, 100, false);
    r.Float(e, p, "accelerationRating", car.accelerationRating, 0, 100, false);
    r.Vec3(e, p, "start", car.start, -kWorld, kWorld);
    r.Float(e, p, "yaw", car.yaw, -360, 360, false);
    ReadPoints(r, e, p, "waypoints", car.waypoints, 2);
    r.Bool(e, p, "loop", car.loop, false);
    // The speeds go through `v` so that the car's own fields are assigned only when Float returns
    // true; otherwise they keep what AiCarDef gave them.
    float v = 0;
    if (r.Float(e, p, "cruiseSpeed", v, 0, 400, false)) car.cruiseSpeed = v;
    if (r.Float(e, p, "cornerSpeed", v, 0, 400, false)) car.cornerSpeed = v;
    // A throwaway design, built so the car's ratings meet the same Validate rules as any vehicle
    // design. A non-empty answer is the complaint, reported on the car as a whole.
    VehicleDesign design;
    design.name = car.name;
    design.speed = car.speedRating;
    design.handling = car.handlingRating;
    design.acceleration = car.accelerationRating;
    if (std::string bad = design.Validate(); !bad.empty()) r.Fail(p, bad);
}

void ReadAutopilot(JsonReader& r, const Json& a, const std::string& p, AutopilotDef& pilot) {
    if (!r.IsObject(a, p)) return;
    // Stays 0, which is "follow", when the file names no kind.
    int kind = 0;
    r.Choice(a, p, "kind", {"follow", "ram"}, kind, false);
    pilot.ram = kind == 1;
    // Ramming needs no path, so loop, cruiseSpeed and points are not looked at. A following pilot
    // must give at least two points.
    if (pilot.ram) {
        r.String(a, p, "tag", pilot.tag, false, true);
        return;
    }
    r.Bool(a, p, "loop", pilot.loop, false);
    r.Float(a, p, "cruiseSpeed", pilot.cruiseSpeed, 0, 400, false);
    ReadPoints(r, a, p, "points", pilot.points, 2);
}

// `position` is the entry's index in the file, not in the list of levels kept. If the second entry
// is dropped, the third (position 2) is still expected to say Level 3, so one bad level does not
// make the later ones fail.
void ReadLevel(JsonReader& r, const Json& l, const std::string& path, size_t position, LevelDef& level) {
    if (!r.IsObject(l, path)) return;
    const int expected = static_cast<int>(position) + 1;
    if (r.Int(l, path, "Level", level.Level, 1, 1000) && level.Level != expected)
        r.Fail(path + ".Level", "must be " + std::to_string(expected) + " (levels are listed in order from 1)");
    r.String(l, path, "Name", level.Name, true, true);
    int kind = 0;
    if (r.Choice(l, path, "Kind", kKinds, kind)) level.Kind = static_cast<LevelKind>(kind);
    if (const Json* objs = r.Array(l, path, "Objectives"))
        for (size_t i = 0; i < objs->size(); ++i) {
            const std::string op = JsonReader::Index(path + ".Objectives", i);
            std::string instruction;
            // An empty instruction is the controller's warning to give, not ours.
            if (r.IsObject((*objs)[i], op)) r.String((*objs)[i], op, "Instruction", instruction);
            // Added even when unreadable, so the instructions keep the numbering of the
            // objectives.
            level.Instructions.push_back(instruction);
        }
    r.Bool(l, path, "isTimeBased", level.isTimeBased);
    r.Int(l, path, "Minutes", level.Minutes, 0, 600);
    r.Int(l, path, "Seconds", level.Seconds, 0, 59);
    // Minutes and seconds count together: 1 and 0 give 60 and pass, 0 and 0 fail. An untimed level
    // may have both at 0.
    if (level.isTimeBased && level.Minutes * 60 + level.Seconds <= 0)
        r.Fail(path + ".Seconds", "a timed level needs a time limit above 0");
    r.Bool(l, path, "GiveReward", level.GiveReward);
    if (const Json* bands = r.Array(l, path, "RewardLevels"))
        for (size_t i = 0; i < bands->size(); ++i) {
            RewardBandDef band;
            ReadBand(r, (*bands)[i], JsonReader::Index(path + ".RewardLevels", i), band);
            level.RewardLevels.push_back(band);
        }
    if (const Json* spawn = r.Object(l, path, "Spawn")) {
        r.Vec3(*spawn, path + ".Spawn", "position", level.Spawn.position, -kWorld, kWorld);
        r.Vec3(*spawn, path + ".Spawn", "rotation", level.Spawn.rotation, -360, 360);
    }
    r.Int32(l, path, "Reward", level.Reward, 0, std::numeric_limits<int32_t>::max());
    r.Int(l, path, "Next", level.Next, 0, 1000, false);
    // 0 names no next level. Otherwise it must point ahead: level 5 may name 6 but not 5 or 4.
    // Whether the target exists is checked in FromJson, when the levels after this one have been
    // read.
    if (level.Next != 0 && level.Next <= level.Level)
        r.Fail(path + ".Next", "must be a later level than " + std::to_string(level.Level));

    // Content.
    if (const Json* z = r.Object(l, path, "zone", false)) {
        ZoneDef zone;
        r.Vec3(*z, path + ".zone", "offset", zone.offset, -kWorld, kWorld);
        r.Vec3(*z, path + ".zone", "size", zone.size, 0.1, kSize, false);
        level.zone = zone;
    }
    // Required for drift levels alone, though another kind may give it. `hasDrift` keeps a missing
    // distance from being reported a second time as one that is not above 0.
    const bool hasDrift = r.Float(l, path, "levelDrift", level.levelDrift, 0, 1e6, level.Kind == LevelKind::Drift);
    if (level.Kind == LevelKind::Drift && hasDrift && level.levelDrift <= 0)
        r.Fail(path + ".levelDrift", "a drift level needs a distance above 0");
    if (const Json* route = r.Array(l, path, "route", false)) {
        if (route->empty()) r.Fail(path + ".route", "a career level needs at least one gate");
        for (size_t k = 0; k < route->size(); ++k) {
            const std::string gp = JsonReader::Index(path + ".route", k);
            const Json& g = (*route)[k];
            GateDef gate;
            // A gate is either an object with "at" and an optional speed, or just its position as
            // [x, y, z].
            if (g.is_object()) {
                r.Vec3(g, gp, "at", gate.at, -kWorld, kWorld);
                r.Float(g, gp, "speed", gate.speed, 0, 400, false);
            } else {
                r.Vec3Value(g, gp, gate.at, -kWorld, kWorld);
            }
            // Stored even if its position was bad, so route.size() equals the number of gates in
            // the file and the gate numbers of the props below are checked against the right
            // range.
            level.route.push_back(gate);
        }
    }
    r.Vec3(l, path, "gateSize", level.gateSize, 0.1, kSize, false);
    if (const Json* m = r.Object(l, path, "Medals", false)) {
        const std::string mp = path + ".Medals";
        MedalsDef medals;
        r.Float(*m, mp, "gold", medals.gold, 1, 3600);
        r.Float(*m, mp, "silver", medals.silver, 1, 3600);
        r.Float(*m, mp, "bronze", medals.bronze, 1, 3600);
        r.Int32(*m, mp, "goldGems", medals.goldGems, 0, 1000, false);
        // Ties pass: 60, 60 and 90 is a valid set. MedalsDef::For relies on this order, as it
        // tests gold first and bronze last.
        if (!(medals.gold <= medals.silver && medals.silver <= medals.bronze))
            r.Fail(mp, "needs gold <= silver <= bronze (seconds a winning run may take)");
        level.medals = medals;
    }
    if (const Json* a = r.Object(l, path, "driftArena", false)) {
        DriftArenaDef arena;
        r.Vec3(*a, path + ".driftArena", "at", arena.at, -kWorld, kWorld);
        r.Float(*a, path + ".driftArena", "radius", arena.radius, 0.1, kSize);
        level.driftArena = arena;
    }
    if (const Json* t = r.Object(l, path, "tutorial", false)) {
        const std::string tp = path + ".tutorial";
        TutorialDef tutorial;
        if (const Json* msgs = r.Array(*t, tp, "messages")) {
            if (msgs->empty()) r.Fail(tp + ".messages", "needs at least one message");
            for (size_t i = 0; i < msgs->size(); ++i) {
                if (!(*msgs)[i].is_string())
                    r.Fail(JsonReader::Index(tp + ".messages", i), "must be a text");
                else
                    tutorial.messages.push_back((*msgs)[i].get<std::string>());
            }
        }
        // No minimum here, because the number of markers is tied to the number of messages just
        // below.
        ReadPoints(r, *t, tp, "markers", tutorial.markers, 0);
        r.Float(*t, tp, "markerWidth", tutorial.markerWidth, 1, 100, false);
        if (tutorial.markers.size() != tutorial.messages.size()) r.Fail(tp + ".markers", "needs one marker per message");
        level.tutorial = tutorial;
    }
    if (const Json* ramps = r.Array(l, path, "ramps", false))
        for (size_t i = 0; i < ramps->size(); ++i) {
            RampDef ramp;
            ReadRampDef(r, (*ramps)[i], JsonReader::Index(path + ".ramps", i), ramp);
            level.ramps.push_back(ramp);
        }
    if (const Json* e = r.Member(l, path, "enemy", false)) {
        AiCarDef car;
        ReadEnemy(r, *e, path + ".enemy", car);
        // Set even after errors in the car, so the checks at the end do not also claim that the
        // enemy is missing.
        level.enemy = car;
    }
    if (const Json* f = r.Object(l, path, "finish", false)) {
        FinishDef finish;
        r.Vec3(*f, path + ".finish", "at", finish.at, -kWorld, kWorld);
        r.Float(*f, path + ".finish", "yaw", finish.yaw, -360, 360, false);
        r.Vec3(*f, path + ".finish", "size", finish.size, 0.1, kSize, false);
        level.finish = finish;
    }
    if (const Json* a = r.Member(l, path, "autopilot", false)) {
        AutopilotDef pilot;
        ReadAutopilot(r, *a, path + ".autopilot", pilot);
        level.autopilot = pilot;
    }
    int police = 0;
    if (r.Choice(l, path, "police", {"none", "player", "enemy"}, police, false)) level.police = static_cast<PoliceCar>(police);

    // Must come after the route, whose length limits the gate numbers.
    if (const Json* props = r.Array(l, path, "props", false))
        for (size_t i = 0; i < props->size(); ++i) {
            const std::string pp = JsonReader::Index(path + ".props", i);
            PropDef prop;
            ReadPropDef(r, (*props)[i], pp, prop);
            if (prop.Has("gate")) {
                const float k = prop.Value("gate", 0);
                // Gates count from 1 and must be whole: with four gates 1 and 4 pass, while 0, 2.5
                // and 5 fail. On a level without a route no number passes.
                if (k != std::floor(k) || k < 1 || k > static_cast<float>(level.route.size()))
                    r.Fail(pp + ".gate", "must be the number of a gate of the route (1 to " +
                                             std::to_string(level.route.size()) + ")");
                const float along = prop.Value("along", 0.5f);
                if (along < 0 || along > 1) r.Fail(pp + ".along", "must be 0 to 1");
            }
            level.props.push_back(prop);
        }

    // What each kind needs to be playable at all.
    if (IsCareerKind(level.Kind)) {
        if (!level.zone) r.Fail(path + ".zone", "a career level needs a start zone");
        // Asks the JSON rather than level.route, since an empty route was already reported above.
        if (!l.contains("route")) r.Fail(path + ".route", "a career level needs a checkpoint route");
    } else {
        if (!level.enemy) r.Fail(path + ".enemy", std::string("a ") + LevelKindName(level.Kind) + " level needs an enemy car");
        if (IsRaceKind(level.Kind) && !level.finish) r.Fail(path + ".finish", "a race level needs a finish line");
    }
    if (level.police == PoliceCar::Enemy && !level.enemy) r.Fail(path + ".police", "\"enemy\" needs the level's enemy car");
}

LevelDefs FromJson(const Json& doc, const std::string& fileName, std::vector<std::string> errors) {
    LevelDefs c;
    c.errors = std::move(errors);
    JsonReader r(fileName, c.errors);
    r.String(doc, "", "PreviousScene", c.PreviousScene, false, true);
    r.String(doc, "", "StoreURL", c.StoreURL, false);
    // An empty address is allowed. The prefix test is case-sensitive, and a refused address is
    // cleared while the rest of the file still loads.
    if (!c.StoreURL.empty() && c.StoreURL.rfind("https://", 0) != 0 && c.StoreURL.rfind("http://", 0) != 0) {
        r.Fail("StoreURL", "must be an http or https address");
        c.StoreURL.clear();
    }
    r.Bool(doc, "", "ReasonBased", c.ReasonBased, false);
    r.Float(doc, "", "GameWinDelay", c.GameWinDelay, 0, 60, false);
    r.Float(doc, "", "GameLooseDelay", c.GameLooseDelay, 0, 60, false);
    r.Int(doc, "", "TimeWarning", c.TimeWarning, 0, 3600, false);
    if (const Json* pace = r.Object(doc, "", "LevelStart", false)) {
        r.Float(*pace, "LevelStart", "FadeOut", c.LevelStart.FadeOut, 0, 5, false);
        r.Float(*pace, "LevelStart", "FadeIn", c.LevelStart.FadeIn, 0, 5, false);
        r.Float(*pace, "LevelStart", "CountDown", c.LevelStart.CountDown, 0, 10, false);
    }
    if (const Json* states = r.Array(doc, "", "States")) {
        r.Items(*states, "States", c.States, [&](const Json& s, const std::string& sp, GameOverDef& g, size_t) {
            if (!r.IsObject(s, sp)) return;
            r.String(s, sp, "Icon", g.Icon);
            r.String(s, sp, "Reason", g.Reason, true, true);
        });
        // Also reached when the list had entries but each of them was dropped as faulty.
        if (c.States.empty()) r.Fail("States", "needs at least reason 0 (every loss the game reports uses it)");
    }
    if (const Json* texts = r.Object(doc, "", "Texts", false))
        for (auto it = texts->begin(); it != texts->end(); ++it) {
            if (!it->is_string())
                r.Fail("Texts." + it.key(), "must be a text");
            else
                c.Texts[it.key()] = it->get<std::string>();
        }
    r.String(doc, "", "CopSecondDialogSprite", c.CopSecondDialogSprite, false);
    if (const Json* levels = r.Array(doc, "", "levels")) {
        // Counts every entry in the file, including those Items leaves out, so it can be larger
        // than levels.size().
        c.slots = static_cast<int>(levels->size());
        r.Items(*levels, "levels", c.levels, [&](const Json& l, const std::string& p, LevelDef& level, size_t i) {
            ReadLevel(r, l, p, i, level);
        });
        // Runs over the levels that were kept, so a link to a dropped level is reported too. These
        // errors come after Items has finished, so the level with the bad link stays in the list.
        // Level - 1 is its index in the file, as ReadLevel enforced.
        for (const LevelDef& l : c.levels)
            if (l.Next != 0 && !c.Find(l.Next))
                r.Fail("levels[" + std::to_string(l.Level - 1) + "].Next", "level " + std::to_string(l.Next) + " is not defined");
    }
    return c;
}

}  // namespace

// Returns 3 for gold down to 0 for none, with each limit included. With limits 60, 75 and 90, a
// run of 75 seconds earns 2 and one of 90.5 earns 0. A time of 0 or less earns nothing.
int MedalsDef::For(float seconds) const {
    if (seconds <= 0) return 0;
    if (seconds <= gold) return 3;
    if (seconds <= silver) return 2;
    return seconds <= bronze ? 1 : 0;
}

// The reverse of For: the longest time that still earns the medal. Numbers above 3 count as gold,
// and those below 1 give 0.
float MedalsDef::Threshold(int medal) const { return medal >= 3 ? gold : medal == 2 ? silver : medal == 1 ? bronze : 0; }

// The pointer leads into kKinds, so the caller must not free it.
const char* LevelKindName(LevelKind kind) { return kKinds[static_cast<size_t>(kind)].c_str(); }

// A key absent from the file's Texts gives an empty string without asking Strings. A known one is
// looked up as "dialog." plus the key, with the file's text passed along.
std::string LevelDefs::Text(const std::string& key) const {
    auto it = Texts.find(key);
    return it == Texts.end() ? std::string() : Strings::Or("dialog." + key, it->second);
}

// Searches by number because a dropped level leaves a gap: without level 2, levels[1] holds level
// 3. The pointer is into `levels` and lasts only as long as that list is unchanged; nullptr means
// no such level was kept.
const LevelDef* LevelDefs::Find(int level) const {
    for (const LevelDef& l : levels)
        if (l.Level == level) return &l;
    return nullptr;
}

// The list keeps the file's ascending order, so the first match is the lowest number. 0 means
// there is none, which no level can have.
int LevelDefs::FirstCopLevel() const {
    for (const LevelDef& l : levels)
        if (IsCopKind(l.Kind)) return l.Level;
    return 0;
}

int LevelDefs::FirstRaceLevel() const {
    for (const LevelDef& l : levels)
        if (IsRaceKind(l.Kind)) return l.Level;
    return 0;
}

LevelDefs LevelDefs::Parse(const std::string& json, const std::string& fileName) {
    return DefsFile::Parse<LevelDefs>(json, fileName, FromJson);
}

LevelDefs LevelDefs::Load(const std::string& path) { return DefsFile::Load<LevelDefs>(path, FromJson); }

// The first call reads the file and logs its errors; later calls return the same object.
const LevelDefs& LevelDefs::Instance() { return DefsFile::RunWide<LevelDefs>::Get("levels.json"); }

// Replaces the shared copy, so references from Instance and pointers from its Find are dead
// afterwards. An empty path reads the normal asset again.
void LevelDefs::ReloadForTesting(const std::string& path) { DefsFile::RunWide<LevelDefs>::Reload(path, "levels.json"); }
