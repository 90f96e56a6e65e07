/*
 * Turns the event log of a match into text, a list of broken rules, per-match counters and a table
 * over many matches. Summarize reads the events of one MatchResult and fills its counters, and
 * Aggregate then adds up such results, so Summarize has to run first. CheckInvariants walks the
 * same log on its own and depends on its order, because it carries state such as the current
 * meeting and the last task progress from one event to the next. The functions keep no state
 * between calls.
 */
#include "game/sim/sim_events.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace sim {

std::string_view ToString(EventKind k) {
    switch (k) {
        case EventKind::Start:
            return "start";
        case EventKind::Join:
            return "join";
        case EventKind::Role:
            return "role";
        case EventKind::Kill:
            return "kill";
        case EventKind::Report:
            return "report";
        case EventKind::Meeting:
            return "meeting";
        case EventKind::Vote:
            return "vote";
        case EventKind::Tally:
            return "tally";
        case EventKind::Eject:
            return "eject";
        case EventKind::NoEject:
            return "noeject";
        case EventKind::TaskDone:
            return "taskdone";
        case EventKind::Task:
            return "task";
        case EventKind::GameOver:
            return "GameOver";
    }
    return "?";
}

// SimObserver writes these spellings into the GameOver event's `other`, and CheckInvariants and
// Summarize compare against them. Both sides call this function, so a spelling can change here
// without breaking the match between them.
std::string_view ToString(Rule r) {
    switch (r) {
        case Rule::None:
            return "none";
        case Rule::Tasks:
            return "tasks";
        case Rule::NoImposterLeft:
            return "no-imposter-left";
        case Rule::Parity:
            return "parity";
        case Rule::NoCrewmateLeft:
            return "no-crewmate-left";
    }
    return "?";
}

// The winning side picks the pair of possible rules and one head count picks between them. An
// imposter win with one crewmate alive is Parity and with none is NoCrewmateLeft; a crew win with
// one imposter still alive can only be Tasks. The count of the winning side is not looked at.
Rule RuleOf(bool impostersWon, int impostersAlive, int crewAlive) {
    if (impostersWon) return crewAlive <= 0 ? Rule::NoCrewmateLeft : Rule::Parity;
    return impostersAlive <= 0 ? Rule::NoImposterLeft : Rule::Tasks;
}

// Time is rounded to two decimals and empty names become '-', so the number of columns stays fixed
// as long as names hold no spaces. A Task event at 3 s with value 4 gives "3.00 task - - 4".
std::string FormatEvent(const Event& e) {
    auto field = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    return fmt::format("{:.2f} {} {} {} {}", e.t, ToString(e.kind), field(e.who), field(e.other),
                       e.value);
}

bool Counted(const Event& e) {
    switch (e.kind) {
        case EventKind::Kill:
        case EventKind::Report:
        case EventKind::Meeting:
        case EventKind::Tally:
        case EventKind::Eject:
        case EventKind::NoEject:
        case EventKind::TaskDone:
        case EventKind::Task:
            return true;
        // A vote the panel did not take has value 0 and changes no result, so it may follow the
        // "GameOver".
        case EventKind::Vote:
            return e.value != 0;
        default:
            return false;
    }
}

