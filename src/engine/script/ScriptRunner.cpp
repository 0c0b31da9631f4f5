/*
 * Runs scenario scripts against the engine: text is split into numbered lines of words, and each
 * line is looked up in a command table and executed until one fails. Commands act on the active
 * scene, feed input, step frames or test conditions, and every run leaves a transcript in the
 * output stream. The command table and the value readers are shared by all runners, so
 * registrations made through one are seen by the next. Failure travels as a false return plus an
 * error text, and Execute supplies the usage line where a command left that text empty.
 */
#include "engine/script/ScriptRunner.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/script/TouchScript.h"
#include "engine/input/VirtualPad.h"
#include "engine/core/Renderer.h"
#include "engine/ui/UI.h"

namespace {
// Values are found by the first prefix that matches, in registration order, so of two overlapping
// prefixes the earlier one wins.
struct Registry {
    struct Values {
        std::string prefix;
        ScriptRunner::ValueReader reader;
        ScriptRunner::ValueWriter writer;
    };
    std::vector<Values> values;
    std::function<void()> prefSet;
};
// Built on first use, so a registration made while other static objects are being initialised
// still finds it ready.
Registry& R() {
    static Registry r;
    return r;
}

// Commands and values that exist in the scenario language but arrive with a
// later part of the game.
const char* const kLateCommands[] = {"teleport", "autopilot", "ad", "set", "colour"};
// Name prefixes that get a "not available yet" error instead of "unknown value". They are
// consulted after the registered values, so registering "Car." makes those names work without
// touching this list.
const char* const kLateValues[] = {"SaveData.", "GameManager.", "Car."};

// The runner's own commands, in one table below.
std::map<std::string, ScriptCommand> BuiltInCommands();

// Accepts a number only if it fills the whole word: "1.5" passes, "1.5x" fails. from_chars takes
// no leading plus, hence the skip, and it does read "inf" and "nan", which the isfinite test turns
// away.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

// Whole word again, so "1.0" is not an integer, and neither is "+5", as no plus is skipped here. A
// number too big for long long fails instead of wrapping.
bool ParseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool IsOp(const std::string& w) { return w == "==" || w == "!=" || w == "<" || w == "<=" || w == ">" || w == ">="; }

// With approx, values within 0.0001 count as equal, and the strict operators need a larger gap:
// 0.49995 < 0.5 is false while 0.49995 == 0.5 is true. Each operator stays the exact opposite of
// its partner (== and !=, < and >=, > and <=), so change eps for both sides of a pair.
bool Compare(double a, const std::string& op, double b, bool approx) {
    const double eps = approx ? 1e-4 : 0.0;
    if (op == "==") return std::fabs(a - b) <= eps;
    if (op == "!=") return std::fabs(a - b) > eps;
    if (op == "<") return a < b - eps;
    if (op == "<=") return a <= b + eps;
    if (op == ">") return a > b + eps;
    if (op == ">=") return a >= b - eps;
    return false;
}

// Takes words b up to but not including e, the same half-open range EvalCondition works on.
std::string Join(const ScriptRunner::Args& w, size_t b, size_t e) {
    std::string s;
    for (size_t i = b; i < e; ++i) {
        if (i > b) s += ' ';
        s += w[i];
    }
    return s;
}

Scene* Active() { return SceneManager::GetActiveScene(); }

// A null result always comes with error filled, so callers can return false at once.
GameObject* FindObject(const std::string& path, std::string& error) {
    Scene* s = Active();
    if (!s) {
        error = "no scene is loaded";
        return nullptr;
    }
    GameObject* o = s->FindPath(path);
    if (!o) error = "no object at " + path + " in scene " + s->name();
    return o;
}
}  // namespace

ScriptValue ScriptValue::Float(double v) {
    ScriptValue s;
    s.kind = Kind::Number;
    s.number = v;
    s.isFloat = true;
    char buf[64];
    // Narrowed to float so that the shortest text which reads back as the same float comes out:
    // 0.1f held in a double prints as 0.1, not 0.10000000149. The number field keeps the full
    // double for comparing.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    s.text = ec == std::errc() ? std::string(buf, p) : std::to_string(v);
    return s;
}

