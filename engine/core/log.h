#pragma once
// The debug log. Formatting is fmt-style; the sink is spdlog (log.cpp).
// Tests can capture what was written through LogCapture.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

/// Writes one line at the given level. Never throws.
void Write(Level level, std::string_view message);

/// Lowest level that reaches the console (default Info; GAME_LOG_LEVEL=debug|info|warn|error).
void SetConsoleLevel(Level level);

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warn(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Warn, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

/// Console lines as JSON objects, one per line: {"time":..,"level":..,"msg":..}.
/// A message that is itself a JSON object has its fields merged in instead of "msg".
void SetJsonLines(bool on);

/// Records every line written on this thread while it lives (for tests).
class LogCapture {
public:
    struct Line {
        Level level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }
    /// True when some line at `level` or above contains `needle`.
    bool Contains(std::string_view needle, Level level = Level::Debug) const;
    int Count(Level level) const;
    void Clear() { m_lines.clear(); }

private:
    friend void Write(Level, std::string_view);
    std::vector<Line> m_lines;
    LogCapture* m_previous;
};

}  // namespace engine::log
