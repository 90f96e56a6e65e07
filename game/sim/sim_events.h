#pragma once
// What a simulated match leaves behind: its event log (one line per event,
// with simulated time), the figures the simulator aggregates, and the match
// invariants checked on a log. Plain data, so a test can fabricate logs.

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class EventKind {
    Start,     // value: MaxTask
    Join,      // who
    Role,      // who, value: 1 imposter, 0 crewmate
    Kill,      // who: killer ("?" when unseen), other: victim
    Report,    // who: caller, other: "body" or "emergency"
    Meeting,   // voting opened
    Vote,      // who: voter, other: target or "skipvote", value: 1 the panel counted it
    Tally,     // value: votes the panel counted in this meeting
    Eject,     // who, value: 1 an imposter, 0 a crewmate
    NoEject,   //
    TaskDone,  // who: a bot that counted a finished task (the brain's hook)
    Task,      // value: the crew's task progress
    GameOver,  // value: 1 imposters won; other: the rule
};

std::string_view ToString(EventKind k);

struct Event {
    double t = 0;  // simulated seconds since the match scene loaded
    EventKind kind = EventKind::Start;
    std::string who;
    std::string other;
    int value = 0;
};

/// Why a match ended, in the win check's order.
enum class Rule { None, Tasks, NoImposterLeft, Parity, NoCrewmateLeft };
std::string_view ToString(Rule r);
/// The rule behind a "GameOver", from the counts the win check saw.
Rule RuleOf(bool impostersWon, int impostersAlive, int crewAlive);

struct MatchResult {
    int index = 0;
    std::uint64_t seed = 0;
    bool finished = false;
    Rule rule = Rule::None;
    double minutes = 0;  // from the match start to its "GameOver" (or to the limit)
    int kills = 0;
    int meetings = 0;
    int ejectRight = 0;
    int ejectWrong = 0;
    int noEject = 0;
    int votes = 0;
    int taskProgress = 0;
    int maxTask = 0;
    double simSeconds = 0;   // stepped, including the load
    double wallSeconds = 0;  // timing only: never compared
    std::vector<Event> events;
    /// Invariant violations and other failures (an unfinished match, a disagreement online).
    std::vector<std::string> failures;
    /// What an unfinished match looked like at the limit (one line per character).
    std::vector<std::string> notes;
};

/// One line of the log: "<t> <kind> <who> <other> <value>" with empty fields as '-'.
std::string FormatEvent(const Event& e);

/// Whether an event counts toward the results (a kill, a report, a meeting and its counted
/// votes, tally and result, a task); none may follow the "GameOver".
bool Counted(const Event& e);

/// The match invariants on one log: exactly one GameOver; no kill by a crewmate; one kill per
/// victim (none of a dying, dead or ejected character); no vote counted twice (no voter twice
/// in one meeting, the tally no more than the voters); task progress never decreasing and never
/// above MaxTask; a task win after the task that reached MaxTask; no counted event after the
/// "GameOver". One message per violation.
std::vector<std::string> CheckInvariants(const std::vector<Event>& events);

/// Fills the counters of `r` from its events.
void Summarize(MatchResult& r);

/// The figures over many matches; only `wall*`, `simPerWall` and `peakRssKb` may differ
/// between two runs of the same seed.
struct Table {
    int matches = 0;
    int finished = 0;
    int crewTasks = 0, crewNoImposter = 0, impParity = 0, impNoCrew = 0;
    double medianMinutes = 0, p90Minutes = 0;
    int kills = 0, meetings = 0, ejectRight = 0, ejectWrong = 0, noEject = 0, votes = 0;
    int failures = 0;
    // Timings.
    double simSeconds = 0, wallSeconds = 0, simPerWall = 0;
    long peakRssKb = 0;
};
Table Aggregate(const std::vector<MatchResult>& results, double wallSeconds);

/// The deterministic part of a table as text (what --check and the tests compare).
std::string DeterministicText(const Table& t);

}  // namespace sim