// Returns what the reader stored, whatever the kind. A reader that builds a Number or Bool by hand
// must fill text too, or print and the failure messages show nothing for it.
std::string ScriptValue::ToString() const { return text; }

// A command with a name already in the table replaces it, built-in ones included.
void ScriptRunner::RegisterCommand(ScriptCommand command) {
    std::string name = command.name;
    Commands()[name] = std::move(command);
}

std::vector<std::string> ScriptRunner::CommandNames() {
    std::vector<std::string> names;
    for (auto& [name, command] : Commands()) names.push_back(name);
    return names;
}

void ScriptRunner::RegisterValues(const std::string& prefix, ValueReader reader, ValueWriter writer) {
    // A known prefix gets its reader and writer swapped in place, so it keeps its position in the
    // search order and never appears twice.
    for (auto& v : R().values)
        if (v.prefix == prefix) {
            v.reader = std::move(reader);
            v.writer = std::move(writer);
            return;
        }
    R().values.push_back({prefix, std::move(reader), std::move(writer)});
}

// Rebuilds the command table instead of emptying it: added commands go and replaced built-ins come
// back.
void ScriptRunner::ClearRegistrations() {
    Commands() = BuiltInCommands();
    R().values.clear();
    R().prefSet = nullptr;
}

// There is one hook, not a list: a later call replaces the earlier function, and an empty function
// switches it off.
void ScriptRunner::OnPrefSet(std::function<void()> apply) { R().prefSet = std::move(apply); }

// A rate of zero or less falls back to 60 frames a second, so the frame time is always positive
// and the divisions by it in the wait commands hold.
ScriptRunner::ScriptRunner(Engine& engine, float fps, std::ostream& out)
    : m_engine(engine), m_dt(fps > 0 ? 1.0f / fps : 1.0f / 60.0f), m_out(out) {
    // The transcript shows every log line as it is written.
    m_sink = Log::AddSink([this](LogLevel level, const std::string& msg) {
        m_out << "[" << LogLevelName(level) << "] " << msg << "\n";
    });
}

// The sink holds a pointer to this runner, so it must be gone before the runner is, or the next
// log line would write through a dead object.
ScriptRunner::~ScriptRunner() { Log::RemoveSink(m_sink); }

void ScriptRunner::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) m_engine.Step(m_dt);
}

// The condition is tested before the first step, so one that already holds costs no frame, and
// again after the last step before giving up. With 0 seconds it is tested exactly once.
bool ScriptRunner::RunUntil(const std::function<bool()>& pred, double seconds) {
    double until = Time::unscaledTime + seconds;
    while (!pred()) {
        // Unscaled time, so the limit does not depend on the game's time scale. The 1e-9 absorbs
        // rounding from summed frame times, which could otherwise add one more frame.
        if (Time::unscaledTime + 1e-9 >= until) return false;
        m_engine.Step(m_dt);
    }
    return true;
}

// Splits at spaces, tabs and carriage returns. A quote groups words only where a word begins: "a
// b" is one word, but in ab"c it is an ordinary character. An empty pair of quotes gives an empty
// word. The error is set on failure but not cleared on success, so the caller must pass it in
// empty.
std::vector<std::string> ScriptRunner::Tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Only an escaped quote or an escaped backslash loses its backslash; before other
                // characters it stays, so Windows paths survive inside quotes.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    w += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                w += line[i++];
            }
            if (!closed) {
                error = "unclosed quote";
                return {};
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        }
        words.push_back(w);
    }
    return words;
}

namespace {
// 4 shifted left by 20 is 4194304 bytes, or 4 MiB.
constexpr size_t kMaxScriptBytes = 4u << 20;  // the longest shipped script is a few KB
}  // namespace

int ScriptRunner::RunFile(const std::string& path) {
    std::error_code ec;
    // The overload with an error code does not throw. For a missing path it gives false, and
    // ReadFile below then reports the reason.
    if (std::filesystem::is_directory(path, ec)) {
        m_out << path << ": cannot read the script file: it is a folder\n";
        m_out << "script failed at " << path << ":0\n";
        return 2;
    }
    // Regular files only (a FIFO would block, a device never end), and no
    // script is anywhere near this long.
    std::string text, why;
    if (!FileUtil::ReadFile(path, text, &why, kMaxScriptBytes)) {
        m_out << path << ": cannot read the script file: " << why << "\n";
        m_out << "script failed at " << path << ":0\n";
        return 2;
    }
    return RunText(text, path);
}

