#pragma once
// The engine log: three levels, any number of sinks. The game's quoted log
// lines are part of its behaviour, so tests read them through LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // The console sink writes "[info] ..." lines to stderr; on by default.
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_entries; }
    // Lines containing text (any level, or only the given level).
    int Count(std::string_view text) const;
    int Count(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    bool Contains(std::string_view text, LogLevel level) const { return Count(text, level) > 0; }
    void Clear() { m_entries.clear(); }

private:
    int m_sink = -1;
    std::vector<LogEntry> m_entries;
};
