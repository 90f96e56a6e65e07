/*
 * Turns the sweep arguments into a simulator configuration, runs it, and reports the cells as
 * text, JSON and a chart. Imposter counts and parameter lists are parsed first, so bad input ends
 * the command before a match is played. The same cells then feed the printed tables, the JSON and
 * the chart, and their failure lists decide the last messages and, under check, the exit code.
 */
#include "apps/game-sim/sweep.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "apps/game-sim/report.h"
#include "game/sim/sim_chart.h"

namespace simapp {
namespace {

void PrintCell(std::FILE* out, const sim::SweepCell& c) {
    const sim::Table& t = c.table;
    // The label is a temporary string; it lives until the end of this statement, so the pointer
    // from c_str() stays valid while fprintf reads it.
    std::fprintf(out, "\n%d imposters%s%s\n", c.imposters, c.values.empty() ? "" : ", ",
                 c.values.empty() ? "" : sim::CellLabel(c.values).c_str());
    auto row = [out](const char* name, const std::string& value) {
        std::fprintf(out, "  %-34s %s\n", name, value.c_str());
    };
    row("matches (finished)", fmt::format("{} ({})", t.matches, t.finished));
    row("crew wins (95 % interval)",
        fmt::format("{:.1f} % ({:.1f} to {:.1f} %)", 100 * c.crewRate, 100 * c.crewLow,
                    100 * c.crewHigh));
    row("crew wins: tasks / no imposter left", fmt::format("{} / {}", t.crewTasks, t.crewNoImposter));
    row("imposter wins: parity / no crewmate", fmt::format("{} / {}", t.impParity, t.impNoCrew));
    row("match length median / p90 (sim min)",
        fmt::format("{:.2f} / {:.2f}", t.medianMinutes, t.p90Minutes));
    // At least 1, so a cell without matches prints 0.00 averages instead of dividing by zero.
    // Being a double, it also keeps fractions: 7 kills over 2 matches print as 3.50.
    const double n = std::max(t.matches, 1);
    row("kills, meetings per match", fmt::format("{:.2f}, {:.2f}", t.kills / n, t.meetings / n));
    row("ejections right / wrong / none",
        fmt::format("{} / {} / {}", t.ejectRight, t.ejectWrong, t.noEject));
    row("failures", std::to_string(t.failures));
}

}  // namespace

// Returns 2 when the input, the sweep or an output fails, 1 when check is set and a cell recorded
// failures, and 0 otherwise.
int RunSweepCmd(const SweepArgs& a) {
    auto text = sim::ShippedGameDataText();
    if (!text) {
        std::fprintf(stderr, "game-sim: %s\n", text.error().c_str());
        return 2;
    }
    sim::SweepConfig cfg;
    cfg.players = a.players;
    cfg.matches = a.matches;
    cfg.seed = a.seed;
    cfg.threads = a.threads;
    cfg.limitMinutes = a.limitMinutes;
    cfg.dt = a.dt;
    cfg.gameDataText = *text;
    cfg.onlineRules = a.onlineRules;
    // Needs the player count and the game data besides the argument text, so it comes after the
    // data has loaded.
    auto imps = sim::ParseImposters(a.imposters, a.players, *text);
    if (!imps) {
        std::fprintf(stderr, "game-sim: --imposters: %s\n", imps.error().c_str());
        return 2;
    }
    cfg.imposters = *imps;
    for (const std::string& p : a.params) {
        auto parsed = sim::ParseParamList(p);
        if (!parsed) {
            std::fprintf(stderr, "game-sim: --param: %s\n", parsed.error().c_str());
            return 2;
        }
        cfg.params.push_back(std::move(parsed.value()));
    }
    // Total for the progress bar: the value counts multiplied together, times imposter counts,
    // times matches. Parameters with 3 and 2 values, 2 imposter counts and 100 matches give 3 * 2
    // * 2 * 100 = 1200. Without parameters the product stays 1.
    int combos = 1;
    for (const auto& p : cfg.params) combos *= static_cast<int>(p.second.size());
    Progress bar(combos * static_cast<int>(cfg.imposters.size()) * cfg.matches, "matches");
    // The callback holds the bar by reference, so the bar has to outlive RunSweep. The second
    // argument is ignored because the bar got its total above.
    cfg.progress = [&bar](int done, int) { bar.Update(done); };
    const auto start = std::chrono::steady_clock::now();
    auto cells = sim::RunSweep(cfg);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Comes before the error check, so the bar is closed after a failed sweep too.
    bar.Finish();
    if (!cells) {
        std::fprintf(stderr, "game-sim: %s\n", cells.error().c_str());
        return 2;
    }
    std::printf(
        "sweep%s: %d participants, %zu cells of %d matches, seed %llu, %d thread(s), %.1f s\n",
        a.onlineRules ? " (online rules)" : "", a.players, cells->size(), a.matches,
        static_cast<unsigned long long>(a.seed), a.threads, wall);
    int failures = 0;
    for (const sim::SweepCell& c : *cells) {
        PrintCell(stdout, c);
        failures += static_cast<int>(c.failures.size());
    }
    if (a.model) {
        std::printf("\ndeath-process model, crew wins:");
        // The model gives the minority's winning chance; the crew's is the remainder, so 0.4
        // prints as 60.0 %.
        for (int i : cfg.imposters)
            std::printf(" %d imposters %.1f %%;", i, 100 * (1 - sim::DeathProcessMinorityWins(a.players, i)));
        std::printf("\n");
    }
    // Written before the chart, so a chart that fails to draw still leaves the JSON behind.
    if (!a.json.empty() && !WriteText(a.json, sim::SweepJson(cfg, *cells))) return 2;
    if (!a.chart.empty()) {
        std::string error;
        if (!sim::DrawChart(a.chart, a.title, a.players, *cells, a.model, error)) {
            std::fprintf(stderr, "game-sim: chart: %s\n", error.c_str());
            return 2;
        }
        std::printf("chart written to %s\n", a.chart.c_str());
    }
    // Counts the printed notes when check is off. With check on, the short-circuit below skips the
    // increment and every failure is printed; without it, 7 failures give 5 notes.
    int shown = 0;
    for (const sim::SweepCell& c : *cells)
        for (const std::string& f : c.failures)
            if (a.check || ++shown <= 5) std::fprintf(stderr, "%s: %s\n", a.check ? "FAIL" : "note", f.c_str());
    // Without check, failures are notes and the command still returns 0.
    if (a.check && failures > 0) {
        std::fprintf(stderr, "game-sim: %d failure(s)\n", failures);
        return 1;
    }
    return 0;
}

}  // namespace simapp
