// The progress loader on any bytes: the reader never fails unsafely, and
// what it accepts writes back to a text that reads back the same and is its
// own digest input.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "engine/core/Log.h"
#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"
#include "progress/Varn_SaveLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Log::SetConsoleEnabled(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    SaveData record;
    std::string error, stored;
    if (SaveDataJson::Read(text, record, &error, &stored)) {
        std::string again = SaveDataJson::Write(record, "");
        SaveData back;
        std::string storedAgain;
        FUZZ_CHECK(SaveDataJson::Read(again, back, &error, &storedAgain));
        FUZZ_CHECK(storedAgain == again);
        FUZZ_CHECK(back.Level == record.Level && back.Coins == record.Coins && back.Gems == record.Gems);
        FUZZ_CHECK(back.CarsLock == record.CarsLock);
        FUZZ_CHECK(back.CarData == record.CarData);
        FUZZ_CHECK(back.Unknown == record.Unknown);
        // The digest input of a stored text does not depend on its layout.
        SaveData third;
        std::string storedThird;
        FUZZ_CHECK(SaveDataJson::Read(stored, third, &error, &storedThird));
        FUZZ_CHECK(storedThird == stored);
    }

    SaveData out;
    std::vector<std::string> repairs;
    std::string why;
    if (Varn_SaveLoad::VerifyText(text, out, repairs, why) == Varn_SaveLoad::Verdict::Good) {
        // Every car of the catalogue has its entry; a build with more cars left more.
        FUZZ_CHECK(out.CarsLock.size() >= static_cast<size_t>(SaveData::kCarCount) && out.CarsLock[0]);
        FUZZ_CHECK(out.Coins >= 0 && out.Gems >= 0 && out.Level >= 1);
        for (const CarsData& car : out.CarData)
            for (const CarsData::Member& m : CarsData::Members())
                if (m.range == CarsData::Range::Upgrade) FUZZ_CHECK(car.*m.i >= 0 && car.*m.i <= CarsData::kMaxUpgrade);
    }
    return 0;
}
