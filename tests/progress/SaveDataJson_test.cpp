#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"

namespace {
std::string ChamberText(float v) {
    SaveData s;
    s.CarData.resize(1);
    s.CarData[0].ChamberVal = v;
    std::string text = SaveDataJson::Write(s, "");
    const std::string key = "\"ChamberVal\": ";
    size_t at = text.find(key) + key.size();
    return text.substr(at, text.find(',', at) - at);
}
std::string Shortest(float v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
}  // namespace

TEST(SaveDataJson, FloatsAreWrittenInTheirShortestForm) {
    // Whole numbers take a faster path; it must give the same text.
    for (float v : {0.0f, 1.0f, -1.0f, 7.0f, 10000.0f, 12345.0f, 50000.0f, 99999.0f, -99999.0f, 100000.0f,
                    1234567.0f, 16777216.0f, 0.1f, 0.7315f, -2.35f, 1e-7f, 3.0e38f})
        EXPECT_EQ(ChamberText(v), Shortest(v)) << v;
    EXPECT_EQ(ChamberText(-0.0f), "0");
    EXPECT_EQ(ChamberText(0.1f), "0.1");
}

TEST(SaveDataJson, LayoutIsPrettyAndStable) {
    SaveData s;
    s.CarData.resize(1);
    s.CarData[0].Hood = Color(0.5f, 0.25f, 1.0f, 0.0f);
    std::string text = SaveDataJson::Write(s, "ab\"c");
    const std::string head = "{\n  \"Level\": 1,\n  \"Coins\": 0,\n  \"Gems\": 0,\n  \"CarsLock\": [\n    true,\n    false,\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("  \"hashOfSaveData\": \"ab\\\"c\",\n"), std::string::npos);
    EXPECT_NE(text.find("      \"Hood\": {\n        \"r\": 0.5,\n        \"g\": 0.25,\n        \"b\": 1,\n        \"a\": 0\n"
                        "      },\n"),
              std::string::npos);
    EXPECT_NE(text.find("      \"BestDrift\": 0\n    }\n  ]\n}\n"), std::string::npos);
    size_t pos = 0;
    std::string empty = SaveDataJson::Write(s, "", &pos);
    EXPECT_EQ(empty.substr(pos - 1, 2), "\"\"");
    // The escaped digest round-trips through the reader.
    SaveData back;
    ASSERT_TRUE(SaveDataJson::Read(text, back, nullptr));
    EXPECT_EQ(back.hashOfSaveData, "ab\"c");
    EXPECT_EQ(back.CarData, s.CarData);
}

TEST(SaveDataJson, ReaderNamesWhatIsWrong) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"{\"Coins\": 4294967296}", "Coins: 4294967296 does not fit a 32-bit integer"},
        {"{\"CarData\": [{}, {\"Rim\": {\"g\": \"x\"}}]}", "CarData[1].Rim.g: a number is expected"},
        {"{\"CarsLock\": [true, 2]}", "CarsLock[1]: true or false is expected"},
        {"{\"Level\": 1,}", "a member name is expected"},
        {"{\"Level\": 1", "(the file ends early)"},
        {"   ", "the file is empty"},
    };
    for (const auto& c : cases) {
        SaveData s;
        std::string error;
        EXPECT_FALSE(SaveDataJson::Read(c.text, s, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find("line 1, column"), std::string::npos) << error;
    }
    // A byte-order mark and escaped names are fine.
    SaveData s;
    ASSERT_TRUE(SaveDataJson::Read("\xEF\xBB\xBF{\"Co\\u0069ns\": 12, \"hashOfSaveData\": null}", s, nullptr));
    EXPECT_EQ(s.Coins, 12);
}
