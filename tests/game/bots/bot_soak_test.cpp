// Offline 10-player matches of bots on the base map, headless with fixed
// seeds: no bot stays within 0.5 m of one spot for more than 30 s while it has
// a target it is not at, and every match ends. Fifty seeds in five shards, so
// ctest runs them side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../match/match_flow_support.h"
#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/bots/ai_behavior.h"
#include "game/sim/sim_events.h"
#include "game/meeting/voting_panel.h"

namespace {

// PlayOne runs one seeded match in quarter-second slices and, after each slice, updates a
// stillness timer for every active bot. MeetingLog counts the meeting messages meanwhile, and the
// totals come back in a SoakRun. The test then judges sticking and ending for each seed, but
// kills, reports, meetings and votes only as sums over its shard, since a single match may lack
// any of them.
constexpr float kStuckRadius = 0.5f;
constexpr float kStuckSeconds = 30.0f;
constexpr float kCheckEvery = 0.25f;
// In match seconds, so a match gets at most 7200 slices of 0.25 s.
constexpr float kMatchLimit = 1800.0f;
constexpr int kShards = 5;
constexpr int kSeedsPerShard = 10;
constexpr std::uint64_t kFirstSeed = 1000;

// The anchor stays put while the bot is within the radius, so jittering or circling on the spot
// does not reset the time.
struct Watch {
    glm::vec3 anchor{0};
    float since = 0;
};

// What the meetings of a match saw, as it reaches the meeting panel's object.
class MeetingLog : public engine::Component {
public:
    // The last three are the ways a meeting ends: their sum is the number of meetings ended, and
    // right plus wrong is the number of characters ejected.
    int reports = 0, emergencies = 0, votes = 0, right = 0, wrong = 0, none = 0;
    void Awake() override {
        Count("DeadbodyRpcLocal", reports);
        Count("EmergencyMeetingRpcLocal", emergencies);
        Count("RpcVoteLocal", votes);
        Count("imposterejectedLocal", right);
        Count("inocentejectedLocal", wrong);
        Count("NoEjectedLocal", none);
    }

private:
    // The handler keeps a reference to n, so n must outlive it; the counters are fields of this
    // component for that reason. The payload is ignored.
    void Count(const char* message, int& n) {
        RegisterMessage(message, [&n](const std::any&) { ++n; });
    }
};

// An empty `stuck` means no bot passed the limit, and `rule` stays empty when the match did not
// end.
struct SoakRun {
    int kills = 0, reports = 0, meetingsEnded = 0, votes = 0;
    bool ended = false;
    float length = 0;
    float worstStill = 0;
    std::string stuck;  // the first bot held longer than the limit, with where and whereto
    std::string rule;
};

// True also when standing still is legitimate: during a stay, without input, in a bump pause or in
// a kill. Each of these restarts the timer.
bool AtTarget(const AIBehavior& b) {
    return b.AiInTask || b.FlatDistance(b.currentNodeTarget) < b.MaxNodeDistance || !b.CanInput ||
           b.hit || b.AiStartKilling;
}


SoakRun PlayOne(std::uint64_t seed) {
    // Declared before the match, so it is destroyed after it and still captures during the match's
    // teardown.
    engine::log::LogCapture quiet;
    matchtest::LocalMatch m(NetworkMode::Offline, 10, 2, seed);
    SoakRun run;
    auto& log = VotingPanel::main()->gameObject().AddComponent<MeetingLog>();
    auto& overs = m.counter();
    std::map<AIBehavior*, Watch> watch;
    float t = 0;
    while (t < kMatchLimit && !GameManager::GameEnd()) {
        m.Seconds(kCheckEvery);
        t += kCheckEvery;
        for (PlayerController* pc : m.characters()) {
            auto* b = dynamic_cast<AIBehavior*>(pc->ai);
            if (!pc->AI || !b || !b->enabled()) continue;
            // A first lookup creates a watch at the origin with no time on it; a bot further than
            // the radius from there is anchored at its real place in this same check.
            Watch& w = watch[b];
            const glm::vec3 p = b->BodyPosition();
            if (AtTarget(*b) || glm::distance(p, w.anchor) > kStuckRadius) {
                w = {p, 0};
                continue;
            }
            w.since += kCheckEvery;
            run.worstStill = std::max(run.worstStill, w.since);
            // Exactly 30 s still passes: after 120 still checks the timer reads 30, and the next
            // one, at 30.25, marks the bot. Only the first such bot is kept.
            if (w.since > kStuckSeconds && run.stuck.empty())
                run.stuck = fmt::format("{} at ({:.2f}, {:.2f}) heading for ({:.2f}, {:.2f})",
                                        pc->_name, p.x, p.z, b->currentNodeTarget.x,
                                        b->currentNodeTarget.z);
        }
    }
    run.ended = GameManager::GameEnd();
    run.length = t;
    if (run.ended && !overs.results.empty())
        run.rule = sim::ToString(
            sim::RuleOf(overs.results.back(), m.gm().Impostercount(), m.gm().Crewmatecount()));
    int dead = 0;
    for (PlayerController* pc : m.characters()) dead += pc->ImAlive() ? 0 : 1;
    // Ejected characters are dead too and must not count as kills: 5 dead with 1 right and 1 wrong
    // ejection leave 3.
    run.kills = dead - log.right - log.wrong;
    run.reports = log.reports;
    run.meetingsEnded = log.right + log.wrong + log.none;
    run.votes = log.votes;
    return run;
}

class BotSoak : public ::testing::TestWithParam<int> {};

TEST_P(BotSoak, NoBotSticksAndEveryMatchEnds) {
    std::map<std::string, int> rules;
    std::vector<float> lengths;
    int kills = 0, reports = 0, meetings = 0, votes = 0;
    for (int i = 0; i < kSeedsPerShard; ++i) {
        // Shards take consecutive blocks of seeds: shard 2 with i = 3 plays seed 1023, and the
        // last seed is 1049.
        const std::uint64_t seed = kFirstSeed + static_cast<std::uint64_t>(GetParam() * kSeedsPerShard + i);
        const SoakRun r = PlayOne(seed);
        EXPECT_TRUE(r.ended) << "seed " << seed << " still running after " << r.length << " s";
        EXPECT_TRUE(r.stuck.empty()) << "seed " << seed << ": " << r.stuck;
        if (r.ended) ++rules[r.rule];
        kills += r.kills;
        reports += r.reports;
        meetings += r.meetingsEnded;
        votes += r.votes;
        lengths.push_back(r.length);
        std::printf("seed %llu: %s after %.0f s (%s), longest still %.1f s\n",
                    static_cast<unsigned long long>(seed), r.ended ? "ended" : "running", r.length,
                    r.rule.c_str(), r.worstStill);
    }
    // Sorted for the median below; with ten lengths, index 5 is the sixth shortest.
    std::sort(lengths.begin(), lengths.end());
    std::string mix;
    for (const auto& [rule, n] : rules) mix += fmt::format("{} {}; ", rule, n);
    std::printf("shard %d: %smedian length %.0f s; %d kills, %d reports, %d meetings ended, %d votes\n",
                GetParam(), mix.c_str(), lengths[lengths.size() / 2], kills, reports, meetings,
                votes);
    // Bots play the whole game, not only the stations.
    EXPECT_GT(kills, 0);
    EXPECT_GT(reports, 0);
    EXPECT_GT(meetings, 0);
    // More votes than meetings means that, over the shard, meetings drew more than one vote on
    // average.
    EXPECT_GT(votes, meetings);
}

// Range leaves out its end, so the shards are 0 to 4.
INSTANTIATE_TEST_SUITE_P(Seeds, BotSoak, ::testing::Range(0, kShards));

}  // namespace
