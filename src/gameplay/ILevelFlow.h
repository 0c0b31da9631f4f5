#pragma once
// What the player's side of the gameplay scene needs of the level flow on
// the object tagged "GameController". The level controller implements it, so
// gameplay/ does not include level/, which builds on gameplay/.
#include <string>

#include "content/LevelDefs.h"

class ILevelFlow {
public:
    virtual ~ILevelFlow() = default;

    // Whether level `level` has a record; when not, an error naming the
    // operation is logged.
    virtual bool HasLevel(int level, const char* operation) = 0;
    // What winning level `level` pays (0 when there is no such level).
    virtual int LevelReward(int level) const = 0;
    virtual LevelKind KindOf(int level) const = 0;
    // The level the cop or race mode starts with; 0 when none is configured.
    virtual int FirstLevelOfMode(bool cop) const = 0;
    virtual void ActivateLevel() = 0;
    // The clock of a timed level: held through the count-down, then running.
    virtual void HoldClock() = 0;
    virtual void StartClock() = 0;
    virtual void AddLevelTime(float seconds) = 0;
    // The running level is won or lost.
    virtual bool levelDecided() const = 0;

    // The running level's figures for its outcome dialog.
    virtual int coinsAtStart() const = 0;
    virtual bool timerEnabled() const = 0;
    virtual float levelTime() const = 0;  // seconds left of a timed level
    virtual float RunSeconds() const = 0;
    // What the won run did to the level's records: the medal its time
    // earns (0 none .. 3 gold) and whether it beat a record there was.
    virtual int runMedal() const = 0;
    virtual bool runSetRecord() const = 0;
    virtual int runGoldGems() const = 0;  // gems its first gold paid

    // "mm:ss" for a number of whole seconds (negative shows as 00:00).
    static std::string FormatTime(int totalSeconds);
};
