/*
 * Draws a complete schedule of connection drops up front, then plays it against the match clock
 * through the caller's hooks. Each drop moves one way, from waiting to started to ended, and Tick
 * does both steps. Whatever a started drop switches on, End switches off for the same victim,
 * whether Tick or EndAll calls it.
 */
#include "game/sim/sim_chaos.h"

#include <algorithm>

namespace sim {

std::string_view ToString(DropKind k) {
    switch (k) {
        case DropKind::Cut:
            return "cut";
        case DropKind::Silent:
            return "silent";
        case DropKind::Master:
            return "master";
    }
    return "?";
}

// The order of the draws is part of the schedule: adding or moving one changes every later drop
// for the same seed. With a timeOut of 20 and a detect of 10, a long drop lasts 36 seconds and a
// short one between 1 and 12.
ChaosPlan::ChaosPlan(std::uint64_t seed, int seats, double window, double timeOut, double detect) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> when(3.0, std::max(4.0, window));
    std::uniform_int_distribution<int> kind(0, 2), count(1, 2), coin(0, 3);
    for (int s = 0; s < seats; ++s) {
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            ChaosDrop d;
            d.seat = s;
            d.kind = static_cast<DropKind>(kind(rng));
            d.at = when(rng);
            // One drop in four outlasts the reconnection; the rest end well inside it.
            d.past = coin(rng) == 0;
            std::uniform_real_distribution<double> within(1.0, std::max(1.5, timeOut * 0.6));
            d.length = d.past ? detect + timeOut + 6.0 : within(rng);
            m_drops.push_back(d);
        }
    }
    std::sort(m_drops.begin(), m_drops.end(),
              [](const ChaosDrop& a, const ChaosDrop& b) { return a.at < b.at; });
}

bool ChaosPlan::Frozen(int seat) const {
    return std::find(m_frozen.begin(), m_frozen.end(), seat) != m_frozen.end();
}

void ChaosPlan::Tick(double t, const Hooks& hooks) {
    auto busy = [&](int seat) {
        return std::any_of(m_drops.begin(), m_drops.end(), [&](const ChaosDrop& d) {
            return d.started && !d.ended && d.victim == seat;
        });
    };
    for (ChaosDrop& d : m_drops) {
        if (!d.started && t >= d.at) {
            d.started = true;
            // The master is looked up when the drop starts, not when it was drawn.
            const int victim = d.kind == DropKind::Master ? hooks.masterSeat() : d.seat;
            // A seat already out, or out of the match for good, is not dropped again.
            if (victim < 0 || busy(victim) || !hooks.inMatch(victim)) {
                // A refused drop is used up, not postponed, and is neither counted nor undone
                // later.
                d.ended = true;
                continue;
            }
            // Set only after the busy test: this drop is already marked started, and a victim of
            // -1 keeps it from matching itself.
            d.victim = victim;
            ++m_counts.drops;
            if (d.past) ++m_counts.pastTimeOut;
            switch (d.kind) {
                case DropKind::Cut:
                    ++m_counts.cuts;
                    hooks.cut(victim, true);
                    break;
                case DropKind::Master:
                    ++m_counts.masterDrops;
                    hooks.cut(victim, true);
                    break;
                case DropKind::Silent:
                    ++m_counts.silent;
                    // Recorded before the hook runs, so Frozen already answers true inside it.
                    m_frozen.push_back(victim);
                    hooks.freeze(victim, true);
                    break;
            }
        }
        if (d.started && !d.ended && t >= d.at + d.length) End(d, hooks);
    }
}

void ChaosPlan::End(ChaosDrop& d, const Hooks& hooks) {
    d.ended = true;
    if (d.kind == DropKind::Silent) {
        std::erase(m_frozen, d.victim);
        hooks.freeze(d.victim, false);
    } else {
        hooks.cut(d.victim, false);
    }
}

// Drops that have not started stay pending, so a later Tick could still start them.
void ChaosPlan::EndAll(const Hooks& hooks) {
    for (ChaosDrop& d : m_drops)
        if (d.started && !d.ended) End(d, hooks);
}

}  // namespace sim
