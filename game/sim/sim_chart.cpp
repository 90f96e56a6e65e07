/*
 * Turns the cells of a parameter sweep into a JSON report or a chart. For the chart it writes data
 * files and a gnuplot script into a temporary folder, runs gnuplot as a child process and waits
 * for it. Cells with the same label form one line across imposter counts. Win rates are fractions
 * in the cells and the JSON, and percentages in the chart. Both outputs set the measured crew rate
 * beside the one from the death-process model.
 */
#include "game/sim/sim_chart.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

// POSIX leaves this declaration to the program; it hands our own environment on to the child.
extern char** environ;

namespace sim {
namespace {

// Runs a program with an argument list (no shell), its output to `log`; the exit status.
int Spawn(const std::vector<std::string>& argv, const std::string& log, std::string& error) {
    // These point into argv's strings, which must stay unchanged until the spawn call returns; the
    // closing null marks the end of the list.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the redirection of standard output: actions run in order, and the other way
    // round errors would go to the old output, not the log.
    posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawnp returns the error number itself rather than setting errno, hence strerror(rc).
    if (rc != 0) {
        error = fmt::format("cannot run {}: {} (install gnuplot-nox: scripts/setup-deps.sh)",
                            argv[0], std::strerror(rc));
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) {
        error = "lost the chart process";
        return -1;
    }
    // A child ended by a signal also gives -1, but leaves error empty; DrawChart then takes the
    // reason from the log.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A value for gnuplot's string syntax: no quotes or backslashes can end it early.
std::string Quoted(std::string s) {
    for (char& c : s)
        if (c == '"' || c == '\\' || c == '\n') c = ' ';
    return "\"" + s + "\"";
}

}  // namespace

// Values a=1.5 and b=2 give "a=1.5 b=2". DrawChart also groups by this text, so cells whose values
// print alike share a line.
std::string CellLabel(const std::vector<Param>& values) {
    if (values.empty()) return "shipped data";
    std::string s;
    for (const Param& p : values) s += fmt::format("{}{}={:g}", s.empty() ? "" : " ", p.name, p.value);
    return s;
}

std::string SweepJson(const SweepConfig& cfg, const std::vector<SweepCell>& cells) {
    std::string s = fmt::format(
        "{{\n  \"players\": {}, \"matchesPerCell\": {}, \"seed\": {}, \"onlineRules\": {},\n"
        "  \"cells\": [",
        cfg.players, cfg.matches, cfg.seed, cfg.onlineRules);
    for (size_t i = 0; i < cells.size(); ++i) {
        const SweepCell& c = cells[i];
        const Table& t = c.table;
        std::string values;
        for (const Param& p : c.values)
            values += fmt::format("{}\"{}\": {:g}", values.empty() ? "" : ", ", p.name, p.value);
        // Doubled braces print as one, so the triple ones wrap the values in an object. The
        // arguments must keep the order of the placeholders. The model function gives the
        // minority's chance of winning, so one minus it is the crew's.
        s += fmt::format(
            "{}\n    {{\"imposters\": {}, \"values\": {{{}}}, \"matches\": {}, \"finished\": {},\n"
            "     \"crewWinRate\": {:.4f}, \"crewWinLow\": {:.4f}, \"crewWinHigh\": {:.4f},\n"
            "     \"crewWins\": {{\"tasks\": {}, \"noImposterLeft\": {}}}, "
            "\"imposterWins\": {{\"parity\": {}, \"noCrewmateLeft\": {}}},\n"
            "     \"lengthMinutes\": {{\"median\": {:.3f}, \"p90\": {:.3f}}}, \"kills\": {}, "
            "\"meetings\": {},\n     \"ejections\": {{\"right\": {}, \"wrong\": {}, \"none\": {}}}, "
            "\"failures\": {}, \"model\": {:.4f}}}",
            i ? "," : "", c.imposters, values, t.matches, t.finished, c.crewRate, c.crewLow,
            c.crewHigh, t.crewTasks, t.crewNoImposter, t.impParity, t.impNoCrew, t.medianMinutes,
            t.p90Minutes, t.kills, t.meetings, t.ejectRight, t.ejectWrong, t.noEject, t.failures,
            1 - DeathProcessMinorityWins(cfg.players, c.imposters));
    }
    s += "\n  ]\n}\n";
    return s;
}

bool DrawChart(const std::string& path, const std::string& title, int players,
               const std::vector<SweepCell>& cells, bool model, std::string& error) {
    namespace fs = std::filesystem;
    // Only a lower-case .png ending with something before it selects PNG; any other path gets SVG.
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    std::error_code ec;
    // The process id keeps charts drawn by several processes at once out of each other's folders.
    const fs::path dir = fs::temp_directory_path(ec) / fmt::format("game-sim-chart-{}", getpid());
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make a folder for the chart data: " + ec.message();
        return false;
    }
    // One data block per combination of values, in the grid's order.
    std::vector<std::string> labels;
    // The map sorts by label, so the separate list keeps first-seen order; a label's position
    // there is also its block number in cells.dat.
    std::map<std::string, std::vector<const SweepCell*>> lines;
    int lo = 99, hi = 0;
    for (const SweepCell& c : cells) {
        const std::string l = CellLabel(c.values);
        if (!lines.count(l)) labels.push_back(l);
        lines[l].push_back(&c);
        lo = std::min(lo, c.imposters);
        hi = std::max(hi, c.imposters);
    }
    {
        // The enclosing braces close both data files, and so flush them, before gnuplot reads
        // them.
        std::ofstream data(dir / "cells.dat");
        for (const std::string& l : labels) {
            for (const SweepCell* c : lines[l])
                data << c->imposters << ' ' << 100 * c->crewRate << ' ' << 100 * c->crewLow << ' '
                     << 100 * c->crewHigh << '\n';
            // Two blank lines end a data block for gnuplot, which is what lets "index" pick one
            // line's cells.
            data << "\n\n";
        }
        std::ofstream m(dir / "model.dat");
        // Imposters must be a strict minority: both 9 and 10 players give points for 1 to 4.
        for (int i = 1; i * 2 < players; ++i)
            m << i << ' ' << 100 * (1 - DeathProcessMinorityWins(players, i)) << '\n';
    }
    std::ofstream gp(dir / "chart.gp");
    // The x range adds half a step on each side and stretches to the model's last point: cells for
    // 1 to 3 imposters among 10 players run from 0.5 to 4.5 with the model, to 3.5 without. The
    // green band marks crew win rates from 40 to 60 percent.
    gp << (png ? "set terminal pngcairo size 800,500 font 'DejaVu Sans,10'\n"
               : "set terminal svg size 640,400 dynamic font 'DejaVu Sans,11'\n")
       << "set output " << Quoted(path) << "\n"
       << "set title " << Quoted(title.empty() ? fmt::format("{} players", players) : title) << "\n"
       << "set xlabel 'imposters'\nset ylabel 'crew wins (%)'\n"
       << "set yrange [0:100]\nset xrange [" << (lo - 0.5) << ":"
       << (std::max(hi, model ? std::max(lo, (players - 1) / 2) : hi) + 0.5) << "]\n"
       << "set xtics 1\nset grid ytics\nset key outside right top\n"
       << "set style fill transparent solid 0.15\nset object 1 rect from graph 0, first 40 to "
          "graph 1, first 60 fc rgb '#88cc88' fs solid 0.15 noborder behind\n"
       << "plot ";
    // yerrorlines takes x, y, low and high, the column order written to cells.dat.
    for (size_t i = 0; i < labels.size(); ++i)
        gp << (i ? ", " : "") << Quoted((dir / "cells.dat").string()) << " index " << i
           << " using 1:2:3:4 with yerrorlines lw 2 title " << Quoted(labels[i]);
    if (model)
        gp << ", " << Quoted((dir / "model.dat").string())
           << " using 1:2 with linespoints dt 2 lw 2 lc rgb '#777777' title 'death-process model'";
    gp << "\n";
    // Closed by hand because the script must be on disk before gnuplot starts.
    gp.close();
    const int rc = Spawn({"gnuplot", (dir / "chart.gp").string()}, (dir / "gnuplot.log").string(), error);
    if (rc != 0) {
        // An empty error means gnuplot did start, so its own output explains the failure.
        if (error.empty()) {
            std::ifstream in(dir / "gnuplot.log");
            std::string why((std::istreambuf_iterator<char>(in)), {});
            error = fmt::format("gnuplot failed ({}): {}", rc, why);
        }
        return false;
    }
    // Reached only after success; a failed run leaves its script, data and log in place. The
    // result of the removal is not checked, so a leftover folder does not fail a finished chart.
    fs::remove_all(dir, ec);
    return true;
}

}  // namespace sim
