/*
 * Works out room-server's settings by turning the environment and the settings file into extra
 * command-line flags, then letting CLI11 parse one combined list. SettingsFilePath picks the file
 * from the raw arguments, because the file must be known before the real parse; ParseSettings then
 * creates or reads it. One test, a long name plus an environment name, decides which options are
 * listed in a new file, accepted from it and injected. Errors travel as strings, where an empty
 * one means success.
 */
#include "settings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>


namespace roomserver {
namespace {

constexpr const char* kConfigOption = "config";

struct Given {
    std::string value;
    std::string source;  ///< where it came from, for error lines
};

/// Long option names the command line sets, and the value of --config if given.
std::map<std::string, std::string> CommandLineNames(const std::vector<std::string>& args) {
    std::map<std::string, std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A bare "--" ends the options; what follows is positional and must not count as a set
        // name.
        if (a == "--") break;
        if (a.rfind("--", 0) != 0 || a.size() == 2) continue;
        auto eq = a.find('=');
        // For "--port=7000" the '=' is at index 6, so four characters from index 2 give "port".
        std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        // This scan cannot tell a switch from an option that takes a value, so after a switch it
        // may hold an unrelated word. Callers rely on the value of --config only and otherwise
        // just test whether a name is present.
        std::string value;
        if (eq != std::string::npos)
            value = a.substr(eq + 1);
        else if (i + 1 < args.size())
            value = args[i + 1];
        names[name] = value;
    }
    return names;
}

std::string Trim(const std::string& s) {
    // Dropping '\r' as well lets files with Windows line endings parse the same way.
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

/// Reads `key = value` lines; answers an error line or empty.
std::string ReadFile(const std::filesystem::path& file, const std::set<std::string>& known,
                     std::map<std::string, Given>& out) {
    std::ifstream in(file);
    if (!in) return "cannot read settings file " + file.string();
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string t = Trim(line);
        // '#' counts only as the first character of a line; later on it belongs to the value, so
        // "key = a#b" yields "a#b".
        if (t.empty() || t[0] == '#') continue;
        const std::string where = file.string() + ":" + std::to_string(n);
        // Only the first '=' splits the line, so a value may itself contain '='.
        auto eq = t.find('=');
        if (eq == std::string::npos) return where + ": expected 'key = value', got '" + t + "'";
        std::string key = Trim(t.substr(0, eq));
        std::string value = Trim(t.substr(eq + 1));
        // Quotes come off after trimming, which is how a value keeps leading or trailing blanks.
        // The size test stops a lone quote from being taken as both ends of a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // An unknown key is an error, so a misspelt setting stops the start instead of quietly
        // leaving the default in force.
        if (!known.count(key)) return where + ": unknown setting '" + key + "'";
        if (out.count(key)) return where + ": '" + key + "' is set twice";
        out[key] = {value, where};
    }
    return {};
}

// Writes to a sibling ".tmp" file and renames it into place, so a write that fails halfway never
// leaves a partial file under the real name.
std::string WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    // The result is not checked here: if the folder is missing, opening the file below fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto tmp = file;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::trunc);
        if (!out || !(out << text) || !(out.flush())) return "cannot write " + tmp.string();
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return "cannot write " + file.string();
    }
    return {};
}

}  // namespace

std::filesystem::path SettingsFilePath(const std::vector<std::string>& args) {
    // The flag wins over ROOM_SERVER_CONFIG, and both win over the default locations. An
    // environment variable set to an empty string counts as unset throughout.
    auto names = CommandLineNames(args);
    std::string chosen;
    if (auto it = names.find(kConfigOption); it != names.end()) {
        chosen = it->second;
    } else if (const char* env = std::getenv("ROOM_SERVER_CONFIG"); env && *env) {
        chosen = env;
    } else {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) return std::filesystem::path(xdg) / "deep-station" / "room-server.conf";
        if (home && *home)
            return std::filesystem::path(home) / ".config" / "deep-station" / "room-server.conf";
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::filesystem::path("room-server.conf") : exe.parent_path() / "room-server.conf";
    }
    if (chosen == "none") return {};
    return chosen;
}

