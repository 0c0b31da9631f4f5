/*
 * Drives levels in the live engine and turns each outcome into a LevelRun whose fault text is
 * empty when the level passes. Career levels each load the gameplay scene afresh, while the cop
 * and race levels share one scene per mode and follow one another along their `Next` links. Both
 * ways start a level with generated script text, wait until Live reports it running, then let the
 * driver's DriveOut measure the run and Judge look for a reason to fail it. The pointers in Live
 * belong to the loaded scene, so Find has to follow the script that loads it. Coins, gems, drift
 * and jumps are kept in globals that outlast a level, so each run stores differences from the
 * values at its start.
 */
#include "tools/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UI.h"
#include "gameplay/Autopilot.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/LookAtPlayer.h"
#include "level/Varn_GameController.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"

namespace {

// Seconds the mode dialogs, fades and count-downs may take before a level runs.
constexpr float kStartWait = 15;

// Unowned pointers into the active scene. Find must have returned true before the other methods
// are called, since they dereference `gc` or `gp` unchecked. Career makes a new Live for each
// scene it loads; Mode keeps one for its whole chain.
struct Live {
    Scene* scene = nullptr;
    Varn_GameController* gc = nullptr;
    GamePlayWork* gp = nullptr;
    // Both components must sit on the one object tagged GameController. A missing scene or object
    // leaves the pointers null and gives false instead of a crash.
    bool Find() {
        scene = SceneManager::GetActiveScene();
        GameObject* o = scene ? scene->FindWithTag("GameController") : nullptr;
        gc = o ? o->GetComponent<Varn_GameController>() : nullptr;
        gp = o ? o->GetComponent<GamePlayWork>() : nullptr;
        return gc && gp;
    }
    // The outcome is read from the result panels: a panel that is not set counts as not shown, so
    // neither Won nor Lost can then become true through it.
    bool Won() const { return gc->Game_Elements.LevelComplete && gc->Game_Elements.LevelComplete->activeSelf(); }
    bool Lost() const { return gc->Game_Elements.LevelFailed && gc->Game_Elements.LevelFailed->activeSelf(); }
    VehicleController* car() const { return gp->PlayerVehicle(); }
    // The level is running and the car is the player's to drive; a career
    // level offers to leave it then (free roam never does).
    bool Running(int level, bool career) const {
        VehicleController* v = car();
        if (career && !(gp->Leavebutton && gp->Leavebutton->activeInHierarchy())) return false;
        // In a mode the scene may still hold the level just won, so the level number has to match
        // as well. Requiring a time scale of exactly 1 keeps out moments when the game is stopped
        // or slowed behind a dialog.
        return v && v->ControlsEnabled && gc->currentLevel == level && Time::timeScale == 1.0f && !Won() && !Lost();
    }
};

// Measures on the ground plane: heights are dropped, so a car on a ramp or bridge is as near as
// one below it. Clamping t makes points past an end measure to that end. For a = (0,0,0), b =
// (10,0,0) and p = (13,5,4), t is 1.3 cut to 1, and the offset (3,0,4) gives 5.
float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    p.y = a.y = b.y = 0;
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Two points in the same place would divide by zero; t = 0 then gives the plain distance to
    // `a`.
    float t = len2 > 1e-6f ? Mathf::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Where the level is played: its route from the spawn through the gates,
// and the drift arena if it has one.
struct RouteShape {
    std::vector<Vector3> line;
    bool arena = false;
    Vector3 arenaAt{0};
    float arenaRadius = 0;
    // With fewer than two points and no arena the result is the largest float, so no drift can
    // count as on the route.
    float Distance(const Vector3& p) const {
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, DistanceToSegment(p, line[i], line[i + 1]));
        if (arena) {
            Vector3 d = p - arenaAt;
            d.y = 0;
            // Anywhere inside the arena is distance 0, and outside it the distance is to the edge.
            // With a radius of 20 m, a car 50 m from the centre is 30 m away, which still counts
            // under the default routeWidth of 30.
            best = std::min(best, std::max(0.0f, glm::length(d) - arenaRadius));
        }
        return best;
    }
};

