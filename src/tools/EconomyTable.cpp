#include "tools/EconomyTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "content/MapDef.h"

namespace {

// How the player is assumed to play; figures of play, not of the content.
constexpr double kTravelKmh = 60;       // average between places on the island
constexpr double kDetour = 1.3;         // roads are longer than the straight line
constexpr double kLevelSetupS = 12;     // start screen, fade, count-down, result dialog
constexpr double kModeSetupS = 30;      // through the garage into a mode, its intro dialog
constexpr double kTrapCollectS = 5;     // the speed trap's reward screen
constexpr double kVideoS = 30;          // one rewarded video
constexpr int kUpgrades = 6;            // engine, turbo, tires, transmission, suspension, nitro
constexpr int kTopLevel = 10;
constexpr double kFirstCarTarget = 15;       // minutes
constexpr double kLastCarTarget = 60 * 60;   // minutes: hours, not years
constexpr double kGiveUp = 60.0 * 24 * 365 * 5;  // minutes of play at which the simulation stops

double TravelMinutes(const Vector3& a, const Vector3& b) {
    Vector3 d = b - a;
    d.y = 0;
    return glm::length(d) * kDetour / (kTravelKmh / 3.6) / 60.0;
}

// One thing the player does in a round: minutes it takes and what it pays.
struct Activity {
    double minutes = 0;
    int64_t coins = 0;
    int gems = 0;
};

Vector3 FrameAt(const LevelDef& l, const Vector3& local) {
    Vector3 origin = l.Spawn.position;
    origin.y = 0;
    return origin + Mathf::Euler(Vector3(0, l.Spawn.rotation.y, 0)) * local;
}

// Where the player is when a level is over: its last gate or finish line.
Vector3 EndOf(const LevelDef& l) {
    if (!l.route.empty()) return FrameAt(l, l.route.back().at);
    if (l.finish) return FrameAt(l, l.finish->at);
    return FrameAt(l, Vector3(0));
}

// A tour from `from` through the points, nearest first, and back.
double TourMinutes(Vector3 from, std::vector<Vector3> points) {
    const Vector3 home = from;
    double minutes = 0;
    while (!points.empty()) {
        auto next = std::min_element(points.begin(), points.end(), [&](const Vector3& a, const Vector3& b) {
            return glm::length(a - from) < glm::length(b - from);
        });
        minutes += TravelMinutes(from, *next);
        from = *next;
        points.erase(next);
    }
    return minutes + TravelMinutes(from, home);
}

int64_t FullUpgrade(int32_t base) {
    int64_t total = 0;
    for (int level = 0; level < kTopLevel; ++level) total += static_cast<int64_t>(base) << level;
    return total * kUpgrades;
}

std::string Thousands(int64_t v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
    return v < 0 ? "-" + s : s;
}

std::string Duration(double minutes) {
    char buf[48];
    if (minutes >= kGiveUp) return "never";
    if (minutes < 90) std::snprintf(buf, sizeof buf, "%.0f min", minutes);
    else if (minutes < 60 * 100) std::snprintf(buf, sizeof buf, "%.1f h", minutes / 60);
    else if (minutes < 60 * 24 * 365) std::snprintf(buf, sizeof buf, "%.0f days", minutes / 60 / 24);
    else std::snprintf(buf, sizeof buf, "%.1f years", minutes / 60 / 24 / 365);
    return buf;
}

std::string Pad(std::string s, size_t width, bool right = false) {
    if (s.size() >= width) return s;
    return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// The player's wallet over time: rounds of the island, one activity after
// another; purchases in catalogue order as soon as they are affordable.
class Player {
public:
    explicit Player(const std::vector<Activity>& round) : m_round(round) {}
    double minutes = 0;
    int64_t coins = 0;
    int64_t gems = 0;
    // Plays on until coins >= c or gems >= g (a zero price is no route);
    // false when that never comes.
    bool PlayUntil(int64_t c, int64_t g) {
        auto enough = [&] { return (c > 0 && coins >= c) || (g > 0 && gems >= g); };
        while (!enough()) {
            if (m_round.empty() || minutes >= kGiveUp) return false;
            const Activity& a = m_round[m_next];
            m_next = (m_next + 1) % m_round.size();
            minutes += a.minutes;
            coins += a.coins;
            gems += a.gems;
        }
        return true;
    }

private:
    const std::vector<Activity>& m_round;
    size_t m_next = 0;
};

// Unlocks the car by the first route that completes; its route's name.
std::string Unlock(Player& p, const EconomyCar& car) {
    if (car.owned) return "owned";
    if (car.unlockVideos > 0) {
        p.minutes += car.unlockVideos * kVideoS / 60;
        return "videos";
    }
    if (!p.PlayUntil(car.unlockCoins, car.unlockGems)) {
        p.minutes = kGiveUp;
        return "never";
    }
    if (car.unlockCoins > 0 && p.coins >= car.unlockCoins) {
        p.coins -= car.unlockCoins;
        return "coins";
    }
    p.gems -= car.unlockGems;
    return "gems";
}

}  // namespace

Economy BuildEconomy(const CarCatalog& catalog, const LevelDefs& levels, const MapDef& map,
                     const std::vector<LevelRun>& runs) {
    Economy e;
    std::vector<Activity> round;
    const LevelDef* previous = nullptr;
    for (const LevelRun& r : runs) {
        const LevelDef* l = levels.Find(r.level);
        if (!l || !r.won) continue;
        Activity a;
        a.coins = r.coins;
        a.gems = r.gems;
        // A first gold pays once: out of the round that repeats.
        if (l->medals && l->medals->goldGems > 0 && r.taken <= l->medals->gold) {
            const int once = std::min(a.gems, static_cast<int>(l->medals->goldGems));
            a.gems -= once;
            e.medalGems += once;
        }
        a.minutes = r.taken / 60.0;
        if (IsCareerKind(l->Kind) && l->zone) {
            const Vector3 zone = FrameAt(*l, l->zone->offset);
            a.minutes += kLevelSetupS / 60 + (previous ? TravelMinutes(EndOf(*previous), zone) : 0.0);
            previous = l;
        } else {
            a.minutes += kModeSetupS / 60;
        }
        e.careerMinutes += a.minutes;
        e.careerCoins += a.coins;
        round.push_back(a);
    }
    // The gem pickups (one gem each, back with every visit of the map) and
    // the speed traps, fetched on a tour from where the career ends.
    std::vector<Vector3> stops;
    Activity tour;
    int traps = 0;
    for (const PropDef& p : map.props) {
        if (p.kind == "Gem") {
            stops.push_back(p.at);
            tour.gems += 1;
        } else if (p.kind == "SpeedTrap") {
            stops.push_back(p.at);
            tour.coins += static_cast<int64_t>(p.Value("reward", 0));
            tour.minutes += kTrapCollectS / 60;
            ++traps;
        }
    }
    if (!stops.empty()) {
        tour.minutes += TourMinutes(previous ? EndOf(*previous) : stops.front(), stops);
        round.push_back(tour);
    }
    for (const Activity& a : round) {
        e.roundMinutes += a.minutes;
        e.roundCoins += a.coins;
        e.roundGems += a.gems;
    }

    for (const CarDef& c : catalog.cars) {
        EconomyCar car;
        car.index = c.index;
        car.name = c.name;
        car.owned = c.unlock.owned;
        car.unlockCoins = c.unlock.coins;
        car.unlockGems = c.unlock.gems;
        car.unlockVideos = c.unlock.videos;
        car.upgradeCoins = FullUpgrade(c.upgradeBasePrice);
        e.cars.push_back(car);
    }
    // Unlocks only, in catalogue order; then each car also fully upgraded
    // before the next is bought.
    Player unlocks(round), full(round);
    unlocks.gems = full.gems = e.medalGems;
    for (EconomyCar& car : e.cars) {
        car.unlockedBy = Unlock(unlocks, car);
        car.unlockMinutes = unlocks.minutes;
        Unlock(full, car);
        if (full.minutes < kGiveUp && full.PlayUntil(car.upgradeCoins, 0)) full.coins -= car.upgradeCoins;
        else full.minutes = kGiveUp;
        car.fullMinutes = full.minutes;
    }

    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "a round of the island: the %zu levels won above, once each, and a tour of %zu gem pickups and "
                  "%d speed traps", round.size() - (stops.empty() ? 0 : 1), stops.size() - static_cast<size_t>(traps), traps);
    e.notes.push_back(buf);
    e.notes.push_back("time: each level as the validator drove it, plus " + std::to_string(static_cast<int>(kLevelSetupS)) +
                      " s at its start screen and the drive to its zone at " + std::to_string(static_cast<int>(kTravelKmh)) +
                      " km/h; a mode level " + std::to_string(static_cast<int>(kModeSetupS)) + " s through the garage");
    e.notes.push_back("videos: " + std::to_string(static_cast<int>(kVideoS)) +
                      " s each, watched only where a car is unlocked by them; gems are kept for the cars sold for gems");
    e.notes.push_back("cars are bought in catalogue order, each by the first of its ways that is paid for");
    if (e.medalGems > 0)
        e.notes.push_back("gold medals: " + std::to_string(e.medalGems) +
                          " gems once (the golds the runs above won), counted from the start, not in each round");

