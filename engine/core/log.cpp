#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <cstring>

namespace engine::log {
namespace {

thread_local LogCapture* t_capture = nullptr;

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
        if (t_capture) t_capture->m_lines.push_back({level, std::string(message)});
        Logger()->log(ToSpd(level), "{}", message);
    } catch (...) {
        // Logging must never take the caller down.
    }
}

void SetConsoleLevel(Level level) { Logger()->set_level(ToSpd(level)); }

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
