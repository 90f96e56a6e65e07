/*
 * Sends each log line to stderr through one shared spdlog logger, as plain text or as JSON. Write
 * first hands the line to the capture active on the calling thread, then picks the form from
 * g_json. In JSON mode the work is split: the logger's pattern opens the object and Write supplies
 * the rest with the closing brace, so the pattern and the flag belong together.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace engine::log {
namespace {

// The innermost live capture of this thread, null when there is none; lines written on other
// threads do not reach it.
thread_local LogCapture* t_capture = nullptr;
std::atomic<bool> g_json{false};

std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the control
        // character test below; as unsigned they are copied unchanged, which keeps UTF-8 text
        // whole.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20) {
            out += fmt::format("\\u{:04x}", static_cast<int>(u));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warn: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

Level LevelFromEnv() {
    const char* v = std::getenv("GAME_LOG_LEVEL");
    if (!v) return Level::Info;
    if (std::strcmp(v, "debug") == 0) return Level::Debug;
    if (std::strcmp(v, "warn") == 0) return Level::Warn;
    if (std::strcmp(v, "error") == 0) return Level::Error;
    return Level::Info;
}

// Built on first use, so GAME_LOG_LEVEL is read once, at that moment; SetConsoleLevel changes the
// level afterwards.
std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("game");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(ToSpd(LevelFromEnv()));
        return l;
    }();
    return logger;
}

}  // namespace

void Write(Level level, std::string_view message) {
    try {
        // Captured before the logger applies its level, so a test sees debug lines that the
        // console drops.
        if (t_capture) t_capture->m_lines.push_back({level, std::string(message)});
        if (!g_json.load(std::memory_order_relaxed)) {
            Logger()->log(ToSpd(level), "{}", message);
        } else if (message.size() >= 2 && message.front() == '{' && message.back() == '}') {
            // The pattern opens the object with time and level.
            Logger()->log(ToSpd(level), "{}", message.substr(1));
        } else {
            // The last two braces print as the one that closes the object: hi comes out as
            // "msg":"hi"}.
            Logger()->log(ToSpd(level), "\"msg\":{}}}", JsonString(message));
        }
    } catch (...) {
        // Logging must never take the caller down.
    }
}

void SetConsoleLevel(Level level) { Logger()->set_level(ToSpd(level)); }

void SetJsonLines(bool on) {
    if (on)
        Logger()->set_pattern("{\"time\":\"%Y-%m-%dT%H:%M:%S.%eZ\",\"level\":\"%l\",%v",
                              spdlog::pattern_time_type::utc);
    else
        Logger()->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    g_json = on;
}

// Captures nest: the newest takes the lines and its destructor hands them back to the previous
// one, so they must end in reverse order on the thread that made them.
LogCapture::LogCapture() : m_previous(t_capture) { t_capture = this; }
LogCapture::~LogCapture() { t_capture = m_previous; }

bool LogCapture::Contains(std::string_view needle, Level level) const {
    for (const auto& line : m_lines)
        if (line.level >= level && line.text.find(needle) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(Level level) const {
    int n = 0;
    for (const auto& line : m_lines)
        if (line.level == level) ++n;
    return n;
}

}  // namespace engine::log