bool ScriptRunner::Parse(const std::string& text, std::vector<Line>& lines, int& errorLine, std::string& error) {
    lines.clear();
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so error messages carry the line
        // numbers an editor shows, starting at 1.
        ++n;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t first = raw.find_first_not_of(" \t\r");
        // A # starts a comment only as the first visible character of a line; further along it is
        // part of a word.
        if (first == std::string::npos || raw[first] == '#') continue;
        Args words = Tokenize(raw, error);
        if (!error.empty()) {
            errorLine = n;
            return false;
        }
        // Only separators (a line of carriage returns): nothing to run.
        if (words.empty()) continue;
        lines.push_back({n, raw.substr(first), std::move(words)});
    }
    return true;
}

int ScriptRunner::RunText(const std::string& text, const std::string& fileName) {
    std::vector<Line> lines;
    int errorLine = 0;
    std::string parseError;
    // The whole text is parsed before anything runs, so an unclosed quote on the last line fails
    // the script without a single command having acted.
    if (!Parse(text, lines, errorLine, parseError)) {
        m_out << fileName << ":" << errorLine << ": " << parseError << "\n";
        m_out << "script failed at " << fileName << ":" << errorLine << "\n";
        return 1;
    }
    // A script that does not choose its own scene first, an empty one included, begins from the
    // normal start of the game. Parse keeps only lines with words, so words[0] exists.
    if ((lines.empty() || lines.front().words[0] != "scene") && startGame) startGame();

    int executed = 0;
    for (auto& l : lines) {
        // Echoed before it runs, so the log lines a command causes appear beneath it in the
        // transcript.
        m_out << "> " << l.raw << "\n";
        std::string error;
        if (!Execute(l.words, error)) {
            m_out << fileName << ":" << l.number << ": " << error << "\n";
            m_out << "script failed at " << fileName << ":" << l.number << "\n";
            return 1;
        }
        ++executed;
    }
    m_out << "script passed: " << executed << " commands\n";
    return 0;
}

bool ScriptRunner::ReadValue(const std::string& name, ScriptValue& out, std::string& error) {
    if (name == "Time.timeScale") {
        out = ScriptValue::Float(Time::timeScale);
        return true;
    }
    for (auto& v : R().values)
        if (name.rfind(v.prefix, 0) == 0 && v.reader) return v.reader(name, out, error);
    for (const char* late : kLateValues)
        if (name.rfind(late, 0) == 0) {
            error = name + ": not available yet";
            return false;
        }
    error = "unknown value " + name;
    return false;
}