// Makes one pass in log order and goes on after a violation, so a single log can yield several
// messages. A rule whose reference is absent is skipped: a killer with no Role event, such as "?",
// is not reported as a crewmate, and without a Start event there is no upper limit for task
// progress.
std::vector<std::string> CheckInvariants(const std::vector<Event>& events) {
    std::vector<std::string> out;
    std::map<std::string, bool> imposter;
    // -1 means no Start event has been seen yet, which differs from a real MaxTask of 0.
    int maxTask = -1;
    int progress = 0;
    int gameOvers = 0;
    // `voters` holds whoever tried to vote in the current meeting, `counted` only those whose vote
    // the panel took.
    std::set<std::string> voters, counted;
    int meeting = 0;
    // Who is dead, and since when (a kill's body is laid this long after it: "dying" until then).
    constexpr double kBodyDelay = 0.4;
    std::map<std::string, double> killedAt;
    std::set<std::string> ejected;
    double overAt = -1;
    for (const Event& e : events) {
        // Tested before the switch, with `overAt` still holding the time of the first "GameOver".
        if (gameOvers > 0 && Counted(e))
            out.push_back(fmt::format("{:.2f}: a counted {} after \"GameOver\" at {:.2f}", e.t,
                                      ToString(e.kind), overAt));
        switch (e.kind) {
            case EventKind::Start:
                maxTask = e.value;
                break;
            case EventKind::Role:
                imposter[e.who] = e.value != 0;
                break;
            case EventKind::Kill:
                if (auto it = imposter.find(e.who); it != imposter.end() && !it->second)
                    out.push_back(
                        fmt::format("{:.2f}: crewmate '{}' killed '{}'", e.t, e.who, e.other));
                // Only the first kill of a victim is stored, so later ones are measured from it.
                // After a kill at 10.0, another at 10.3 is 0.3 s later and reported as hitting a
                // dying victim, while one at 10.9 is reported as a kill of somebody already dead.
                if (auto it = killedAt.find(e.other); it != killedAt.end())
                    out.push_back(
                        e.t - it->second <= kBodyDelay
                            ? fmt::format("{:.2f}: two kills of one victim: '{}' was still dying "
                                          "from the kill at {:.2f}",
                                          e.t, e.other, it->second)
                            : fmt::format("{:.2f}: a kill of '{}', who was killed at {:.2f}", e.t,
                                          e.other, it->second));
                else if (ejected.count(e.other))
                    out.push_back(
                        fmt::format("{:.2f}: a kill of '{}', who was ejected", e.t, e.other));
                else
                    killedAt[e.other] = e.t;
                break;
            case EventKind::Eject:
                ejected.insert(e.who);
                break;
            case EventKind::Meeting:
                ++meeting;
                // Both sets start afresh with each meeting; otherwise a player who voted in two
                // meetings would be reported as voting twice.
                voters.clear();
                counted.clear();
                break;
            case EventKind::Vote:
                voters.insert(e.who);
                // The value is tested first, so an uncounted vote never enters `counted`. A
                // rejected attempt followed by an accepted one is therefore fine, and only a
                // second accepted vote makes the insert fail.
                if (e.value != 0 && !counted.insert(e.who).second)
                    out.push_back(
                        fmt::format("{:.2f}: '{}' voted twice in meeting {}", e.t, e.who, meeting));
                break;
            case EventKind::Tally:
                // Compares with distinct voters, including those whose votes were not counted. A
                // tally of 4 with votes logged from A, B and C is reported, since 4 is more than
                // 3.
                if (e.value > static_cast<int>(voters.size()))
                    out.push_back(fmt::format("{:.2f}: meeting {} counted {} votes from {} voters",
                                              e.t, meeting, e.value, voters.size()));
                break;
            case EventKind::Task:
                if (e.value < progress)
                    out.push_back(fmt::format("{:.2f}: task progress fell from {} to {}", e.t,
                                              progress, e.value));
                if (maxTask >= 0 && e.value > maxTask)
                    out.push_back(fmt::format("{:.2f}: task progress {} above MaxTask {}", e.t,
                                              e.value, maxTask));
                // Stored even after a fall, so each drop is reported once against the value just
                // before it: 5, 3, 4 gives one message, for the step from 5 to 3.
                progress = e.value;
                break;
            case EventKind::GameOver:
                ++gameOvers;
                // Equality rather than "more than one" keeps a third or fourth announcement from
                // repeating the message.
                if (gameOvers == 2)
                    out.push_back(fmt::format("{:.2f}: a second \"GameOver\"", e.t));
                if (gameOvers == 1) overAt = e.t;
                // Cause before effect: a task win follows the task that reached the goal.
                if (gameOvers == 1 && e.other == ToString(Rule::Tasks) && maxTask > 0 &&
                    progress < maxTask)
                    out.push_back(fmt::format(
                        "{:.2f}: a task win logged at task progress {} of {}", e.t, progress,
                        maxTask));
                break;
            default:
                break;
        }
    }
    if (gameOvers == 0) out.push_back("no \"GameOver\"");
    return out;
}

