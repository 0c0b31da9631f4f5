#pragma once
// Integer preferences kept in "prefs.json" in the data folder. Every change
// is written at once (durably). A damaged file is logged, kept as
// "prefs.json.rejected-YYYYMMDD-HHMMSS.nSEQ" and read for what it still
// holds: one bad value costs only its key. A file that cannot be read at
// all (too big, a read error, a folder) is played with defaults and never
// written over until the player changes a setting, and then only once a
// copy of it is kept.
#include <map>
#include <string>
#include <vector>

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Forget what is in memory; the next access reads the file again.
    static void Reload();
    static std::string FilePath();

    // The file's text to values: a JSON object of 32-bit integers. What is
    // wrong is named in errors (the good entries are kept); false when the
    // text is no JSON object at all.
    static bool Parse(const std::string& text, std::map<std::string, int>& values, std::vector<std::string>& errors);
};
