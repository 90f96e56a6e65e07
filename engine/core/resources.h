#pragma once
// Designer data under the assets folder. Relative paths only: an absolute path
// or one that climbs out with ".." is refused, so names read from data files or
// the network can never reach other files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    /// Root: $GAME_ASSETS_DIR when set, else the folder the build was configured with.
    Resources();
    explicit Resources(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& root() const { return m_root; }
    /// Full path of a relative asset name; empty when the name is unsafe.
    std::filesystem::path Resolve(std::string_view relative) const;
    /// Whole file as text; nullopt (and a logged error) when missing or unsafe.
    std::optional<std::string> ReadText(std::string_view relative) const;
    bool Exists(std::string_view relative) const;

    static bool IsSafeRelative(std::string_view relative);

private:
    std::filesystem::path m_root;
};

}  // namespace engine
