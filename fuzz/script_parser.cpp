// The scenario script parser on any bytes: it never fails unsafely, every
// line it gives holds a command word, and line numbers rise.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "engine/script/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptRunner::Line> lines;
    int errorLine = 0;
    std::string error;
    if (ScriptRunner::Parse(text, lines, errorLine, error)) {
        int last = 0;
        for (const auto& l : lines) {
            FUZZ_CHECK(!l.words.empty());
            FUZZ_CHECK(l.number > last);
            last = l.number;
        }
    } else {
        FUZZ_CHECK(!error.empty() && errorLine >= 1);
    }
    std::string tokenError;
    ScriptRunner::Tokenize(text, tokenError);
    return 0;
}
