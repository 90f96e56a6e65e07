// The bot-match simulator: the same seed plays the same matches whatever the
// threads, and the invariant checker catches broken logs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/sim/sim_events.h"
#include "game/sim/sim_offline.h"

namespace {

using sim::Event;
using sim::EventKind;

std::vector<std::string> Lines(const sim::MatchResult& r) {
    std::vector<std::string> out;
    for (const Event& e : r.events) out.push_back(sim::FormatEvent(e));
    return out;
}

TEST(GameSim, SameSeedSameMatchesOnAnyThreadCount) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    sim::OfflineConfig cfg;
    cfg.players = 10;
    cfg.imposters = 2;
    cfg.matches = 2;
    cfg.seed = 7;
    cfg.threads = 2;
    const auto a = sim::RunOffline(cfg);
    // Only the thread count changes; with the seed still 7, match i must come out the same in both
    // runs.
    cfg.threads = 1;
    const auto b = sim::RunOffline(cfg);
    // Restored before the first ASSERT, which returns from the test when it fails and would leave
    // the level at Error for tests run later in the same process.
    engine::log::SetConsoleLevel(engine::log::Level::Info);

    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    // The second arguments differ, 1 and 2, so the texts are equal only if that figure stays out
    // of DeterministicText.
    EXPECT_EQ(sim::DeterministicText(sim::Aggregate(a, 1)),
              sim::DeterministicText(sim::Aggregate(b, 2)));
    for (size_t i = 0; i < a.size(); ++i) {
        // A match's seed is the run's seed plus its index: 7 for the first, 8 for the second.
        EXPECT_EQ(a[i].seed, 7 + i);
        EXPECT_EQ(Lines(a[i]), Lines(b[i])) << "match " << i;
        // A played match: it ended by a rule, every character joined, and the log holds.
        EXPECT_TRUE(a[i].finished) << "match " << i << " ran " << a[i].minutes << " sim min";
        EXPECT_NE(a[i].rule, sim::Rule::None);
        int joins = 0;
        for (const Event& e : a[i].events) joins += e.kind == EventKind::Join;
        EXPECT_EQ(joins, 10);
        // gtest evaluates the streamed message on failure alone, so front() is not reached when
        // the list is empty.
        EXPECT_TRUE(a[i].failures.empty()) << a[i].failures.front();
    }
}

struct BrokenLog {
    const char* name;
    std::vector<Event> events;
    std::vector<const char*> expected;  // one message each, in order; empty: a sound log
};

// What v means depends on the kind: the task total for Start, 1 for an imposter in Role, the
// progress in Task, the votes in Tally, and 1 or 0 for a counted or ignored Vote.
Event E(double t, EventKind k, std::string who = {}, std::string other = {}, int v = 0) {
    return {t, k, std::move(who), std::move(other), v};
}