// Only the counters on the next line are reset; the remaining fields keep what the caller left
// unless an event sets them, so pass a result that has not been summarized before. For a match
// without a "GameOver", `simSeconds` must already be filled in, because the length is computed
// from it.
void Summarize(MatchResult& r) {
    r.kills = r.meetings = r.ejectRight = r.ejectWrong = r.noEject = r.votes = 0;
    // -1 marks a missing Start event; the later max with 0 then measures the length from the scene
    // load.
    double start = -1;
    for (const Event& e : r.events) {
        switch (e.kind) {
            case EventKind::Start:
                start = e.t;
                r.maxTask = e.value;
                break;
            case EventKind::Kill:
                ++r.kills;
                break;
            case EventKind::Meeting:
                ++r.meetings;
                break;
            case EventKind::Vote:
                r.votes += e.value != 0;
                break;
            case EventKind::Eject:
                // The conditional yields one of the two counters itself, not a copy, so the
                // increment lands in the result.
                ++(e.value ? r.ejectRight : r.ejectWrong);
                break;
            case EventKind::NoEject:
                ++r.noEject;
                break;
            case EventKind::Task:
                r.taskProgress = e.value;
                break;
            case EventKind::GameOver:
                // The first "GameOver" fixes the length and rule, and later ones are ignored. With
                // Start at 3 s and the end at 183 s, the length is 180 / 60 = 3 minutes. A rule
                // text that matches none of the names leaves the rule unchanged.
                if (!r.finished) {
                    r.finished = true;
                    r.minutes = (e.t - std::max(start, 0.0)) / 60.0;
                    if (e.other == ToString(Rule::Tasks))
                        r.rule = Rule::Tasks;
                    else if (e.other == ToString(Rule::NoImposterLeft))
                        r.rule = Rule::NoImposterLeft;
                    else if (e.other == ToString(Rule::Parity))
                        r.rule = Rule::Parity;
                    else if (e.other == ToString(Rule::NoCrewmateLeft))
                        r.rule = Rule::NoCrewmateLeft;
                }
                break;
            default:
                break;
        }
    }
    if (!r.finished) r.minutes = (r.simSeconds - std::max(start, 0.0)) / 60.0;
}

namespace {
// Takes the vector by value because it sorts it, leaving the caller's order alone. Returns 0 for
// no values.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank: the smallest value with at least q of the values at or below it.
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    // The rank counts from 1, hence the subtraction, and the clamp keeps a `q` of 0 on the first
    // value. Five values with `q` 0.9 give ceil(4.5) = 5 and so the largest; four values with `q`
    // 0.5 give rank 2, the lower of the middle pair and not their average.
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}
}  // namespace

// Counts and sums the results in vector order. Keep that order the same between runs that are
// compared, since adding doubles in another order can change the last digits of `simSeconds`.
// `peakRssKb` is not set here.
Table Aggregate(const std::vector<MatchResult>& results, double wallSeconds) {
    Table t;
    std::vector<double> lengths;
    for (const MatchResult& r : results) {
        ++t.matches;
        if (r.finished) {
            // Only finished matches enter the median and the 90th percentile; the length of an
            // unfinished one shows merely where it was cut off.
            ++t.finished;
            lengths.push_back(r.minutes);
        }
        switch (r.rule) {
            case Rule::Tasks:
                ++t.crewTasks;
                break;
            case Rule::NoImposterLeft:
                ++t.crewNoImposter;
                break;
            case Rule::Parity:
                ++t.impParity;
                break;
            case Rule::NoCrewmateLeft:
                ++t.impNoCrew;
                break;
            // Falls in none of the four win columns, so those columns can add up to less than
            // `matches`.
            case Rule::None:
                break;
        }
        t.kills += r.kills;
        t.meetings += r.meetings;
        t.ejectRight += r.ejectRight;
        t.ejectWrong += r.ejectWrong;
        t.noEject += r.noEject;
        t.votes += r.votes;
        t.failures += static_cast<int>(r.failures.size());
        t.simSeconds += r.simSeconds;
    }
    t.medianMinutes = Quantile(lengths, 0.5);
    t.p90Minutes = Quantile(lengths, 0.9);
    t.wallSeconds = wallSeconds;
    t.simPerWall = wallSeconds > 0 ? t.simSeconds / wallSeconds : 0;
    return t;
}

// Wall time, the speed ratio and the memory figure are left out because they vary with the
// machine. `simSeconds` stays in, being simulated time.
std::string DeterministicText(const Table& t) {
    return fmt::format(
        "matches {} finished {} crew tasks {} crew no-imposter {} imp parity {} imp no-crew {} "
        "median {:.3f} p90 {:.3f} kills {} meetings {} eject right {} wrong {} none {} votes {} "
        "failures {} sim {:.3f}",
        t.matches, t.finished, t.crewTasks, t.crewNoImposter, t.impParity, t.impNoCrew,
        t.medianMinutes, t.p90Minutes, t.kills, t.meetings, t.ejectRight, t.ejectWrong, t.noEject,
        t.votes, t.failures, t.simSeconds);
}

}  // namespace sim