    const EconomyCar* first = nullptr;
    for (const EconomyCar& c : e.cars)
        if (!c.owned) {
            first = &c;
            break;
        }
    const EconomyCar* last = e.cars.empty() ? nullptr : &e.cars.back();
    if (first && last) {
        const bool firstOk = first->unlockMinutes <= kFirstCarTarget * 1.2;
        const bool lastOk = last->fullMinutes <= kLastCarTarget;
        e.sensible = firstOk && lastOk;
        e.verdict = std::string(e.sensible ? "sensible" : "not sensible") + ": the first new car (" + first->name +
                    ") after " + Duration(first->unlockMinutes) + " (target about " +
                    Duration(kFirstCarTarget) + "), the last (" + last->name + ") fully upgraded after " +
                    Duration(last->fullMinutes) + " (target within " + Duration(kLastCarTarget) + ")";
    } else {
        e.verdict = "no cars to buy";
    }
    return e;
}

void PrintEconomy(const Economy& e, std::ostream& out) {
    char buf[240];
    std::snprintf(buf, sizeof buf, "career (every level once): %s, %s coins\n", Duration(e.careerMinutes).c_str(),
                  Thousands(e.careerCoins).c_str());
    out << buf;
    const double perMin = e.roundMinutes > 0 ? static_cast<double>(e.roundCoins) / e.roundMinutes : 0;
    std::snprintf(buf, sizeof buf, "a round of the island: %s, %s coins and %d gems (%.0f coins and %.2f gems a minute)\n",
                  Duration(e.roundMinutes).c_str(), Thousands(e.roundCoins).c_str(), e.roundGems, perMin,
                  e.roundMinutes > 0 ? e.roundGems / e.roundMinutes : 0.0);
    out << buf;
    out << Pad("car", 4, true) << "  " << Pad("name", 9) << Pad("unlock", 26) << Pad("upgrades", 13, true) << "  "
        << Pad("unlocked by", 12) << Pad("unlocked after", 16, true) << Pad("and upgraded", 14, true) << "\n";
    for (const EconomyCar& c : e.cars) {
        std::string unlock;
        if (c.owned) unlock = "owned";
        auto add = [&](const std::string& s) { unlock += (unlock.empty() ? "" : " or ") + s; };
        if (!c.owned && c.unlockCoins > 0) add(Thousands(c.unlockCoins) + " coins");
        if (!c.owned && c.unlockGems > 0) add(std::to_string(c.unlockGems) + " gems");
        if (!c.owned && c.unlockVideos > 0) add(std::to_string(c.unlockVideos) + " videos");
        out << Pad(std::to_string(c.index), 4, true) << "  " << Pad(c.name, 9) << Pad(unlock, 26)
            << Pad(Thousands(c.upgradeCoins), 13, true) << "  " << Pad(c.unlockedBy, 12)
            << Pad(Duration(c.unlockMinutes), 16, true) << Pad(Duration(c.fullMinutes), 14, true) << "\n";
    }
    for (const std::string& n : e.notes) out << "  " << n << "\n";
    out << e.verdict << "\n";
}