TEST(GameSim, InvariantCheckerCatchesBrokenLogs) {
    // Shared opening of the logs: two imposters, two crewmates and 5 tasks in all. The second
    // imposter lets a victim be killed again by someone else.
    const std::vector<Event> roles = {
        E(0, EventKind::Start, {}, {}, 5),   E(0, EventKind::Role, "Imp", {}, 1),
        E(0, EventKind::Role, "Imp2", {}, 1), E(0, EventKind::Role, "Crew", {}, 0),
        E(0, EventKind::Role, "Other", {}, 0)};
    // Copies roles before appending, so a case never sees another's events.
    auto with = [&](std::vector<Event> more) {
        std::vector<Event> all = roles;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Closes a log so that it does not also draw the missing GameOver message. CheckInvariants
    // accepts this ending although no imposter was ejected.
    const Event over = E(90, EventKind::GameOver, "crew", "no-imposter-left", 0);
    const Event kill = E(10, EventKind::Kill, "Imp", "Other", 1);
    // The sound case stays just inside the limits: Imp's second vote at 23 has value 0 and so is
    // no double vote, the tally of 2 equals the two counted voters, and progress reaches 5 of 5
    // before the task win. That last task and the win are both at 50, so their order in the list
    // decides; swapped, they give the two messages of the early task win case.
    const std::vector<BrokenLog> cases = {
        {"sound",
         with({kill, E(20, EventKind::Meeting), E(21, EventKind::Vote, "Crew", "Imp", 1),
               E(22, EventKind::Vote, "Imp", "skipvote", 1),
               E(23, EventKind::Vote, "Imp", "Crew", 0), E(30, EventKind::Tally, {}, {}, 2),
               E(40, EventKind::Task, {}, {}, 4), E(50, EventKind::Task, {}, {}, 5),
               E(50, EventKind::GameOver, "crew", "tasks", 0),
               // Uncounted after the end: a vote the panel ignored.
               E(51, EventKind::Vote, "Crew", "Imp", 0)}),
         {}},
        {"no game over", with({E(10, EventKind::Task, {}, {}, 1)}), {"no \"GameOver\""}},
        {"two game overs", with({over, E(91, EventKind::GameOver, "imposters", "parity", 1)}),
         {"second \"GameOver\""}},
        {"crewmate kills", with({E(10, EventKind::Kill, "Crew", "Other", 0), over}),
         {"crewmate 'Crew' killed 'Other'"}},
        {"two kills of one dying victim",
         with({kill, E(10.2, EventKind::Kill, "Imp2", "Other", 1), over}),
         {"two kills of one victim: 'Other' was still dying from the kill at 10.00"}},
        {"a kill of a dead character",
         with({kill, E(40, EventKind::Kill, "Imp2", "Other", 1), over}),
         {"a kill of 'Other', who was killed at 10.00"}},
        {"a kill of an ejected character",
         with({E(20, EventKind::Eject, "Crew", {}, 0), E(40, EventKind::Kill, "Imp", "Crew", 1),
               over}),
         {"a kill of 'Crew', who was ejected"}},
        {"a kill after the end", with({over, E(91, EventKind::Kill, "Imp", "Crew", 1)}),
         {"a counted kill after \"GameOver\" at 90.00"}},
        {"a meeting after the end",
         with({over, E(91, EventKind::Report, "Crew", "body"), E(94, EventKind::Meeting),
               E(95, EventKind::Vote, "Crew", "Imp", 1)}),
         {"counted report after", "counted meeting after", "counted vote after"}},
        {"a task after the end",
         with({over, E(91, EventKind::TaskDone, "Crew"), E(91, EventKind::Task, {}, {}, 1)}),
         {"counted taskdone after", "counted task after"}},
        {"a task win logged before its task",
         with({E(40, EventKind::Task, {}, {}, 4), E(50, EventKind::GameOver, "crew", "tasks", 0),
               E(50, EventKind::Task, {}, {}, 5)}),
         {"a task win logged at task progress 4 of 5", "counted task after"}},
        {"vote counted twice",
         with({E(20, EventKind::Meeting), E(21, EventKind::Vote, "Crew", "Imp", 1),
               E(22, EventKind::Vote, "Crew", "Other", 1), over}),
         {"'Crew' voted twice in meeting 1"}},
        {"tally above voters",
         with({E(20, EventKind::Meeting), E(21, EventKind::Vote, "Crew", "Imp", 1),
               E(30, EventKind::Tally, {}, {}, 2), over}),
         {"counted 2 votes from 1 voters"}},
        {"progress falls",
         with({E(10, EventKind::Task, {}, {}, 3), E(11, EventKind::Task, {}, {}, 2), over}),
         {"fell from 3 to 2"}},
        {"progress above MaxTask", with({E(10, EventKind::Task, {}, {}, 6), over}),
         {"6 above MaxTask 5"}},
    };
    for (const BrokenLog& c : cases) {
        const auto found = sim::CheckInvariants(c.events);
        // The count must match exactly, so a broken log may not raise extra messages, and the loop
        // can index expected by found's positions.
        ASSERT_EQ(found.size(), c.expected.size())
            << c.name << (found.empty() ? std::string() : ": " + found.front());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NE(found[i].find(c.expected[i]), std::string::npos)
                << c.name << ": " << found[i];
    }
}

TEST(GameSim, UnfinishedMatchIsAFailure) {
    sim::MatchResult r;
    r.events = {E(0, EventKind::Start, {}, {}, 5)};
    // 120 seconds make the 2 minutes named in the message; the log has no GameOver, so the match
    // counts as unfinished.
    r.simSeconds = 120;
    sim::Summarize(r);
    sim::CheckMatch(r, 2);
    EXPECT_FALSE(r.finished);
    // One failure, not two: CheckInvariants has its own message for a missing GameOver, but here
    // the match not ending is reported once.
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_NE(r.failures.front().find("did not end within 2 simulated minutes"), std::string::npos);
}

}  // namespace