// Copies positions into the shape, so it stays as it was at the start of the drive whatever later
// happens to the gates. A missing spawn only drops the first stretch. Without a CheckPointScript
// at most the spawn is left, which makes no segment.
RouteShape ShapeOf(const Live& live, int level) {
    RouteShape s;
    if (GameObject* spawn = live.scene->FindPath("SpawnPoints/Spawn_" + std::to_string(level)))
        s.line.push_back(spawn->transform().position());
    if (auto* route = CheckPointScript::Instance) {
        for (auto* gate : route->checkpoints) s.line.push_back(gate->gameObject()->transform().position());
        if (auto* pilot = route->GetComponent<AutopilotRoute>(); pilot && pilot->hasDriftArena) {
            s.arena = true;
            s.arenaAt = pilot->driftArena;
            s.arenaRadius = pilot->driftRadius;
        }
    }
    return s;
}

// How much of its way to the finish line the opponent still had to go:
// its path from the start through its waypoints, the finish line and the
// car projected onto it.
float RaceMargin(const Live& live, int level) {
    GameObject* finish = live.scene->FindPath("**/FinishLine_" + std::to_string(level));
    GameObject* enemy = live.scene->FindPath("**/EnemyCar_" + std::to_string(level));
    auto* ai = enemy ? enemy->GetComponent<AiVehicleController>() : nullptr;
    // A negative margin means there is none, and Judge then skips its margin check.
    if (!finish || !ai || ai->waypoints.empty()) return -1;
    std::vector<Vector3> path;
    if (GameObject* spawn = live.scene->FindPath("SpawnPoints/Spawn_" + std::to_string(level)))
        path.push_back(spawn->transform().position());
    for (Transform* t : ai->waypoints) path.push_back(t->position());
    // Returns how far along the path, in metres from its start, the nearest point to `p` lies.
    // `walked` is the length of the segments already passed, to which the part covered in the best
    // segment is added.
    auto project = [&](const Vector3& p) {
        float best = std::numeric_limits<float>::max(), at = 0, walked = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            Vector3 a = path[i], b = path[i + 1], q = p;
            a.y = b.y = q.y = 0;
            Vector3 ab = b - a;
            float len = glm::length(ab);
            float t = len > 1e-3f ? Mathf::Clamp01(glm::dot(q - a, ab) / (len * len)) : 0.0f;
            float d = glm::length(q - (a + ab * t));
            // Strictly less, so where the path touches itself and two segments are equally near,
            // the earlier one is kept.
            if (d < best) {
                best = d;
                at = walked + t * len;
            }
            walked += len;
        }
        return at;
    };
    float line = project(finish->transform().position());
    float car = project(enemy->transform().position());
    return line > 1 ? std::max(0.0f, line - car) / line : -1.0f;
}

// Holds the script runner and the options shared by all runs of one validation. Script starts
// things, Until lets time pass, and DriveOut uses both.
class Driver {
public:
    // The runner is given frames per second and Until gives the engine seconds per frame: 1/60 s
    // becomes 60, so both step alike. frameTime must be above zero.
    Driver(Engine& engine, const LevelValidatorOptions& o)
        : m_engine(engine), m_o(o), m_runner(engine, 1.0f / o.frameTime, m_transcript) {}

    bool Script(const std::string& text, std::string& fault) {
        // Emptied first, so that a failure is explained from this script's output and not from an
        // earlier one's.
        m_transcript.str("");
        if (m_runner.RunText(text, "validate-levels") == 0) return true;
        // The last lines say what failed.
        std::string t = m_transcript.str(), last;
        std::istringstream lines(t);
        // Keeps the last line that starts with the script's name, passing over the closing "script
        // failed" line, which gives no cause.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("validate-levels:", 0) == 0 && line.find("script failed") == std::string::npos) last = line;
        // Cuts the first word, the script's name with whatever is attached to it:
        // "validate-levels:3: no object" becomes "no object". In a line without a space, find
        // gives npos and adding 1 wraps to 0, so the whole line is kept.
        fault = last.empty() ? "the script to start it failed" : last.substr(last.find(' ') + 1);
        return false;
    }
    bool Until(const std::function<bool()>& pred, float seconds) { return m_engine.RunUntil(pred, seconds, m_o.frameTime); }

