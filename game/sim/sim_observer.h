#pragma once
// Watches one match scene of one App without changing it: receivers on the
// meeting panel's object for the match messages (offline "XLocal", online the
// view transport's "X"), the characters' death events (the victim names its
// killer) and the crew's task progress.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/sim/sim_events.h"

namespace engine {
class App;
}
class PlayerController;

namespace sim {

/// One match's log, shared by the Apps of a room (all stepped on one thread).
struct MatchLog {
    std::vector<Event> events;
    void Add(double t, EventKind kind, std::string who = {}, std::string other = {}, int value = 0);
};

/// What one App saw of the match's end; kept by the runner, so it outlives the scene.
struct SeenOutcome {
    int gameOvers = 0;
    bool impostersWon = false;
};

class SimObserver : public engine::Component {
public:
    /// Writes into `log`. With `everything` false (an online client that is not the master)
    /// only the tasks this App's own bots counted are written; kills, as everything else, are
    /// the master's.
    SimObserver(MatchLog& log, SeenOutcome& seen, bool everything)
        : m_log(log), m_seen(seen), m_everything(everything) {}

    void Awake() override;
    void Update() override;

private:
    template <class A, class F>
    void On(std::string_view name, F fn);
    void OnNoArg(std::string_view name, std::function<void()> fn);
    void Begin();
    void OnKilled(PlayerController& victim);
    int Tally() const;
    /// Logs a change of the crew's task progress (before any event it may have caused).
    void PollTask();
    double Now();

    MatchLog& m_log;
    SeenOutcome& m_seen;
    bool m_everything;
    bool m_started = false;
    int m_progress = 0;
    int m_lastTally = 0;
    bool m_over = false;  // this App's "GameOver" has been logged
};

/// One line per character of the current App's match: role, alive, control and where its body
/// and its brain's target are (what an unfinished match reports).
std::vector<std::string> DescribeCharacters(engine::App& app);

/// Adds the observer to the match scene that `app` has just built; false when the scene has no
/// meeting panel (the log says why).
bool Observe(engine::App& app, MatchLog& log, SeenOutcome& seen, bool everything);

}  // namespace sim
