/*
 * Sends each line to stderr while the console is on, then to the sinks in the order they were
 * added. The static functions share one state object, and LogCapture is simply a sink registered
 * for the lifetime of its object.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;  // ordered: sinks run in the order added
    int nextId = 1;
    bool console = true;
};
// Built on first use, so a log call during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::string text(message);
    if (s.console) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    }
    // Copy so a sink may add or remove sinks while we run.
    auto sinks = s.sinks;
    // A sink removed during this loop still gets the current line from the copy; one added starts
    // with the next line.
    for (auto& [id, sink] : sinks) sink(level, text);
}

// Ids only count up, so a stale id does not remove a newer sink.
int Log::AddSink(Sink sink) {
    auto& s = State();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
bool Log::ConsoleEnabled() { return State().console; }

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the class cannot be copied.
    m_sink = Log::AddSink([this](LogLevel level, const std::string& msg) { m_entries.push_back({level, msg}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_sink); }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    // Counts lines, not occurrences; an empty text matches every line.
    for (auto& e : m_entries)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(std::string_view text, LogLevel level) const {
    int n = 0;
    for (auto& e : m_entries)
        if (e.level == level && e.message.find(text) != std::string::npos) ++n;
    return n;
}