    // Drives the running level to its outcome and fills in what was measured.
    void DriveOut(Live& live, LevelRun& run, const LevelDef& def) {
        std::string fault;
        // Starting values, read before the autopilot moves the car. The totals carry over from
        // earlier levels, so only the differences belong to this run.
        const int32_t coins0 = SaveData::Instance ? SaveData::Instance->Coins : 0;
        const int32_t gems0 = SaveData::Instance ? SaveData::Instance->Gems : 0;
        const GameManager& gm = GameManager::Instance();
        const float drift0 = gm.TotalDrift, jump0 = gm.TotalJump;
        if (!Script("autopilot route\n", fault)) {
            run.fault = fault;
            return;
        }
        const RouteShape shape = ShapeOf(live, def.Level);
        float lastDrift = gm.TotalDrift;
        // A timed level is watched for 5 s beyond its limit, so that the game's own verdict on the
        // clock can still appear: a limit of 90 s allows 95 s. An untimed level has no such end
        // and uses untimedLimit.
        const float allowed = run.limit > 0 ? run.limit + 5 : m_o.untimedLimit;
        Until(
            [&] {
                // Drift counted where the car is when it is paid.
                if (gm.TotalDrift > lastDrift) {
                    if (live.gp->player && shape.Distance(live.gp->player->transform().position()) <= m_o.routeWidth)
                        run.driftOnRoute += gm.TotalDrift - lastDrift;
                    // Moves on even when the car was off the route, so that this drift is not
                    // credited on a later frame. If the total goes from 100 to 112 m while the car
                    // is 40 m away, those 12 m never reach driftOnRoute.
                    lastDrift = gm.TotalDrift;
                }
                return live.Won() || live.Lost();
            },
            allowed);
        // Both panels showing counts as a loss.
        run.won = live.Won() && !live.Lost();
        run.taken = live.gc->RunSeconds();
        run.drift = gm.TotalDrift - drift0;
        run.jumps = gm.TotalJump - jump0;
        // A race is measured by the opponent's position even if it has a time limit too. Otherwise
        // a 120 s limit beaten in 90 s gives 30 / 120 = 0.25. Lost runs and untimed levels that
        // are not races keep the default of -1.
        if (run.won && IsRaceKind(def.Kind)) run.margin = RaceMargin(live, def.Level);
        else if (run.won && run.limit > 0) run.margin = std::max(0.0f, run.limit - run.taken) / run.limit;
        Script("autopilot off\n", fault);
        // The result panel counts the reward in; let it finish.
        if (live.Won() || live.Lost()) Until([] { return false; }, 3);
        if (SaveData::Instance) {
            // Taken after the wait above, so that the reward the panel counts in is part of the
            // difference.
            run.coins = SaveData::Instance->Coins - coins0;
            run.gems = SaveData::Instance->Gems - gems0;
        }
        Judge(live, run, def);
    }

    // Checks in a fixed order and stops at the first that fails: the win, drift on the route,
    // presence of medals, the gold time, then the margin. Only the report of a run that was not
    // won joins several pieces. If nothing fails, run.fault stays empty, which is what
    // LevelValidation::passed looks for.
    void Judge(const Live& live, LevelRun& run, const LevelDef& def) {
        char text[200];
        if (!run.won) {
            if (live.Lost()) {
                // The text object may be absent, and then the message has no reason part. Trailing
                // blanks are cut so that the pieces added below follow on directly.
                std::string reason = live.gc->Game_Elements.GameOverText ? live.gc->Game_Elements.GameOverText->text : "";
                while (!reason.empty() && reason.back() == ' ') reason.pop_back();
                std::snprintf(text, sizeof text, "lost after %.0f s%s%s", static_cast<double>(run.taken),
                              reason.empty() ? "" : ": ", reason.c_str());
            } else {
                std::snprintf(text, sizeof text, "not won after %.0f s of driving", static_cast<double>(run.taken));
            }
            run.fault = text;
            // Where it got to, for whoever mends the level.
            if (auto* route = CheckPointScript::Instance; route && live.gp->player) {
                const Vector3 p = live.gp->player->transform().position();
                // `current` counts from 0 and the message from 1, so index 0 is reported as gate
                // 1.
                std::snprintf(text, sizeof text, "; last seen at (%.0f, %.0f) making for gate %d of %d",
                              static_cast<double>(p.x), static_cast<double>(p.z), route->current + 1,
                              route->CheckpointCount());
                run.fault += text;
            }
            if (def.Kind == LevelKind::Drift && run.drift < run.driftNeeded) {
                std::snprintf(text, sizeof text, "; drifted %.0f of %.0f m", static_cast<double>(run.drift),
                              static_cast<double>(run.driftNeeded));
                run.fault += text;
            }
            return;
        }
        // The total alone is not enough: with 400 m needed, 500 m in all of which 300 m were near
        // the route still fails.
        if (def.Kind == LevelKind::Drift && run.driftOnRoute < run.driftNeeded) {
            std::snprintf(text, sizeof text, "only %.0f of the %.0f m drift was on the level's route (%.0f m in all)",
                          static_cast<double>(run.driftOnRoute), static_cast<double>(run.driftNeeded),
                          static_cast<double>(run.drift));
            run.fault = text;
            return;
        }
        if (IsCareerKind(def.Kind) && !def.medals) {
            run.fault = "it has no medal times (\"Medals\"; scripts/set-medals sets them from this run)";
            return;
        }
        // Gold must exceed the driven time by goldMargin. With the default 0.02 a run of 50 s
        // needs a gold of at least 51 s, so 50.5 s fails. This applies to any level with medals,
        // not just career ones.
        if (def.medals && run.gold < run.taken * (1 + m_o.goldMargin)) {
            std::snprintf(text, sizeof text, "its gold of %.0f s is out of the bot's reach: it took %.1f s (gold must leave %.0f %%)",
                          static_cast<double>(run.gold), static_cast<double>(run.taken),
                          static_cast<double>(m_o.goldMargin * 100));
            run.fault = text;
            return;
        }
        // Races and timed levels share the threshold; only the wording differs. A margin of 0.10
        // against the default 0.15 fails, and a negative one is not judged.
        if (run.margin >= 0 && run.margin < m_o.minMargin) {
            if (IsRaceKind(def.Kind))
                std::snprintf(text, sizeof text, "won by only %.0f %% of the race (needs %.0f %%)",
                              static_cast<double>(run.margin * 100), static_cast<double>(m_o.minMargin * 100));
            else
                std::snprintf(text, sizeof text, "won with only %.0f %% of its %s left (needs %.0f %%)",
                              static_cast<double>(run.margin * 100),
                              Varn_GameController::FormatTime(static_cast<int>(run.limit)).c_str(),
                              static_cast<double>(m_o.minMargin * 100));
            run.fault = text;
        }
    }

