// The page of scenario scripts is the language's contract: its table of
// commands names every command a script can use in the game, and no other.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/script/ScriptRunner.h"
#include "scenes/GameScenes.h"

namespace {

// The first word of each `command ...` form in the first column of the
// table under "## Commands".
std::vector<std::string> DocumentedCommands(const std::string& page) {
    std::istringstream in(page);
    std::set<std::string> names;
    bool inCommands = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inCommands = line == "## Commands";
        if (!inCommands || line.rfind("| `", 0) != 0) continue;
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            const size_t close = cell.find('`', open + 1);
            const std::string form = cell.substr(open + 1, close - open - 1);
            names.insert(form.substr(0, form.find(' ')));
            open = close;
        }
    }
    return {names.begin(), names.end()};
}

class ScriptCommandsTest : public EngineTest {
protected:
    void TearDown() override {
        ScriptRunner::ClearRegistrations();
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(ScriptCommandsTest, TheScriptsPageListsExactlyTheCommandsTheGameRegisters) {
    std::ifstream in(std::string(TARMAC_TEST_DATA_DIR) + "/../../docs/scripts.md");
    ASSERT_TRUE(in) << "docs/scripts.md not found";
    std::stringstream page;
    page << in.rdbuf();
    ScriptRunner::ClearRegistrations();
    RegisterGameScenes();
    EXPECT_EQ(DocumentedCommands(page.str()), ScriptRunner::CommandNames());
}
