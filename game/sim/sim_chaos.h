#pragma once
// Connection chaos for online rooms: each seat drops out at random times
// during the match, in one of three ways (its socket cut, the whole client
// frozen as a suspended process would be, or the cut of whoever is master at
// that moment) and for a time within or past the reconnection time-out. The
// schedule is drawn from the room's seed, so a run replays.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace sim {

enum class DropKind { Cut, Silent, Master };
std::string_view ToString(DropKind k);

struct ChaosCounts {
    int drops = 0;
    int cuts = 0, silent = 0, masterDrops = 0;
    int pastTimeOut = 0;       // drops longer than the reconnection may take
    int rejoins = 0;           // seats back in their room, on their own seat
    int leftMatch = 0;         // seats that gave up and left the match
    int masterHandovers = 0;   // changes of the room's master client during the match
    int duplicateSeats = 0;    // a name with two characters, or two seats on one actor
};

struct ChaosDrop {
    int seat = 0;         // the seat it was drawn for (a master drop takes the master then)
    DropKind kind = DropKind::Cut;
    double at = 0;        // seconds after the match began
    double length = 0;    // seconds the seat stays out
    bool past = false;    // longer than the time-out
    int victim = -1;      // the seat it hit, once started
    bool started = false, ended = false;
};

class ChaosPlan {
public:
    struct Hooks {
        std::function<void(int seat, bool cut)> cut;
        std::function<void(int seat, bool frozen)> freeze;
        std::function<int()> masterSeat;  // -1 when none
        std::function<bool(int seat)> inMatch;
    };

    /// Up to two drops per seat within `window` seconds of play; `timeOut` is the seats'
    /// reconnection time-out and `detect` how long a client takes to notice a dead link.
    ChaosPlan(std::uint64_t seed, int seats, double window, double timeOut, double detect);

    /// Starts and ends the drops due at `t` seconds after the match began.
    void Tick(double t, const Hooks& hooks);
    /// Ends every drop still running (the match is over).
    void EndAll(const Hooks& hooks);

    const std::vector<ChaosDrop>& drops() const { return m_drops; }
    ChaosCounts& counts() { return m_counts; }
    bool Frozen(int seat) const;

private:
    void End(ChaosDrop& d, const Hooks& hooks);
    std::vector<ChaosDrop> m_drops;
    ChaosCounts m_counts;
    std::vector<int> m_frozen;
};

}  // namespace sim
