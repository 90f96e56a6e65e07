#pragma once
// What the bot brain needs from the match parts that own kills, bodies,
// reports, tasks and meetings. Each slot is optional: unset, the brain falls
// back to what the character and the map offer themselves (see each slot).

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {
class App;
}
class PlayerController;

struct BotHooks {
    /// Number of task stations; unset: the map's stations.
    std::function<int()> stationCount;
    /// Whether station i is already done for everybody (copied at brain start); unset: none is.
    std::function<bool(int station)> stationFinished;
    /// Bot stand point `point` (0..9) around station i; unset: the map's standing circle.
    std::function<glm::vec3(int station, int point)> standPoint;
    /// The crew's task progress goes up by one (online the master also publishes it).
    std::function<void(PlayerController& bot)> addTaskProgress;

    /// The character's own victim choice in its kill reach (null: nobody).
    std::function<PlayerController*(PlayerController& killer)> chosenVictim;
    /// Starts the character's kill on its chosen victim; false when it did not start (the victim
    /// was taken by another kill first).
    std::function<bool(PlayerController& killer)> youKiller;
    /// Whether a dead character's body has been removed.
    std::function<bool(PlayerController& dead)> bodyHidden;
    /// Reports `body` and calls a meeting under the bot's name.
    std::function<void(PlayerController& reporter, PlayerController& body)> reportBody;
    /// False in a missions level that forbids bot reports; unset: allowed.
    std::function<bool()> botReportsAllowed;

    /// The match is decided ("GameOver"): bots take no more actions. Unset: never.
    std::function<bool()> matchOver;

    /// The meeting's voting phase has started.
    std::function<bool()> votingStarted;
    /// Casts the bot's vote (the meeting's random choice for that voter).
    std::function<void(PlayerController& voter)> putVote;

    static BotHooks& Of(engine::App& app);
};
