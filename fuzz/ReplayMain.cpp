// Runs a fuzz target over files and folders of inputs, once each: the seed
// corpora in ctest, in builds without libFuzzer.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

// Collects the inputs first, then feeds them in turn to the target in this same process, so a
// failed FUZZ_CHECK aborts the whole replay.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int k = 1; k < argc; ++k) {
        fs::path p(argv[k]);
        if (fs::is_directory(p)) {
            // Subfolders are not descended into.
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            // A missing path also lands here and fails at the open below.
            inputs.push_back(p);
        }
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(inputs.begin(), inputs.end());
    // An empty corpus must not pass as success.
    if (inputs.empty()) {
        std::cerr << "replay: no inputs\n";
        return 2;
    }
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::cerr << "replay: cannot read " << p << "\n";
            return 2;
        }
        // The extra parentheses stop this parsing as a function declaration.
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
    std::cout << "replayed " << inputs.size() << " inputs\n";
    return 0;
}
