/*
 * Plays a line-based script against the engine and writes a transcript of it. RunText has Parse
 * split the whole text into words, then echoes and executes line after line until one fails.
 * Execute tries the built-in commands first and then those registered by name, while expect and
 * wait-until both judge through EvalCondition. Frames are stepped with the fixed m_dt, in
 * RunFrames and RunUntil. Registrations live in one static registry shared by all runners. The
 * result is 0 for a pass, 1 for a failing line and 2 for an unreadable file.
 */
#include "engine/script/ScriptRunner.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"

namespace {
// values is a list, not a map, because names are matched by prefix and the order of the entries
// decides which one is tried first.
struct Registry {
    std::map<std::string, ScriptRunner::Command> commands;
    struct Values {
        std::string prefix;
        ScriptRunner::ValueReader reader;
        ScriptRunner::ValueWriter writer;
    };
    std::vector<Values> values;
    std::function<void()> prefSet;
};
Registry& R() {
    // Built on first use, so a registration made from another file's static initialiser finds it
    // ready.
    static Registry r;
    return r;
}

// Commands and values that exist in the scenario language but arrive with a
// later part of the game.
const char* const kLateCommands[] = {"teleport", "autopilot", "ad", "set", "colour"};
// Checked only after the registered entries, so registering one of these prefixes replaces the
// "not available yet" answer with real values.
const char* const kLateValues[] = {"SaveData.", "GameManager.", "Car."};

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // p == e refuses leftovers such as the s in "5s", and isfinite refuses inf and nan, which
    // from_chars would accept.
    return ec == std::errc() && p == e && std::isfinite(out);
}

bool ParseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // "3.0" stops at the point and fails, and a number too big for long long fails through ec.
    // EvalCondition relies on this to tell whole numbers from fractions.
    return ec == std::errc() && p == s.data() + s.size();
}

bool IsOp(const std::string& w) { return w == "==" || w == "!=" || w == "<" || w == "<=" || w == ">" || w == ">="; }

bool Compare(double a, const std::string& op, double b, bool approx) {
    // With approx, values within 0.0001 of each other count as equal for every operator: 0.99995
    // against 1 passes == and <= but fails < and !=. Otherwise eps is 0 and the comparison is
    // exact.
    const double eps = approx ? 1e-4 : 0.0;
    if (op == "==") return std::fabs(a - b) <= eps;
    if (op == "!=") return std::fabs(a - b) > eps;
    if (op == "<") return a < b - eps;
    if (op == "<=") return a <= b + eps;
    if (op == ">") return a > b + eps;
    if (op == ">=") return a >= b - eps;
    return false;
}

std::string Join(const ScriptRunner::Args& w, size_t b, size_t e) {
    std::string s;
    for (size_t i = b; i < e; ++i) {
        if (i > b) s += ' ';
        s += w[i];
    }
    return s;
}

Scene* Active() { return SceneManager::GetActiveScene(); }

// Fills error whenever it returns null, so callers can simply return false.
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
    // to_chars on the float gives the shortest text that reads back as the same float, so 0.1f
    // prints as 0.1 and not as 0.10000000149011612. number keeps v in full.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    s.text = ec == std::errc() ? std::string(buf, p) : std::to_string(v);
    return s;
}

std::string ScriptValue::ToString() const { return text; }

// Registering a name again replaces its earlier command.
void ScriptRunner::RegisterCommand(const std::string& name, Command command) { R().commands[name] = std::move(command); }

void ScriptRunner::RegisterValues(const std::string& prefix, ValueReader reader, ValueWriter writer) {
    // A known prefix gets its new functions in its old place, so the search order stays the same;
    // a new one joins the end. If one prefix begins another, register the longer one first, or the
    // shorter one takes its names.
    for (auto& v : R().values)
        if (v.prefix == prefix) {
            v.reader = std::move(reader);
            v.writer = std::move(writer);
            return;
        }
    R().values.push_back({prefix, std::move(reader), std::move(writer)});
}

void ScriptRunner::ClearRegistrations() {
    // This destroys the stored functions with whatever they captured, so it has to run before
    // anything they refer to goes away.
    R().commands.clear();
    R().values.clear();
    R().prefSet = nullptr;
}

void ScriptRunner::OnPrefSet(std::function<void()> apply) { R().prefSet = std::move(apply); }

// A rate of 0 or less falls back to 60 frames a second; 50 gives a step of 0.02 seconds. The
// stream is kept by reference and must outlive the runner.
ScriptRunner::ScriptRunner(Engine& engine, float fps, std::ostream& out)
    : m_engine(engine), m_dt(fps > 0 ? 1.0f / fps : 1.0f / 60.0f), m_out(out) {
    // The transcript shows every log line as it is written.
    m_sink = Log::AddSink([this](LogLevel level, const std::string& msg) {
        m_out << "[" << LogLevelName(level) << "] " << msg << "\n";
    });
}

