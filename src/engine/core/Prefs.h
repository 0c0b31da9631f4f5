#pragma once
// Integer preferences kept in "prefs.json" in the data folder. Every change
// is written at once (durably); a damaged file is logged and read as empty.
#include <string>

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
};
