#pragma once
// Where room-server's settings come from. Every option has a flag, an
// environment variable and a key in the settings file; a flag beats the
// environment, which beats the file, which beats the built-in default.
// The file is written, every line commented out, on first run.

#include <filesystem>
#include <string>
#include <vector>

// CLI11's headers trip -Wnull-dereference under optimisation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

namespace roomserver {

/// The settings file named by --config / ROOM_SERVER_CONFIG, else the default
/// location: $XDG_CONFIG_HOME or ~/.config under deep-station/, else next to
/// the binary. Empty means "none" (no file is read or written).
std::filesystem::path SettingsFilePath(const std::vector<std::string>& args);

/// A commented settings file listing every option of `app` with its default.
std::string SettingsFileText(const CLI::App& app);

/// Parses `args` (argv without the program name) into `app`, filling what the
/// command line leaves unset from the environment and then from `file`
/// (written first when missing). Answers an empty string when the process may
/// start, else one line saying which setting is wrong and where it came from.
/// `help` is set when the command line asked for help (already printed);
/// `notes` gets lines to log once the log format is known.
struct SettingsNote {
    bool warn = false;
    std::string text;
};
std::string ParseSettings(CLI::App& app, const std::vector<std::string>& args,
                          const std::filesystem::path& file, bool& help,
                          std::vector<SettingsNote>& notes);

}  // namespace roomserver