// The sink captured this, so it has to go with the runner; a later log line would otherwise write
// through a dead pointer.
ScriptRunner::~ScriptRunner() { Log::RemoveSink(m_sink); }

void ScriptRunner::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) m_engine.Step(m_dt);
}

bool ScriptRunner::RunUntil(const std::function<bool()>& pred, double seconds) {
    // pred is tested before the clock, so a condition that already holds costs no frame, and
    // seconds = 0 still tests it once. While pred stays false, the loop ends only because stepping
    // the engine moves Time::unscaledTime on.
    double until = Time::unscaledTime + seconds;
    while (!pred()) {
        // The small margin keeps rounding in the summed frame times from adding one more frame.
        if (Time::unscaledTime + 1e-9 >= until) return false;
        m_engine.Step(m_dt);
    }
    return true;
}

// Words end at a space, tab or carriage return. A quote at the start of a word keeps its spaces,
// so press "Main Menu/Play" gives two words. A blank line also returns an empty list, so callers
// must look at error to notice an unclosed quote.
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
                // Only a quote or a backslash can be escaped; a backslash before anything else
                // stays in the word.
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
        // A quoted word ends at its closing quote even with no space after it. "" is kept as an
        // empty word, so a script can compare a text with nothing.
        words.push_back(w);
    }
    return words;
}