// Two answers come back. The return value says whether the condition could be evaluated at all;
// result says whether it holds. When result is false, error is filled as well, with what was
// expected and what was found, so the commands can report it as it stands. Callers that poll
// should treat a false return as final, as WaitUntilCommand does.
bool ScriptRunner::EvalCondition(const Args& w, size_t b, size_t e, bool& result, std::string& error) {
    size_t count = e - b;
    if (count == 0) {
        error = "missing condition";
        return false;
    }
    const std::string& head = w[b];
    // The count includes the head word: 2 for "active PATH", 4 for "text PATH OP VALUE".
    auto needPath = [&](size_t words) {
        if (count != words) {
            error = "expected: " + head + (words == 2 ? " PATH" : " PATH OP VALUE") + ", found: " + Join(w, b, e);
            return false;
        }
        return true;
    };
    if (head == "active" || head == "inactive") {
        if (!needPath(2)) return false;
        Scene* s = Active();
        // A missing object is no evaluation error here: both active and inactive are simply false.
        // So wait-until can wait for an object that is created later, whereas the conditions below
        // that use FindObject end the wait at once.
        GameObject* o = s ? s->FindPath(w[b + 1]) : nullptr;
        bool active = o && o->activeInHierarchy();
        result = head == "active" ? active : (o && !active);
        if (!result) error = "expected " + w[b + 1] + " to be " + head + ", found " + (o ? (active ? "active" : "inactive") : "no such object");
        return true;
    }
    if (head == "interactable" || head == "not-interactable") {
        if (!needPath(2)) return false;
        GameObject* o = FindObject(w[b + 1], error);
        if (!o) return false;
        auto* sel = o->GetComponent<Selectable>();
        if (!sel) {
            error = w[b + 1] + " has no button";
            return false;
        }
        bool inter = sel->IsInteractable();
        result = head == "interactable" ? inter : !inter;
        if (!result) error = "expected " + w[b + 1] + " to be " + head + ", found " + (inter ? "interactable" : "not interactable");
        return true;
    }
    if (head == "text") {
        if (!needPath(4)) return false;
        GameObject* o = FindObject(w[b + 1], error);
        if (!o) return false;
        auto* t = o->GetComponent<Text>();
        if (!t) {
            error = w[b + 1] + " has no text";
            return false;
        }
        const std::string& op = w[b + 2];
        if (op != "==" && op != "!=") {
            error = "text compares with == or !=, found " + op;
            return false;
        }
        // Comparing two booleans covers both operators: if the text matches and the operator is
        // !=, true == false gives false. The scene and boolean conditions use the same form.
        result = (t->text == w[b + 3]) == (op == "==");
        if (!result) error = "expected text " + w[b + 1] + " " + op + " \"" + w[b + 3] + "\", found \"" + t->text + "\"";
        return true;
    }
    if (head == "fill") {
        if (!needPath(4)) return false;
        GameObject* o = FindObject(w[b + 1], error);
        if (!o) return false;
        auto* img = o->GetComponent<Image>();
        // The object's own image comes first; only without one is its first child tried.
        if (!img && o->GetChild(0)) img = o->GetChild(0)->GetComponent<Image>();
        if (!img) {
            error = w[b + 1] + " has no image (nor has its child 0)";
            return false;
        }
        double x;
        if (!IsOp(w[b + 2]) || !ParseDouble(w[b + 3], x)) {
            error = "expected: fill PATH OP NUMBER, found: " + Join(w, b, e);
            return false;
        }
        result = Compare(img->fillAmount(), w[b + 2], x, true);
        if (!result) error = "expected fill " + w[b + 1] + " " + w[b + 2] + " " + w[b + 3] + ", found " + ScriptValue::Float(img->fillAmount()).text;
        return true;
    }
    if (head == "scene") {
        if (count != 3 || (w[b + 1] != "==" && w[b + 1] != "!=")) {
            error = "expected: scene == NAME, found: " + Join(w, b, e);
            return false;
        }
        // With no scene loaded the name is empty, so "scene != Menu" holds then.
        std::string now = Active() ? Active()->name() : "";
        result = (now == w[b + 2]) == (w[b + 1] == "==");
        if (!result) error = "expected scene " + w[b + 1] + " " + w[b + 2] + ", found " + (now.empty() ? "none" : now);
        return true;
    }
    // VALUE OP NUMBER-OR-TEXT
    if (count != 3 || !IsOp(w[b + 1])) {
        error = "unknown condition: " + Join(w, b, e);
        return false;
    }
    ScriptValue v;
    if (!ReadValue(head, v, error)) return false;
    const std::string& op = w[b + 1];
    const std::string& rhs = w[b + 2];
    switch (v.kind) {
        case ScriptValue::Kind::Number: {
            double x;
            if (!ParseDouble(rhs, x)) {
                error = head + " is a number; cannot compare with \"" + rhs + "\"";
                return false;
            }
            long long dummy;
            // Exact only when the value is not a float and the script writes a whole number. An
            // integer value of 3 against 3.00005 is compared with the 0.0001 tolerance and counts
            // as equal.
            bool approx = v.isFloat || !ParseInt(rhs, dummy);
            result = Compare(v.number, op, x, approx);
            break;
        }
        case ScriptValue::Kind::Bool: {
            if (rhs != "true" && rhs != "false") {
                error = head + " is a boolean; compare with true or false, not \"" + rhs + "\"";
                return false;
            }
            if (op != "==" && op != "!=") {
                error = "booleans compare with == or !=";
                return false;
            }
            result = (v.boolean == (rhs == "true")) == (op == "==");
            break;
        }
        case ScriptValue::Kind::Text:
            if (op == "==") result = v.text == rhs;
            else if (op == "!=") result = v.text != rhs;
            else {
                error = head + " is a text; compare with == or !=";
                return false;
            }
            break;
    }
    if (!result) error = "expected " + head + " " + op + " " + rhs + ", found " + v.ToString();
    return true;
}

