// What the tests share: a throw-away folder, and running the tarmac binary
// with its exit status and everything it printed.
#pragma once
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace testsupport {

// The command's exit status (-1 when it did not exit normally); its output
// and error stream are appended to `out`.
inline int RunCommand(const std::string& command, std::string& out) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the game binary with its progress in `dataDir`, then `args`; `env`
// (VAR=value ...) goes before it. Exit status and output as RunCommand.
// With TARMAC_TEST_WINDOW set (the windowed-scripts test sets it, on an X
// server) the runs asked for --headless play in a small window instead, so
// the same scripts and checks prove a script plays there as it does headless.
inline bool InWindow() {
    const char* window = std::getenv("TARMAC_TEST_WINDOW");
    return window && *window;
}

inline std::string Without(std::string text, const std::string& word, const std::string& instead = "") {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + instead.size()))
        text.replace(at, word.size(), instead);
    return text;
}

inline int RunTarmac(const std::string& dataDir, const std::string& args, std::string& out,
                     const std::string& env = "") {
    if (!InWindow())
        return RunCommand("env " + env + " '" + std::string(TARMAC_BINARY) + "' --data-dir '" + dataDir + "' " + args, out);
    std::string windowEnv = env;
    for (const char* unset : {"-u DISPLAY", "-u WAYLAND_DISPLAY", "-u SDL_VIDEODRIVER"}) windowEnv = Without(windowEnv, unset);
    const size_t before = out.size();
    const int code = RunCommand("env " + windowEnv + " '" + std::string(TARMAC_BINARY) + "' --data-dir '" + dataDir +
                                    "' " + Without(args, "--headless", "--width 160 --height 90"),
                                out);
    if (out.find("[info] Renderer: OpenGL", before) == std::string::npos)
        ADD_FAILURE() << "asked to play in a window, the run drew none:\n" << out.substr(before);
    return code;
}

// A new empty folder under the system's temporary folder; empty string when
// it could not be made.
inline std::string MakeTempDir(const std::string& tag) {
    std::string tmpl = (std::filesystem::temp_directory_path() / ("tarmac-" + tag + "-XXXXXX")).string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// The error lines a test declares it provokes. Any other error line in the
// log fails the test, so a silent configuration fault cannot pass.
class DeclaredErrors {
public:
    void Expect(std::string text) { m_texts.push_back(std::move(text)); }
    void Check(const LogCapture& log) const {
        for (const LogEntry& e : log.Entries()) {
            if (e.level != LogLevel::Error) continue;
            bool declared = false;
            for (const std::string& t : m_texts) declared = declared || e.message.find(t) != std::string::npos;
            if (!declared) ADD_FAILURE() << "an error was logged that the test did not declare (ExpectError): " << e.message;
        }
    }

private:
    std::vector<std::string> m_texts;
};

}  // namespace testsupport
