/*
 * Plays a grid of offline matches and reduces each cell to a crew win rate with its interval.
 * RunSweep builds the combinations, turns all of them into Designs before the first match, then
 * runs the cells one after another through RunOffline and Aggregate. Progress is counted across
 * the whole grid. The imposter parser and the death-process model stand apart from that path and
 * share no state with it.
 */
#include "game/sim/sim_sweep.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "game/match/game_data.h"
#include "game/sim/sim_offline.h"

namespace sim {

std::pair<double, double> WilsonInterval(int wins, int n, double z) {
    // With no matches nothing is known, so the interval is the whole range.
    if (n <= 0) return {0, 1};
    const double p = static_cast<double>(wins) / n;
    const double z2 = z * z;
    // The centre is pulled towards one half, and the width stays above zero even for 0 or n wins.
    // For 50 wins of 100 at z = 1.96 the result is about 0.404 to 0.596.
    const double centre = (p + z2 / (2.0 * n)) / (1 + z2 / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

namespace {
// Chance the hidden side wins from `crew` visible and `hidden` hidden players, a kill due.
double HiddenWins(int crew, int hidden, std::map<std::pair<int, int>, double>& memo) {
    // Tested before the next line so that no hidden players left counts as a loss even when the
    // crew is empty too.
    if (hidden <= 0) return 0;
    if (hidden >= crew) return 1;
    const auto key = std::make_pair(crew, hidden);
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    // The kill.
    const int c = crew - 1;
    double p = 1;
    if (hidden < c) {
        // The elimination, uniform among the living; then the next kill.
        const double n = c + hidden;
        // Five players with one hidden start at crew 4: the kill leaves 3, then 1/4 * 0 + 3/4 *
        // HiddenWins(2, 1). There the next kill evens the sides, giving 1, so the answer is 0.75.
        // Crew shrinks on every call, which ends the recursion.
        p = hidden / n * HiddenWins(c, hidden - 1, memo) + c / n * HiddenWins(c - 1, hidden, memo);
    }
    memo[key] = p;
    return p;
}
}  // namespace

double DeathProcessMinorityWins(int n, int m) {
    std::map<std::pair<int, int>, double> memo;
    return HiddenWins(n - m, m, memo);
}

engine::Result<std::vector<int>> ParseImposters(const std::string& text, int players,
                                                const std::string& gameDataText) {
    std::vector<int> out;
    size_t from = 0;
    // The <= lets an empty text or a trailing comma yield one last empty item, which stoi then
    // rejects. After the final item, from is size + 1 and the loop ends.
    while (from <= text.size()) {
        const size_t at = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, at - from);
        int n = 0;
        if (item == "default") {
            auto d = GameData::FromJson(gameDataText);
            if (!d) return engine::Error{d.error()};
            n = d->QuickImposterCount(players);
        } else {
            try {
                size_t used = 0;
                n = std::stoi(item, &used);
                // stoi stops quietly at the first non-digit, so "2x" is caught by its used length
                // and thrown into the same handler as stoi's own errors.
                if (used != item.size()) throw std::invalid_argument(item);
            } catch (const std::exception&) {
                return engine::Error{fmt::format("'{}' is not an imposter count", item)};
            }
        }
        // Applies to the "default" count as well. With 10 participants 4 passes and 5 is refused.
        if (n < 1 || n * 2 >= players)
            return engine::Error{
                fmt::format("{} imposters leave no match to play with {} participants", n, players)};
        out.push_back(n);
        from = at + 1;
    }
    return out;
}

engine::Result<std::vector<SweepCell>> RunSweep(const SweepConfig& cfg) {
    // Every combination of the values, the first parameter varying slowest.
    std::vector<std::vector<Param>> combos{{}};
    // Starting from one empty combination means no parameters still give one design, the data as
    // passed in. A = 1,2 and B = 5,6 give (1,5), (1,6), (2,5), (2,6). A parameter without values
    // empties the grid.
    for (const auto& [name, values] : cfg.params) {
        std::vector<std::vector<Param>> next;
        for (const auto& c : combos)
            for (double v : values) {
                auto more = c;
                more.push_back({name, v});
                next.push_back(std::move(more));
            }
        combos = std::move(next);
    }
    // Check the map and every combination before playing any.
    if (auto map = CheckShippedMap(cfg.assetsDir); !map) return engine::Error{map.error()};
    // Kept in step with combos: designs[ci] belongs to combos[ci].
    std::vector<Design> designs;
    for (const auto& c : combos) {
        auto d = MakeDesign(cfg.gameDataText, c);
        if (!d) return engine::Error{d.error()};
        designs.push_back(std::move(d.value()));
    }
    const int total = static_cast<int>(combos.size() * cfg.imposters.size()) * cfg.matches;
    int done = 0;
    std::vector<SweepCell> cells;
    for (size_t ci = 0; ci < combos.size(); ++ci)
        for (int imposters : cfg.imposters) {
            OfflineConfig oc;
            oc.players = cfg.players;
            oc.imposters = imposters;
            oc.matches = cfg.matches;
            oc.seed = cfg.seed;
            oc.threads = cfg.threads;
            oc.limitMinutes = cfg.limitMinutes;
            oc.dt = cfg.dt;
            oc.design = designs[ci];
            oc.assetsDir = cfg.assetsDir;
            oc.onlineRules = cfg.onlineRules;
            const int before = done;
            // The callback's count covers this cell only, so before is captured by value as the
            // fixed offset, while done is shared by reference.
            oc.progress = [&, before](int d) {
                done = before + d;
                if (cfg.progress) cfg.progress(done, total);
            };
            const std::vector<MatchResult> results = RunOffline(oc);
            done = before + cfg.matches;
            SweepCell cell;
            cell.imposters = imposters;
            cell.values = combos[ci];
            cell.table = Aggregate(results, 0);
            cell.crewWins = cell.table.crewTasks + cell.table.crewNoImposter;
            // The divisor is all the matches asked for, so one that ended without a winner lowers
            // the crew's rate.
            cell.crewRate = cfg.matches > 0 ? static_cast<double>(cell.crewWins) / cfg.matches : 0;
            std::tie(cell.crewLow, cell.crewHigh) = WilsonInterval(cell.crewWins, cfg.matches);
            for (const MatchResult& r : results)
                cell.failures.insert(cell.failures.end(), r.failures.begin(), r.failures.end());
            cells.push_back(std::move(cell));
        }
    return cells;
}

}  // namespace sim
