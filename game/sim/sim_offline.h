#pragma once
// Whole offline matches, headless: every participant a bot (the local
// character too), the real match scene and brains, a fixed frame step and no
// sleeping. Each match is its own App seeded with seed + index, so matches
// run on any number of threads and give the same results.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/sim/sim_events.h"
#include "game/sim/sim_params.h"

namespace engine {
class App;
}

namespace sim {

struct MatchLog;
struct SeenOutcome;

struct OfflineConfig {
    int players = 10;  // 10 or 30 participants
    int imposters = 1;
    int matches = 1;
    std::uint64_t seed = 1;
    int threads = 1;
    double limitMinutes = 60;  // a match still running then is unfinished
    float dt = 1.0f / 60.0f;   // the frame step
    float afterSeconds = 2;    // stepped after "GameOver", so a second one would be seen
    /// Designer values to play with instead of the shipped ones.
    Design design;
    /// The online rule set at simulation pace: the size's online settings record as it stands
    /// (its own kill cooldown, no tuning row), the bots' default kill and task ratios, and no
    /// parity win. Every seat is played by the bot brain, as the online simulator plays a
    /// room's human seats, so this is a room half of bots without the network.
    bool onlineRules = false;
    /// Assets folder of every match's App; empty: the default one.
    std::filesystem::path assetsDir;
    /// Called (from any worker thread, one call at a time) after each match with the count done.
    std::function<void(int done)> progress;
};

/// One offline match in its own App, loaded through the menu's offline entry and observed;
/// stepped by the caller (the benchmark steps single frames).
class OfflineMatch {
public:
    OfflineMatch(const OfflineConfig& cfg, int index);
    ~OfflineMatch();
    OfflineMatch(const OfflineMatch&) = delete;
    OfflineMatch& operator=(const OfflineMatch&) = delete;

    engine::App& app() { return *m_app; }
    /// One frame of `cfg.dt`.
    void Step();
    /// "GameOver" has arrived.
    bool over() const;
    double time() const;
    /// Stops the match and hands over what it left.
    MatchResult Finish();

private:
    OfflineConfig m_cfg;
    MatchResult m_result;
    std::unique_ptr<MatchLog> m_log;
    std::unique_ptr<engine::App> m_app;
    std::unique_ptr<SeenOutcome> m_seen;
    /// The match was built on something other than the shipped map or data.
    std::vector<std::string> m_setupFailures;
};

/// Plays match `index` of `cfg` to its end or the limit.
MatchResult RunOfflineMatch(const OfflineConfig& cfg, int index);

/// Plays all matches of `cfg`; results in match order whatever the threads.
std::vector<MatchResult> RunOffline(const OfflineConfig& cfg);

/// Fills `r.failures` from its log (the invariants) and whether it ended.
void CheckMatch(MatchResult& r, double limitMinutes);

}  // namespace sim