namespace {

bool SceneCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string& error) {
    if (!SceneManager::LoadSceneNow(a[0])) {
        error = "no scene named " + a[0];
        return false;
    }
    r.RunFrames(1);  // Start runs in the first frame
    return true;
}

bool FramesCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string&) {
    long long n;
    // Returning false with no error text makes Execute print the usage line; the commands below
    // rely on this for malformed arguments.
    if (!ParseInt(a[0], n) || n < 0 || n > INT32_MAX) return false;
    r.RunFrames(static_cast<int>(n));
    return true;
}

bool WaitCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string& error) {
    double s;
    if (!ParseDouble(a[0], s) || s < 0) return false;
    // Rounds up to whole frames, less a small allowance for float error. At 50 frames a second the
    // frame time is slightly under 0.02, so 0.1 seconds comes to about 5.0000001 frames; without
    // the 1e-6 that would become 6 instead of 5. A wait of 0.11 gives 5.5 and so 6 frames.
    double count = std::ceil(s / r.frameTime() - 1e-6);
    // Converting a count past int's range is undefined: refuse it.
    if (count > INT32_MAX) {
        error = "wait " + a[0] + ": longer than " + std::to_string(INT32_MAX) + " frames";
        return false;
    }
    r.RunFrames(static_cast<int>(count));
    return true;
}

// A hitch of the main thread, as a slow disk or a heavy load makes:
// the sound must play on through it.
bool StallCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string&) {
    long long ms;
    if (!ParseInt(a[0], ms) || ms < 0 || ms > 10000) return false;
    // Sleeps in real time without stepping a frame, so game time stands still meanwhile. The limit
    // of 10000 keeps a mistyped number from hanging the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
}

// Takes any number of words: the condition's own checks say what is wrong.
bool WaitUntilCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string& error) {
    size_t end = a.size();
    double within = 30;
    // The limit counts only as the last two words with at least one word before them; otherwise
    // "within" is left to the condition's own checks. Without it the wait gives up after 30
    // seconds.
    if (a.size() >= 3 && a[a.size() - 2] == "within") {
        if (!ParseDouble(a.back(), within) || within < 0) return false;
        // Bounded as wait is: a frame count an int holds.
        if (std::ceil(within / r.frameTime() - 1e-6) > INT32_MAX) {
            error = "within " + a.back() + ": longer than " + std::to_string(INT32_MAX) + " frames";
            return false;
        }
        end = a.size() - 2;
    }
    bool ok = false;
    std::string condError;
    bool held = r.RunUntil(
        [&] {
            condError.clear();
            bool now = false;
            ok = r.EvalCondition(a, 0, end, now, condError);
            // Stops the wait on a condition that cannot be evaluated as well as on one that holds;
            // ok tells the two apart afterwards.
            return !ok || now;
        },
        within);
    if (!ok) {
        error = condError;
        return false;
    }
    if (!held) {
        // condError still holds the last poll's findings, which gives for example "waited 30 s:
        // expected scene == Menu, found none".
        error = "waited " + ScriptValue::Float(within).text + " s: " + condError;
        return false;
    }
    return true;
}

bool ExpectCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string& error) {
    bool held = false;
    // A condition that cannot be evaluated and one that is false both fail the script;
    // EvalCondition has written the reason in either case.
    return r.EvalCondition(a, 0, a.size(), held, error) && held;
}

bool ExpectLogCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string& error) {
    if (r.Logged(a[0])) return true;
    error = "expected a log line containing \"" + a[0] + "\", found none";
    return false;
}

bool ExpectNoLogCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string& error) {
    if (!r.Logged(a[0])) return true;
    error = "expected no log line containing \"" + a[0] + "\", found one";
    return false;
}

