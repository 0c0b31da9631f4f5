// The preferences reader on any bytes: what it keeps are 32-bit integers,
// and they survive being written and read again.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "engine/core/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int> values;
    std::vector<std::string> errors;
    bool object = Prefs::Parse(text, values, errors);
    FUZZ_CHECK(object || values.empty());
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) j[k] = v;
    std::map<std::string, int> again;
    std::vector<std::string> againErrors;
    // Keys are any bytes the reader took; replace invalid UTF-8 rather than throw.
    FUZZ_CHECK(Prefs::Parse(j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), again, againErrors));
    FUZZ_CHECK(againErrors.empty());
    FUZZ_CHECK(again == values);
    return 0;
}
