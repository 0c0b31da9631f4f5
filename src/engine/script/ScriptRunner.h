#pragma once
// Plays a scenario script against the running game: one command a line,
// each from one table of commands (the runner's own: scene, frames, wait,
// wait-until, press, slider, key, pad, input, pref, expect, expect-log,
// expect-no-log, screenshot, print, set; and those game layers register:
// teleport, autopilot, ad, colour, ...). Prints a transcript; the exit code
// is 0 when every command held, 1 at the first failure, 2 when the file
// cannot be read.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"

class Engine;

// A value a condition reads: a number, a boolean or a text.
struct ScriptValue {
    enum class Kind { Number, Bool, Text } kind = Kind::Text;
    double number = 0;
    bool boolean = false;
    std::string text;
    bool isFloat = false;  // compared within 1e-4
    static ScriptValue Int(long long v) { return {Kind::Number, static_cast<double>(v), false, std::to_string(v), false}; }
    static ScriptValue Float(double v);
    static ScriptValue Bool(bool v) { return {Kind::Bool, 0, v, v ? "true" : "false", false}; }
    static ScriptValue Text(std::string v) { return {Kind::Text, 0, false, std::move(v), false}; }
    std::string ToString() const;
};

class ScriptRunner;

// A command of the scenario language. The runner checks the number of words
// after the name against `arguments`; when it is wrong, or when `run` fails
// without saying why, the script fails with "usage: " and `usage`.
struct ScriptCommand {
    using Args = std::vector<std::string>;
    struct Count {
        static constexpr size_t kAny = static_cast<size_t>(-1);
        size_t min = 0, max = kAny;
    };
    std::string name;
    std::string usage;  // "slider PATH VALUE"
    Count arguments;
    // Gets the words after the name; returns false on failure, with error
    // filled or left empty for a misuse.
    std::function<bool(ScriptRunner& runner, const Args& args, std::string& error)> run;
};

class ScriptRunner {
public:
    using Args = ScriptCommand::Args;
    // Reads a value by its full name ("SaveData.Coins"); false if unknown.
    using ValueReader = std::function<bool(const std::string& name, ScriptValue& out, std::string& error)>;
    // Writes a value by its full name from text ("set NAME X").
    using ValueWriter = std::function<bool(const std::string& name, const std::string& text, std::string& error)>;

    // Game layers register what they make possible. Until then a script that
    // uses it fails with "not available yet".
    static void RegisterCommand(ScriptCommand command);
    // Every command a script can use now, the runner's own and the
    // registered ones, sorted by name.
    static std::vector<std::string> CommandNames();
    static void RegisterValues(const std::string& prefix, ValueReader reader, ValueWriter writer = nullptr);
    // Forgets what game layers registered; the runner's own commands stay.
    static void ClearRegistrations();
    // Called after `pref` stored a preference, to put it in force at once
    // (the game reads its preferences at start and in its consent flow,
    // which a script beginning with `scene` skips).
    static void OnPrefSet(std::function<void()> apply);

    ScriptRunner(Engine& engine, float fps, std::ostream& out);
    ~ScriptRunner();

    // How the game starts when the script's first command is not `scene`.
    std::function<void()> startGame;

    int RunFile(const std::string& path);
    int RunText(const std::string& text, const std::string& fileName);

    // For commands: run frames, the frame time, the output stream.
    void RunFrames(int frames);
    bool RunUntil(const std::function<bool()>& pred, double seconds);
    float frameTime() const { return m_dt; }
    std::ostream& out() { return m_out; }

    static std::vector<std::string> Tokenize(const std::string& line, std::string& error);

    // One command line of a script: its number in the file, its text, its words.
    struct Line {
        int number;
        std::string raw;
        Args words;
    };
    // Splits a script into command lines (comments and blank lines dropped;
    // every line has at least one word). False with the line and the reason
    // on a quoting error.
    static bool Parse(const std::string& text, std::vector<Line>& lines, int& errorLine, std::string& error);

    // For commands: a condition of words[begin, end) as `expect` reads it
    // (false with error when it cannot be read; result false with error
    // saying what was found when it does not hold), a value by its name.
    bool EvalCondition(const Args& words, size_t begin, size_t end, bool& result, std::string& error);
    bool ReadValue(const std::string& name, ScriptValue& out, std::string& error);
    // Whether a log line containing text was written since the script began.
    bool Logged(const std::string& text) const { return m_capture.Contains(text); }
    Engine& engine() { return m_engine; }

private:
    // The runner's own commands and those registered, by name.
    static std::map<std::string, ScriptCommand>& Commands();
    bool Execute(const Args& words, std::string& error);

    Engine& m_engine;
    float m_dt;
    std::ostream& m_out;
    LogCapture m_capture;
    int m_sink = -1;
};
