/*
 * Maps relative asset names to files under one root folder and reads them. Exists and ReadText
 * both go through Resolve, which signals a refused name with an empty path.
 */
#include "engine/core/resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

Resources::Resources() {
    if (const char* d = std::getenv("GAME_ASSETS_DIR"); d && *d)
        m_root = d;
    else
        m_root = GAME_DEFAULT_ASSETS_DIR;
}

bool Resources::IsSafeRelative(std::string_view relative) {
    // The system takes a file name only up to the first NUL, so the file opened would differ from
    // the name checked.
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
    const fs::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Compares whole path parts: a..b.txt passes, while maps/../a.txt is refused even though it
    // would stay under the root.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

fs::path Resources::Resolve(std::string_view relative) const {
    if (!IsSafeRelative(relative)) return {};
    return m_root / fs::path(relative);
}

bool Resources::Exists(std::string_view relative) const {
    const fs::path p = Resolve(relative);
    std::error_code ec;
    // The error code overload reports failures as false instead of throwing; a folder is false
    // too.
    return !p.empty() && fs::is_regular_file(p, ec);
}

std::optional<std::string> Resources::ReadText(std::string_view relative) const {
    const fs::path p = Resolve(relative);
    if (p.empty()) {
        log::Error("asset name '{}' is not a safe relative path; refused", relative);
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        log::Error("asset '{}' not found under {}", relative, m_root.string());
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