int ScriptRunner::RunFile(const std::string& path) {
    std::error_code ec;
    // On some systems a folder opens as a stream and reads as empty, which would then pass as a
    // script without commands. With ec the check returns false on trouble instead of throwing.
    if (std::filesystem::is_directory(path, ec)) {
        m_out << path << ": cannot read the script file: it is a folder\n";
        m_out << "script failed at " << path << ":0\n";
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_out << path << ": cannot read the script file\n";
        m_out << "script failed at " << path << ":0\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return RunText(ss.str(), path);
}

// Blank and comment lines are dropped but still counted, so each Line keeps its number in the file
// for messages. error must be empty on entry, because it is tested after each line.
bool ScriptRunner::Parse(const std::string& text, std::vector<Line>& lines, int& errorLine, std::string& error) {
    lines.clear();
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t first = raw.find_first_not_of(" \t\r");
        // # starts a comment only as the first visible character; further along it is part of a
        // word.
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
    // Nothing runs until all of the text has parsed, so an unclosed quote on the last line means
    // no command is executed.
    if (!Parse(text, lines, errorLine, parseError)) {
        m_out << fileName << ":" << errorLine << ": " << parseError << "\n";
        m_out << "script failed at " << fileName << ":" << errorLine << "\n";
        return 1;
    }
    // A script that opens with scene chooses its own start; any other, even an empty one, first
    // goes through startGame if that is set.
    if ((lines.empty() || lines.front().words[0] != "scene") && startGame) startGame();

    int executed = 0;
    for (auto& l : lines) {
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
    // rfind at position 0 tests whether name starts with the prefix. An entry without a reader is
    // passed over and the search goes on.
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

// Judges the words from b up to, but not including, e. A false return means the condition cannot
// be judged, with the reason in error. A true return means result is valid, and when result is
// false error describes the mismatch. Callers need both answers to tell a broken condition from
// one that does not hold yet.
bool ScriptRunner::EvalCondition(const Args& w, size_t b, size_t e, bool& result, std::string& error) {
    size_t count = e - b;
    if (count == 0) {
        error = "missing condition";
        return false;
    }
    const std::string& head = w[b];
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
        // A missing object is an answer here, not an error: active and inactive both come out
        // false, so wait-until can wait for an object to appear.
        GameObject* o = s ? s->FindPath(w[b + 1]) : nullptr;
        bool active = o && o->activeInHierarchy();
        result = head == "active" ? active : (o && !active);
        if (!result) error = "expected " + w[b + 1] + " to be " + head + ", found " + (o ? (active ? "active" : "inactive") : "no such object");
        return true;
    }
    if (head == "interactable" || head == "not-interactable") {
        if (!needPath(2)) return false;
        // Unlike active, this treats a missing object as an error, which ends a wait-until at
        // once.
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
        // The outer == turns the answer round for !=. Equal texts give true == true with ==, but
        // true == false with !=.
        result = (t->text == w[b + 3]) == (op == "==");
        if (!result) error = "expected text " + w[b + 1] + " " + op + " \"" + w[b + 3] + "\", found \"" + t->text + "\"";
        return true;
    }
    if (head == "fill") {
        if (!needPath(4)) return false;
        GameObject* o = FindObject(w[b + 1], error);
        if (!o) return false;
        auto* img = o->GetComponent<Image>();
        // The object's own image comes first; child 0 is tried only when it has none.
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
        // The tolerance applies even against a whole number, so a fill of 0.99995 passes == 1.
        result = Compare(img->fillAmount(), w[b + 2], x, true);
        if (!result) error = "expected fill " + w[b + 1] + " " + w[b + 2] + " " + w[b + 3] + ", found " + ScriptValue::Float(img->fillAmount()).text;
        return true;
    }
    if (head == "scene") {
        if (count != 3 || (w[b + 1] != "==" && w[b + 1] != "!=")) {
            error = "expected: scene == NAME, found: " + Join(w, b, e);
            return false;
        }
        // Without an active scene the name is empty, so a comparison with a real name fails for ==
        // and holds for !=.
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
            // Exact only when the value is not a float and the script wrote a whole number.
            // Comparing with 5.0 uses the tolerance, since ParseInt refuses it.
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

bool ScriptRunner::Execute(const Args& w, std::string& error) {
    // Needs at least one word; Parse guarantees it by dropping lines without any.
    const std::string& cmd = w[0];
    auto argc = w.size() - 1;
    // Returns false so that a command can set the message and fail in one statement.
    auto usage = [&](const char* form) {
        error = std::string("usage: ") + form;
        return false;
    };
    // A player can touch a scene only in a frame, after its objects have
    // started; a script acting between frames right after a load must not
    // reach a button or the car before that (the garage reads the cars'
    // factory colours at its start).
    static const char* const kActing[] = {"press", "slider", "colour", "teleport", "autopilot"};
    for (const char* acting : kActing)
        if (cmd == acting && Active()) Active()->RunPendingStarts();

    if (cmd == "scene") {
        if (argc != 1) return usage("scene NAME");
        if (!SceneManager::LoadSceneNow(w[1])) {
            error = "no scene named " + w[1];
            return false;
        }
        RunFrames(1);  // Start runs in the first frame
        return true;
    }
    if (cmd == "frames") {
        long long n;
        // ParseInt accepts the whole long long range, so n has to be checked against int's before
        // the cast below.
        if (argc != 1 || !ParseInt(w[1], n) || n < 0 || n > INT32_MAX) return usage("frames N (0 <= N <= 2147483647)");
        RunFrames(static_cast<int>(n));
        return true;
    }
    if (cmd == "wait") {
        double s;
        if (argc != 1 || !ParseDouble(w[1], s) || s < 0) return usage("wait SECONDS");
        // Rounds up to whole frames: at 60 frames a second, 0.51 s is 30.6 steps and runs 31.
        // Subtracting 1e-6 absorbs float error: at 50, the step is slightly under 0.02, so 0.5 s
        // comes to 25.0000006 and would otherwise run 26.
        double count = std::ceil(s / m_dt - 1e-6);
        // Converting a count past int's range is undefined: refuse it.
        if (count > INT32_MAX) {
            error = "wait " + w[1] + ": longer than " + std::to_string(INT32_MAX) + " frames";
            return false;
        }
        int frames = static_cast<int>(count);
        RunFrames(frames);
        return true;
    }
    if (cmd == "wait-until") {
        size_t end = w.size();
        double within = 30;
        // within counts only as the second-last word with a condition in front of it. Four words
        // is the least: the command, one condition word, within and the seconds.
        if (w.size() >= 4 && w[w.size() - 2] == "within") {
            if (!ParseDouble(w.back(), within) || within < 0) return usage("wait-until CONDITION [within SECONDS]");
            end = w.size() - 2;
        }
        bool ok = false;
        std::string condError;
        bool held = RunUntil(
            [&] {
                condError.clear();
                bool r = false;
                ok = EvalCondition(w, 1, end, r, condError);
                // Stops on a broken condition as well as on a true one, so a misspelt name fails
                // at once and not after the full 30 seconds.
                return !ok || r;
            },
            within);
        if (!ok) {
            error = condError;
            return false;
        }
        if (!held) {
            // condError still holds the mismatch from the last test, so the message shows what was
            // found when time ran out.
            error = "waited " + ScriptValue::Float(within).text + " s: " + condError;
            return false;
        }
        return true;
    }
    if (cmd == "expect") {
        bool r = false;
        if (!EvalCondition(w, 1, w.size(), r, error)) return false;
        // On a mismatch EvalCondition has already put the expected and found values into error.
        return r;
    }
    if (cmd == "expect-log" || cmd == "expect-no-log") {
        if (argc != 1) return usage("expect-log TEXT");
        bool found = m_capture.Contains(w[1]);
        if (cmd == "expect-log" && !found) error = "expected a log line containing \"" + w[1] + "\", found none";
        if (cmd == "expect-no-log" && found) error = "expected no log line containing \"" + w[1] + "\", found one";
        return cmd == "expect-log" ? found : !found;
    }
    if (cmd == "press") {
        if (argc != 1) return usage("press PATH");
        GameObject* o = FindObject(w[1], error);
        if (!o) return false;
        auto* btn = o->GetComponent<Button>();
        if (!btn) {
            error = w[1] + " has no button";
            return false;
        }
        // Tested apart from IsInteractable so that the message says which of the two stopped the
        // press.
        if (!o->activeInHierarchy()) {
            error = "button " + w[1] + " is inactive";
            return false;
        }
        if (!btn->IsInteractable()) {
            error = "button " + w[1] + " is not interactable";
            return false;
        }
        btn->Press();
        return true;
    }
    if (cmd == "slider") {
        double v;
        if (argc != 2 || !ParseDouble(w[2], v)) return usage("slider PATH VALUE");
        GameObject* o = FindObject(w[1], error);
        if (!o) return false;
        auto* s = o->GetComponent<Slider>();
        if (!s) {
            error = w[1] + " has no slider";
            return false;
        }
        if (!s->IsInteractable()) {
            error = "slider " + w[1] + " is inactive or not interactable";
            return false;
        }
        s->SetValue(static_cast<float>(v));
        return true;
    }
    if (cmd == "key") {
        if (argc != 2 || (w[2] != "down" && w[2] != "up")) return usage("key NAME down|up");
        KeyCode k = Input::KeyFromName(w[1]);
        if (k == KeyCode::None) {
            error = "unknown key " + w[1];
            return false;
        }
        Input::SetKey(k, w[2] == "down");
        return true;
    }
    if (cmd == "input") {
        DriveAxis a;
        double v;
        if (argc != 2 || !Input::AxisFromName(w[1], a) || !ParseDouble(w[2], v))
            return usage("input throttle|brake|steer|handbrake VALUE");
        // Only steer goes below zero. A value outside the range is refused, not clamped, so brake
        // -0.5 fails the script.
        double lo = a == DriveAxis::Steer ? -1 : 0;
        if (v < lo || v > 1) {
            error = w[1] + " takes " + (a == DriveAxis::Steer ? "-1..1" : "0..1") + ", found " + w[2];
            return false;
        }
        Input::SetAxis(a, static_cast<float>(v));
        return true;
    }
    if (cmd == "pref") {
        long long v;
        if (argc != 2 || !ParseInt(w[2], v) || v < INT32_MIN || v > INT32_MAX) return usage("pref KEY INTEGER");
        Prefs::SetInt(w[1], static_cast<int>(v));
        // Called after SetInt, so the hook can read the new value.
        if (R().prefSet) R().prefSet();
        return true;
    }
    if (cmd == "print") {
        if (argc != 1) return usage("print VALUE");
        ScriptValue v;
        if (!ReadValue(w[1], v, error)) return false;
        m_out << v.ToString() << "\n";
        return true;
    }
    if (cmd == "screenshot") {
        if (argc != 1) return usage("screenshot FILE");
        // A headless run passes with a note, so one script serves both kinds of run.
        // NullRenderer::Screenshot returns false, which would fail the line below.
        if (m_engine.renderer().headless()) {
            m_out << "note: headless run, screenshot " << w[1] << " skipped\n";
            return true;
        }
        if (!m_engine.renderer().Screenshot(w[1])) {
            error = "cannot write screenshot " + w[1];
            return false;
        }
        return true;
    }
    if (cmd == "set") {
        if (argc != 2) return usage("set VALUE X");
        // The first prefix that fits decides, even when it has no writer, whereas ReadValue goes
        // on past an entry without a reader.
        for (auto& v : R().values)
            if (w[1].rfind(v.prefix, 0) == 0) {
                if (!v.writer) {
                    error = w[1] + " cannot be set";
                    return false;
                }
                return v.writer(w[1], w[2], error);
            }
        for (const char* late : kLateValues)
            if (w[1].rfind(late, 0) == 0) {
                error = "set " + w[1] + ": not available yet";
                return false;
            }
        error = "unknown value " + w[1];
        return false;
    }
    // Built-in names have been handled above, so a command registered under one of them is not
    // reached. The function gets only the words after the name.
    auto it = R().commands.find(cmd);
    if (it != R().commands.end()) {
        Args args(w.begin() + 1, w.end());
        return it->second(*this, args, error);
    }
    // Tells a known command that nobody has registered apart from a misspelt one.
    for (const char* late : kLateCommands)
        if (cmd == late) {
            error = cmd + ": not available yet";
            return false;
        }
    error = "unknown command " + cmd;
    return false;
}
