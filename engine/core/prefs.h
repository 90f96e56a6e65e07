#pragma once
// Stored preferences: int, float and string values by key, kept in one JSON
// file. Writes go to a temporary file that replaces the old one atomically,
// so a crash mid-write leaves the previous file intact. A file that cannot be
// read is moved aside as "<name>.corrupt" (never deleted) and defaults apply.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
public:
    /// With an empty path the store lives in memory only.
    explicit Prefs(std::filesystem::path file = {});

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes pending changes now. Answers false (and logs) when the write failed;
    /// the previous file then stays as it was.
    bool Save();
    bool dirty() const { return m_dirty; }
    const std::filesystem::path& file() const { return m_file; }

    /// Default folder for the user's data: $GAME_DATA_DIR, else $XDG_DATA_HOME/deepstation,
    /// else ~/.local/share/deepstation.
    static std::filesystem::path DefaultDataDir();
    /// The desktop game's preferences file: prefs.json in DefaultDataDir().
    static std::filesystem::path DefaultFile();

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void Set(std::string_view key, Value v);

    std::filesystem::path m_file;
    std::map<std::string, Value, std::less<>> m_values;
    /// Entries the store could not take (out of range, other types), kept as
    /// written so that saving never loses them.
    std::map<std::string, std::string> m_unread;
    bool m_dirty = false;
};

}  // namespace engine