    // The car as the options fit it (its upgrades).
    void Fit(const Live& live) const {
        // Needs the scene loaded, because the upgrades go onto the vehicle in it. Mode therefore
        // calls this once for its whole chain, Career once per level.
        if (VehicleController* car = live.car()) car->SetUpgrades(m_o.upgrades);
    }

    // The mode flags come before `scene GamePlay`, so they are already set when the scene loads.
    // Both are written every time, false included, so that a flag set for an earlier run does not
    // carry over. Career passes false for both.
    std::string Prelude(bool cop, bool race) const {
        return std::string("set GameManager.TrafficMode false\n") + "set GameManager.CopMode " + (cop ? "true" : "false") +
               "\nset GameManager.RaceMode " + (race ? "true" : "false") + "\nset GameManager.CurrentPlayer 0\nscene GamePlay\n";
    }

private:
    Engine& m_engine;
    // A reference, so the options must outlive the Driver.
    const LevelValidatorOptions& m_o;
    // Declared before m_runner, which is handed this stream in the constructor: members are built
    // in the order of declaration.
    std::ostringstream m_transcript;
    ScriptRunner m_runner;
};

LevelRun RunOf(const LevelDef& l) {
    LevelRun run;
    run.level = l.Level;
    run.name = l.Name;
    run.kind = l.Kind;
    // One minute 30 becomes 90 s. Zero stands for no limit here, as it does for no drift and no
    // gold below, and the code that follows tests for `> 0`.
    run.limit = l.isTimeBased ? static_cast<float>(l.Minutes * 60 + l.Seconds) : 0.0f;
    run.driftNeeded = l.Kind == LevelKind::Drift ? l.levelDrift : 0.0f;
    run.gold = l.medals ? l.medals->gold : 0.0f;
    return run;
}

bool Wanted(const LevelValidatorOptions& o, int level) {
    return o.only.empty() || std::find(o.only.begin(), o.only.end(), level) != o.only.end();
}

// Every early return leaves run.won false and a fault that says which step failed, so a level that
// never started is still reported.
void Career(Driver& d, const LevelDef& l, LevelRun& run) {
    std::string fault;
    if (!l.zone) {
        run.fault = "it has no start zone on the map";
        return;
    }
    const std::string n = std::to_string(l.Level);
    // For level 7 this puts the player at LevelStart_7, gives the start screen 3 s to appear and
    // presses its button. The wait must come before the press, as the screen opens only after the
    // player has arrived.
    if (!d.Script(d.Prelude(false, false) + "teleport **/LevelStart_" + n +
                      "\nwait-until active **/LevelStartScreen within 3\npress **/LevelStartScreen/StartBtn\n",
                  fault)) {
        run.fault = fault;
        return;
    }
    Live live;
    if (!live.Find()) {
        run.fault = "the gameplay scene has no level controller";
        return;
    }
    d.Fit(live);
    if (!d.Until([&] { return live.Running(l.Level, true); }, kStartWait)) {
        run.fault = "the level did not start from its zone";
        return;
    }
    d.DriveOut(live, run, l);
}

