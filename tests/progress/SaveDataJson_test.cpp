/*
 * Pins the text form of the save record: how numbers and layout are written, what the reader
 * reports on bad input, and that both sides agree. Some tests send a SaveData through Write and
 * back through Read, others look at the written text or hand Read a literal document. For floats,
 * std::to_chars and std::from_chars are the reference that the writer's and reader's faster paths
 * must match. The tests work in memory and share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"

namespace {
// Writes a whole record with a single car and cuts out the text between the key and the next
// comma, so 0.1f comes back as "0.1". This relies on another member following ChamberVal, since
// the comma marks the end.
std::string ChamberText(float v) {
    SaveData s;
    s.CarData.resize(1);
    s.CarData[0].ChamberVal = v;
    std::string text = SaveDataJson::Write(s, "");
    const std::string key = "\"ChamberVal\": ";
    size_t at = text.find(key) + key.size();
    return text.substr(at, text.find(',', at) - at);
}
// Without a format or precision, to_chars gives the shortest text that parses back to the same
// float. It adds no terminator, so the returned pointer marks the end of the string.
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
    // Negative zero cannot join the list above, because to_chars would give "-0" for it while the
    // writer drops the sign.
    EXPECT_EQ(ChamberText(-0.0f), "0");
    EXPECT_EQ(ChamberText(0.1f), "0.1");
}

TEST(SaveDataJson, LayoutIsPrettyAndStable) {
    SaveData s;
    s.CarData.resize(1);
    s.CarData[0].Hood = Color(0.5f, 0.25f, 1.0f, 0.0f);
    std::string text = SaveDataJson::Write(s, "ab\"c");
    // Fixes the member order, the two-space indent and the defaults of a new record, in which the
    // first CarsLock entry is true and the second false.
    const std::string head = "{\n  \"Level\": 1,\n  \"Coins\": 0,\n  \"Gems\": 0,\n  \"CarsLock\": [\n    true,\n    false,\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("  \"hashOfSaveData\": \"ab\\\"c\",\n"), std::string::npos);
    EXPECT_NE(text.find("      \"Hood\": {\n        \"r\": 0.5,\n        \"g\": 0.25,\n        \"b\": 1,\n        \"a\": 0\n"
                        "      },\n"),
              std::string::npos);
    EXPECT_NE(text.find("      \"BestDrift\": 0\n    }\n  ]\n}\n"), std::string::npos);
    size_t pos = 0;
    std::string empty = SaveDataJson::Write(s, "", &pos);
    // The reported position lies just after the digest's opening quote, so with an empty digest
    // the two characters from pos - 1 are its pair of quotes.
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
    // The first three rows are well-formed JSON with a wrong value, and the reason must give the
    // member's full path, with indexes from 0: CarData[1] is the second car. The others break the
    // syntax itself. 4294967296 is 2^32, too large for any 32-bit integer.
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

TEST(SaveDataJson, EveryTruncationIsRejected) {
    SaveData s;
    s.CarData.resize(2);
    s.CarData[1].LED = Color(0.2f, 0.4f, 0.6f, 0.8f);
    const std::string text = SaveDataJson::Write(s, "0123abcd");
    // The last character that counts is the closing brace, so every prefix shorter than end lacks
    // at least that brace.
    size_t end = text.find_last_not_of(" \n") + 1;  // cutting only trailing whitespace is harmless
    for (size_t n = 0; n < end; ++n) {
        SaveData into;
        std::string error;
        // The view shows Read n characters of a longer buffer, so it has to stop by length and
        // cannot wait for a terminator.
        EXPECT_FALSE(SaveDataJson::Read(std::string_view(text.data(), n), into, &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    SaveData into;
    EXPECT_TRUE(SaveDataJson::Read(std::string_view(text.data(), end), into, nullptr));
    EXPECT_EQ(into.CarData, s.CarData);
}

TEST(SaveDataJson, FloatsReadBackBitForBitAcrossTheRange) {
    // A spread of finite floats over every exponent (a prime stride through
    // the bit patterns), written and read back through whole records.
    uint32_t bits = 0;
    int checked = 0;
    // 0x7F800000 is the bit pattern of infinity, and all patterns below it are finite and
    // non-negative. The sign comes from the parity of the counter instead.
    while (bits < 0x7F800000u) {
        SaveData s;
        s.CarData.resize(500);
        std::vector<float> want;
        for (auto& car : s.CarData) {
            for (Color* c : {&car.FullBody, &car.Hood, &car.Roof, &car.Rim, &car.Calliper, &car.LED, &car.WindowTint,
                             &car.SimpleVinylColor, &car.ColorfulVinylColor, &car.CamaflogVinylColor})
                for (float* f : {&c->r, &c->g, &c->b, &c->a}) {
                    float v;
                    // A record takes 500 cars with ten colours of four channels, 20000 floats, so
                    // the last one runs past the limit and is filled up with zeros. Those at odd
                    // counts become -0.
                    uint32_t b = bits < 0x7F800000u ? bits : 0;
                    std::memcpy(&v, &b, sizeof v);
                    *f = (checked & 1) ? -v : v;
                    want.push_back(*f);
                    bits += 4099;
                    ++checked;
                }
        }
        SaveData back;
        std::string error;
        ASSERT_TRUE(SaveDataJson::Read(SaveDataJson::Write(s, ""), back, &error)) << error;
        // The index walks the wanted values in the order they were stored, so the colour lists in
        // both loops must stay the same.
        size_t k = 0;
        for (auto& car : back.CarData)
            for (Color* c : {&car.FullBody, &car.Hood, &car.Roof, &car.Rim, &car.Calliper, &car.LED, &car.WindowTint,
                             &car.SimpleVinylColor, &car.ColorfulVinylColor, &car.CamaflogVinylColor})
                for (float* f : {&c->r, &c->g, &c->b, &c->a}) {
                    float w = want[k++];
                    // -0 is stored as 0; everything else keeps its exact bits.
                    if (w == 0.0f) {
                        ASSERT_EQ(*f, 0.0f);
                    } else {
                        ASSERT_EQ(std::memcmp(f, &w, sizeof w), 0) << w << " came back as " << *f;
                    }
                }
    }
    EXPECT_GT(checked, 500000);
    // Short decimals, the common case in colours, as typed by hand.
    for (const char* text : {"0.7315", "0.1", "1e-10", "123.456", "16777216", "16777217", "0.0000000001", "9.999999e9"}) {
        SaveData back;
        std::string doc = std::string("{\"CarData\": [{\"ChamberVal\": ") + text + "}]}";
        ASSERT_TRUE(SaveDataJson::Read(doc, back, nullptr)) << text;
        float want = 0;
        std::from_chars(text, text + std::strlen(text), want);
        EXPECT_EQ(back.CarData[0].ChamberVal, want) << text;
    }
}

TEST(SaveDataJson, ShortDecimalsReadAsFromCharsDoes) {
    // The reader's quick path for short decimals must agree with the
    // library conversion on every case it takes, and near its limits.
    std::vector<std::string> texts;
    // Adds up to two spellings of a number: 1232 with scale -2 gives "1232e-2" and "-12.32", while
    // 7 with scale -2 gives just "7e-2".
    auto add = [&](uint32_t k, int scale) {
        std::string t = std::to_string(k);
        if (scale != 0) t += "e" + std::to_string(scale);
        texts.push_back(t);
        if (scale < 0 && static_cast<int>(t.size()) > -scale) {  // the same value with a decimal point
            std::string d = std::to_string(k);
            // The outer test measured the text with its exponent, so the digits are measured again
            // here. With too few of them the subtraction below would wrap around, or the point
            // would land in front of the first digit, which JSON does not allow.
            if (static_cast<int>(d.size()) > -scale) {
                d.insert(d.size() - static_cast<size_t>(-scale), ".");
                texts.push_back("-" + d);
            }
        }
    };
    // A float holds powers of ten exactly up to 10^10 and whole numbers without gaps up to 2^24,
    // so the scales and the last inner loop step just over both limits.
    for (int scale = -11; scale <= 11; ++scale) {
        for (uint32_t k = 0; k < 30000; k += 7) add(k, scale);
        for (uint32_t k = 30000; k <= (1u << 24) + 10; k += 99991) add(k, scale);
        for (uint32_t k = (1u << 24) - 3; k <= (1u << 24) + 3; ++k) add(k, scale);
    }
    std::string doc = "{\"CarData\": [";
    // Each text becomes a car of its own in one document, so a car's index leads back to the text
    // it was read from.
    for (size_t k = 0; k < texts.size(); ++k) doc += (k ? ", {\"ChamberVal\": " : "{\"ChamberVal\": ") + texts[k] + "}";
    doc += "]}";
    SaveData back;
    std::string error;
    ASSERT_TRUE(SaveDataJson::Read(doc, back, &error)) << error;
    ASSERT_EQ(back.CarData.size(), texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        float want = 0;
        std::from_chars(texts[k].data(), texts[k].data() + texts[k].size(), want);
        ASSERT_EQ(std::memcmp(&back.CarData[k].ChamberVal, &want, sizeof want), 0) << texts[k];
    }
}
