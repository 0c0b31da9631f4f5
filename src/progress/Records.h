#pragma once
// The player's records, kept in "Records.json" beside the progress file:
// per level the best time of a win, the most drift and the most jumping of
// a winning run, the car the best time was set with and its date, and
// whether the level's gold gems were paid. Written as the progress file is
// (durable temp-and-rename, a SHA-256 digest, "Records.json.bak" of the last
// good file, a damaged file kept aside under a ".rejected-..." name) but on
// its own: nothing here reads or writes SavedGame.json, so a damaged or
// missing records file costs the records and never the progress.
//
//   main        backup   plays    does
//   missing     good     backup   restores main from the backup
//   missing     other    none     nothing until the first record
//   good        any      main     backup := main (only if bytes differ)
//   damaged     good     backup   keeps main aside, restores
//   damaged     other    none     keeps main aside (and a damaged backup)
//   unreadable  any      none     leaves it as it is; no records saved
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LevelRecord {
    int level = 0;
    float bestTime = 0;   // s from the car's release to the win; 0: none yet
    float bestDrift = 0;  // m drifted in a winning run
    float bestJump = 0;   // m jumped in a winning run
    int car = 0;          // catalogue index of the car of the best time
    std::string date;     // "YYYY-MM-DD" (UTC) of the best time
    bool goldPaid = false;
};

class Records {
public:
    static constexpr const char* kFileName = "Records.json";
    static constexpr int kVersion = 1;
    static constexpr int kRejectedKept = 5;

    static Records& Instance();
    static std::string GetPath();

    // Reads the data folder's file as the table above says; once a process
    // unless forced.
    void Load(bool force = false);
    bool loaded() const { return m_loaded; }
    // Writes the records durably; false (logged) when they did not reach the disk.
    bool Save();

    const LevelRecord* Find(int level) const;
    const std::vector<LevelRecord>& all() const { return m_levels; }

    // What one win changed.
    struct Outcome {
        bool first = false;     // the level had no record
        bool fasterTime = false;
        bool moreDrift = false;
        bool moreJump = false;
        bool newRecord() const { return !first && (fasterTime || moreDrift || moreJump); }
        bool improved() const { return first || fasterTime || moreDrift || moreJump; }
    };
    // A won run of `level`: keeps what beats the record and saves when
    // anything changed.
    Outcome Submit(int level, float seconds, float drift, float jump, int car);
    // Marks the level's gold gems paid and saves; false if they were already.
    bool MarkGoldPaid(int level);

    // The file's text for a set of records, and the reading of it: false with
    // why for anything not a well-formed, verified file of ours.
    static std::string Write(const std::vector<LevelRecord>& levels);
    static bool Read(std::string_view text, std::vector<LevelRecord>& out, std::string& why);

    // "0:41" (whole seconds, rounded up so a threshold is never shown
    // faster than it is) or "0:41.27".
    static std::string Clock(float seconds, bool hundredths);
    static std::string Today();

    void ResetForTesting();

private:
    LevelRecord& At(int level);
    std::vector<LevelRecord> m_levels;  // by level number
    bool m_loaded = false;
    std::string m_path;  // the file loaded
    bool m_protected = false;  // something unreadable sits at the name: never written over
};