// A mode's levels, from its first through `Next`: each is played after the
// one before it is won, as in the game.
void Mode(Driver& d, const LevelDefs& defs, int first, bool cop, const LevelValidatorOptions& o,
          std::vector<LevelRun>& out) {
    std::string fault;
    std::vector<const LevelDef*> chain;
    // The size test ends the walk if `Next` links form a ring: with 20 levels defined the chain
    // never exceeds 20 entries. A `Next` of 0 ends it normally.
    for (const LevelDef* l = defs.Find(first); l && chain.size() < defs.levels.size(); l = l->Next ? defs.Find(l->Next) : nullptr)
        chain.push_back(l);
    bool wanted = false;
    // One wanted level is enough to play the whole chain, because a level is reached by winning
    // those before it. The filter is applied again when results are stored.
    for (const LevelDef* l : chain) wanted = wanted || Wanted(o, l->Level);
    if (chain.empty() || !wanted) return;
    Live live;
    const bool started = d.Script(d.Prelude(cop, !cop), fault) && live.Find();
    if (started) d.Fit(live);
    std::string before;  // why the later levels of the mode were not reached
    if (!started) before = fault.empty() ? "the gameplay scene has no level controller" : fault;
    // The first level starts with the scene itself. Each later one is entered from the result
    // panel of the level before, once game time has stopped there, so the scene, `live` and the
    // fitted upgrades carry on.
    for (size_t i = 0; i < chain.size(); ++i) {
        const LevelDef& l = *chain[i];
        LevelRun run = RunOf(l);
        if (!before.empty()) {
            run.fault = before;
        } else if (i > 0 && !d.Script("wait-until Time.timeScale == 0 within 5\npress **/LevelComplete/NextLevel\n", fault)) {
            run.fault = fault;
        } else if (!d.Until([&] { return live.Running(l.Level, false); }, kStartWait)) {
            run.fault = "the level did not start in its mode";
        } else {
            d.DriveOut(live, run, l);
        }
        // Only the first reason is kept: if level 12 is lost, levels 13 and 14 both name 12. What
        // counts is the win, so a level that was won but failed a later check does not block the
        // next.
        if (!run.won && before.empty()) before = "not reached: level " + std::to_string(l.Level) + " before it was not won";
        if (Wanted(o, l.Level)) out.push_back(run);
    }
}

// Width counts bytes, and text already as wide is returned whole, not cut, so a long name pushes
// its row to the right. Pad("7", 6, true) gives five spaces and the 7.
std::string Pad(std::string s, size_t width, bool right = false) {
    if (s.size() >= width) return s;
    return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

}  // namespace

bool LevelValidation::passed() const {
    // A filter that matched no level proves nothing, so an empty result does not pass.
    if (runs.empty()) return false;
    for (const LevelRun& r : runs)
        if (!r.fault.empty()) return false;
    return true;
}

LevelValidation ValidateLevels(Engine& engine, const LevelValidatorOptions& options, std::ostream& log) {
    LevelValidation v;
    const LevelDefs& defs = LevelDefs::Instance();
    Driver d(engine, options);
    for (const LevelDef& l : defs.levels) {
        if (!IsCareerKind(l.Kind) || !Wanted(options, l.Level)) continue;
        LevelRun run = RunOf(l);
        Career(d, l, run);
        // Written and flushed after each career level, so a long validation shows progress. Levels
        // of the modes are logged together once both modes are done.
        log << "level " << l.Level << ": " << (run.fault.empty() ? "passes" : run.fault) << std::endl;
        v.runs.push_back(run);
    }
    // Index of the first mode result; the career results before it have already been logged.
    const size_t before = v.runs.size();
    // A first level of 0 means the mode has no levels and is skipped.
    if (int cop = defs.FirstCopLevel()) Mode(d, defs, cop, true, options, v.runs);
    if (int race = defs.FirstRaceLevel()) Mode(d, defs, race, false, options, v.runs);
    for (size_t i = before; i < v.runs.size(); ++i)
        log << "level " << v.runs[i].level << ": " << (v.runs[i].fault.empty() ? "passes" : v.runs[i].fault) << std::endl;
    // Leave no level half played in the scene.
    SceneManager::UnloadAll();
    return v;
}