bool PressCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string& error) {
    GameObject* o = FindObject(a[0], error);
    if (!o) return false;
    auto* btn = o->GetComponent<Button>();
    if (!btn) {
        error = a[0] + " has no button";
        return false;
    }
    // Tested ahead of IsInteractable so that a hidden button gets its own message.
    if (!o->activeInHierarchy()) {
        error = "button " + a[0] + " is inactive";
        return false;
    }
    if (!btn->IsInteractable()) {
        error = "button " + a[0] + " is not interactable";
        return false;
    }
    btn->Press();
    return true;
}

bool SliderCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string& error) {
    double v;
    // Checked before the object is looked up, so a bad number gives the usage line even when the
    // path is wrong too.
    if (!ParseDouble(a[1], v)) return false;
    GameObject* o = FindObject(a[0], error);
    if (!o) return false;
    auto* s = o->GetComponent<Slider>();
    if (!s) {
        error = a[0] + " has no slider";
        return false;
    }
    if (!s->IsInteractable()) {
        error = "slider " + a[0] + " is inactive or not interactable";
        return false;
    }
    s->SetValue(static_cast<float>(v));
    return true;
}

bool KeyCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string& error) {
    // Any other word gives the usage line instead of being taken as up.
    if (a[1] != "down" && a[1] != "up") return false;
    KeyCode k = Input::KeyFromName(a[0]);
    if (k == KeyCode::None) {
        error = "unknown key " + a[0];
        return false;
    }
    Input::SetKey(k, a[1] == "down");
    return true;
}

bool PadCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string& error) { return VirtualPad::Act(a[0], a[1], error);
}

bool FingerCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string& error) { return TouchScript::Finger(a, error); }

bool TiltCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string& error) { return TouchScript::Tilt(a, error); }

bool InputCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string& error) {
    DriveAxis axis;
    double v;
    if (!Input::AxisFromName(a[0], axis) || !ParseDouble(a[1], v)) return false;
    // Steering runs from -1 to 1, the other axes from 0 to 1. A value outside is refused, not
    // clamped, so "input steer 1.5" fails the script.
    double lo = axis == DriveAxis::Steer ? -1 : 0;
    if (v < lo || v > 1) {
        error = a[0] + " takes " + (axis == DriveAxis::Steer ? "-1..1" : "0..1") + ", found " + a[1];
        return false;
    }
    Input::SetAxis(axis, static_cast<float>(v));
    return true;
}

bool PrefCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string&) {
    long long v;
    // Range checked before the cast to int, which would otherwise change a larger value silently.
    if (!ParseInt(a[1], v) || v < INT32_MIN || v > INT32_MAX) return false;
    Prefs::SetInt(a[0], static_cast<int>(v));
    // Runs after the value is stored, so the hook reads the new preference.
    if (R().prefSet) R().prefSet();
    return true;
}

bool PrintCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string& error) {
    ScriptValue v;
    if (!r.ReadValue(a[0], v, error)) return false;
    r.out() << v.ToString() << "\n";
    return true;
}

bool ScreenshotCommand(ScriptRunner& r, const ScriptRunner::Args& a, std::string& error) {
    // Headless runs pass with a note in the transcript, so one script serves both with and without
    // a window.
    if (r.engine().renderer().headless()) {
        r.out() << "note: headless run, screenshot " << a[0] << " skipped\n";
        return true;
    }
    if (!r.engine().renderer().Screenshot(a[0])) {
        error = "cannot write screenshot " + a[0];
        return false;
    }
    return true;
}

bool SetCommand(ScriptRunner&, const ScriptRunner::Args& a, std::string& error) {
    for (auto& v : R().values)
        if (a[0].rfind(v.prefix, 0) == 0) {
            // The first matching prefix settles it: values registered without a writer are
            // read-only.
            if (!v.writer) {
                error = a[0] + " cannot be set";
                return false;
            }
            return v.writer(a[0], a[1], error);
        }
    for (const char* late : kLateValues)
        if (a[0].rfind(late, 0) == 0) {
            error = "set " + a[0] + ": not available yet";
            return false;
        }
    error = "unknown value " + a[0];
    return false;
}