std::string SettingsFileText(const CLI::App& app) {
    std::ostringstream s;
    s << "# room-server settings, one 'key = value' per line; '#' starts a comment line.\n"
         "# Each key is also a flag (--key=value) and an environment variable (named\n"
         "# below). A flag beats the environment, which beats this file, which beats\n"
         "# the default. Lists are comma-separated; an empty value keeps the default.\n"
         "# Uncomment a line to change it.\n";
    for (const CLI::Option* opt : app.get_options()) {
        // Options without an environment name, or without a long one, are not settings and stay
        // out of the file.
        if (opt->get_lnames().empty() || opt->get_envname().empty()) continue;
        const std::string& name = opt->get_lnames().front();
        if (name == kConfigOption) continue;
        s << "\n# " << opt->get_description() << " (" << opt->get_envname() << ")\n";
        std::string def = opt->get_default_str();
        if (def.size() >= 2 && def.front() == '[' && def.back() == ']') {
            // CLI11 shows list defaults as [a,b]; the file takes a,b.
            def = def.substr(1, def.size() - 2);
        }
        s << "# " << name << " = " << def << "\n";
    }
    return s.str();
}

std::string ParseSettings(CLI::App& app, const std::vector<std::string>& args,
                          const std::filesystem::path& file, bool& help,
                          std::vector<SettingsNote>& notes) {
    help = false;
    // Accepts the same keys that SettingsFileText writes, so uncommenting a generated line gives a
    // known key.
    std::set<std::string> known;
    for (const CLI::Option* opt : app.get_options())
        if (!opt->get_lnames().empty() && !opt->get_envname().empty() &&
            opt->get_lnames().front() != kConfigOption)
            known.insert(opt->get_lnames().front());

    const auto onCommandLine = CommandLineNames(args);
    // A request for help neither creates the file nor fails on a broken one.
    const bool askedForHelp = onCommandLine.count("help") ||
                              std::find(args.begin(), args.end(), "-h") != args.end();
    std::map<std::string, Given> fromFile;
    if (!file.empty() && !askedForHelp) {
        std::error_code ec;
        // A file that cannot be written is only a warning, since the defaults still work; a file
        // that exists but cannot be read or parsed stops the start.
        if (!std::filesystem::exists(file, ec)) {
            if (auto err = WriteFile(file, SettingsFileText(app)); err.empty())
                notes.push_back({false, "room-server: wrote the default settings to " + file.string()});
            else
                notes.push_back({true, "room-server: " + err + "; running on defaults"});
        } else if (auto err = ReadFile(file, known, fromFile); !err.empty()) {
            return err;
        }
    }

    // Options the command line leaves unset are given ahead of it, from the
    // environment or else the file, so each option is set exactly once.
    std::vector<std::string> full;
    std::map<std::string, Given> injected;
    for (const CLI::Option* opt : app.get_options()) {
        if (opt->get_lnames().empty() || opt->get_envname().empty()) continue;
        const std::string& name = opt->get_lnames().front();
        if (onCommandLine.count(name)) continue;
        Given g;
        if (const char* env = std::getenv(opt->get_envname().c_str()); env && *env) {
            g = {env, "environment " + opt->get_envname()};
        } else if (auto it = fromFile.find(name); it != fromFile.end() && !it->second.value.empty()) {
            g = it->second;  // an empty value leaves the default
        } else {
            continue;
        }
        // Name and value go in as one argument, so a value beginning with '-' is not mistaken for
        // another flag.
        full.push_back("--" + name + "=" + g.value);
        injected[name] = g;
    }
    full.insert(full.end(), args.begin(), args.end());

    // These pointers refer into the strings of `full` and `program`, so neither may change until
    // the parse is done.
    std::vector<char*> argv;
    std::string program = "room-server";
    argv.push_back(program.data());
    for (auto& a : full) argv.push_back(a.data());
    try {
        app.parse(int(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        help = true;
        app.exit(e);
        return {};
    } catch (const CLI::ParseError& e) {
        // Name the source of the offending value: the longest option name the message mentions.
        std::string msg = e.what();
        std::string best;
        // The longest match wins because one name can begin another: a message about
        // "--port-range" also contains "--port". With no match among the injected names, the
        // command line is blamed.
        for (const auto& [name, g] : injected)
            if (msg.find("--" + name) != std::string::npos && name.size() > best.size()) best = name;
        if (best.empty()) return "invalid command line: " + msg;
        const Given& g = injected[best];
        // The parser's message is left out too, as it can quote the value.
        if (best.find("token") != std::string::npos || best.find("password") != std::string::npos)
            // a secret is never echoed
            return "invalid setting " + best + " from " + g.source;
        return "invalid setting " + best + " = '" + g.value + "' from " + g.source + ": " + msg;
    }
    return {};
}

}  // namespace roomserver