void PrintValidation(const LevelValidation& v, std::ostream& out) {
    out << Pad("level", 6, true) << "  " << Pad("name", 18) << Pad("kind", 12) << Pad("limit", 7, true)
        << Pad("taken", 9, true) << Pad("gold", 7, true) << Pad("margin", 8, true) << "  " << Pad("drift / jumps", 24) << "result\n";
    char buf[64];
    for (const LevelRun& r : v.runs) {
        std::string limit = r.limit > 0 ? Varn_GameController::FormatTime(static_cast<int>(r.limit)) : "-";
        std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(r.taken));
        // Zero means the level was never driven, which a dash shows better than a time.
        std::string taken = r.taken > 0 ? buf : "-";
        std::snprintf(buf, sizeof buf, "%.0f %%", static_cast<double>(r.margin * 100));
        std::string margin = r.margin >= 0 ? buf : "-";
        std::string score = "-";
        if (r.kind == LevelKind::Drift) {
            std::snprintf(buf, sizeof buf, "drift %.0f/%.0f m", static_cast<double>(r.driftOnRoute),
                          static_cast<double>(r.driftNeeded));
            score = buf;
        } else if (r.kind == LevelKind::Stunt) {
            std::snprintf(buf, sizeof buf, "jumps %.0f m", static_cast<double>(r.jumps));
            score = buf;
        }
        // Gold is rounded up to whole seconds, so 51.2 s prints as 52 s. "FAILS (won)" marks a
        // level that was finished but turned down by a later check.
        out << Pad(std::to_string(r.level), 6, true) << "  " << Pad(r.name, 18) << Pad(LevelKindName(r.kind), 12)
            << Pad(limit, 7, true) << Pad(taken, 9, true)
            << Pad(r.gold > 0 ? Varn_GameController::FormatTime(static_cast<int>(std::ceil(r.gold))) : "-", 7, true)
            << Pad(margin, 8, true) << "  " << Pad(score, 24)
            << (r.fault.empty() ? "passes" : r.won ? "FAILS (won)" : "FAILS") << "\n";
    }
    for (const LevelRun& r : v.runs)
        if (!r.fault.empty()) out << "level " << r.level << " (" << r.name << "): " << r.fault << "\n";
    out << (v.passed() ? "every level passes\n" : "levels fail validation\n");
}

void PrintUpgradedMargins(const LevelValidation& stock, const LevelValidation& upgraded, std::ostream& out) {
    out << "each level with car 0 stock and with every upgrade at level " << UpgradeLevels::kTop << ":\n";
    char buf[200];
    std::snprintf(buf, sizeof buf, "%6s  %-18s %9s %8s %11s %8s  %s\n", "level", "name", "stock", "margin", "upgraded",
                  "margin", "upgraded result");
    out << buf;
    // `form` must take exactly one double. `has` is separate from the value because 0 can be a
    // real result, such as a margin of 0 %.
    auto fmt = [](float v, const char* form, bool has) {
        char b[32];
        if (!has) return std::string("-");
        std::snprintf(b, sizeof b, form, static_cast<double>(v));
        return std::string(b);
    };
    // The stock runs decide the rows: a level found only in the upgraded results is not printed,
    // and one found only in the stock results reads "not driven".
    for (const LevelRun& s : stock.runs) {
        const LevelRun* u = nullptr;
        for (const LevelRun& r : upgraded.runs)
            if (r.level == s.level) u = &r;
        // Times are shown only for won runs, since the time of a lost one says nothing about
        // speed. The temporary strings behind c_str() live until the snprintf call is over.
        std::snprintf(buf, sizeof buf, "%6d  %-18s %9s %8s %11s %8s  %s\n", s.level, s.name.c_str(),
                      fmt(s.taken, "%.1f s", s.won).c_str(), fmt(s.margin * 100, "%.0f %%", s.margin >= 0).c_str(),
                      fmt(u ? u->taken : 0, "%.1f s", u && u->won).c_str(),
                      fmt(u ? u->margin * 100 : 0, "%.0f %%", u && u->margin >= 0).c_str(),
                      !u ? "not driven" : u->won ? "won" : ("not won: " + u->fault).c_str());
        out << buf;
    }
}