// Makes a fresh map on each call, which lets ClearRegistrations restore the original set. The
// braces in each row are the least and greatest number of words after the command name; the two
// condition commands leave them at their defaults, as EvalCondition checks its own words.
std::map<std::string, ScriptCommand> BuiltInCommands() {
    const ScriptCommand table[] = {
        {"scene", "scene NAME", {1, 1}, SceneCommand},
        {"frames", "frames N (0 <= N <= 2147483647)", {1, 1}, FramesCommand},
        {"wait", "wait SECONDS", {1, 1}, WaitCommand},
        {"stall", "stall MILLISECONDS (0..10000)", {1, 1}, StallCommand},
        {"wait-until", "wait-until CONDITION [within SECONDS]", {}, WaitUntilCommand},
        {"expect", "expect CONDITION", {}, ExpectCommand},
        {"expect-log", "expect-log TEXT", {1, 1}, ExpectLogCommand},
        {"expect-no-log", "expect-no-log TEXT", {1, 1}, ExpectNoLogCommand},
        {"press", "press PATH", {1, 1}, PressCommand},
        {"slider", "slider PATH VALUE", {2, 2}, SliderCommand},
        {"key", "key NAME down|up", {2, 2}, KeyCommand},
        {"pad", "pad BUTTON down|up, or pad AXIS VALUE (-1..1)", {2, 2}, PadCommand},
        {"tap", "tap PATH [U V] (a place on the widget, 0..1 from its top left; its centre by default), or tap X Y (pixels)",
         {1, 3}, TouchScript::Tap},
        {"touch", "touch FINGER down|move PATH [U V], touch FINGER down|move X Y, or touch FINGER up (FINGER 1..10)",
         {2, 5}, FingerCommand},
        {"tilt", "tilt X (the phone tipped sideways in g: -1 full left .. 1 full right, 0 level)", {1, 1}, TiltCommand},
        {"input", "input throttle|brake|steer|handbrake VALUE", {2, 2}, InputCommand},
        {"pref", "pref KEY INTEGER", {2, 2}, PrefCommand},
        {"print", "print VALUE", {1, 1}, PrintCommand},
        {"screenshot", "screenshot FILE", {1, 1}, ScreenshotCommand},
        {"set", "set VALUE X", {2, 2}, SetCommand},
    };
    std::map<std::string, ScriptCommand> commands;
    for (const ScriptCommand& c : table) commands[c.name] = c;
    return commands;
}

}  // namespace

// Filled with the built-in commands on first use, so RegisterCommand may run before any runner
// exists and its entries are not overwritten later.
std::map<std::string, ScriptCommand>& ScriptRunner::Commands() {
    static std::map<std::string, ScriptCommand> commands = BuiltInCommands();
    return commands;
}

// Needs at least one word in w, which Parse ensures. Pending starts run first, then the lookup,
// then the count check, then the command itself.
bool ScriptRunner::Execute(const Args& w, std::string& error) {
    const std::string& cmd = w[0];
    // A player can touch a scene only in a frame, after its objects have
    // started; a script acting between frames right after a load must not
    // reach a button or the car before that (the garage reads the cars'
    // factory colours at its start).
    static const char* const kActing[] = {"press", "slider", "colour", "teleport", "autopilot", "tap", "touch"};
    for (const char* acting : kActing)
        if (cmd == acting && Active()) Active()->RunPendingStarts();

    auto it = Commands().find(cmd);
    if (it == Commands().end()) {
        // Reached only when the table has no such command, so registering one of these names is
        // enough to make it available.
        for (const char* late : kLateCommands)
            if (cmd == late) {
                error = cmd + ": not available yet";
                return false;
            }
        error = "unknown command " + cmd;
        return false;
    }
    const ScriptCommand& command = it->second;
    Args args(w.begin() + 1, w.end());
    // Bounds are inclusive and tested before the command runs, so commands with a fixed count may
    // index their arguments directly.
    bool counted = args.size() >= command.arguments.min && args.size() <= command.arguments.max;
    if (counted && command.run(*this, args, error)) return true;
    // A wrong word count, or a command that failed without saying why, is answered with the usage
    // text; a specific message is left alone.
    if (error.empty()) error = "usage: " + command.usage;
    return false;
}
