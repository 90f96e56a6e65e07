#include "game/bots/bot_links.h"

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_trigger.h"
#include "game/bots/ai_behavior.h"
#include "game/bots/bot_hooks.h"
#include "game/map/match_map_scene.h"
#include "game/match/game_manager.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"

namespace BotLinks {

void Connect(engine::App& app) {
    BotHooks& h = BotHooks::Of(app);

    // A station the local player has finished counts as done for the bots' first choice too.
    h.stationFinished = [&app](int station) {
        TaskManager* tm = TaskManager::instance();
        const MatchMapScene* map = MatchMapScene::Find(app);
        if (!tm || !map || tm->triggers.size() != map->map().stations.size()) return false;
        if (station < 0 || static_cast<size_t>(station) >= tm->triggers.size()) return false;
        const TaskTrigger* t = tm->triggers[static_cast<size_t>(station)];
        return t && t->State() == TaskTrigState::Finish;
    };
    h.addTaskProgress = [](PlayerController& bot) {
        if (TaskManager* tm = TaskManager::instance())
            tm->AddBotProgress();
        else
            engine::log::Warn("bot '{}' counted a task but the match has no task manager", bot._name);
    };

    h.chosenVictim = [](PlayerController& killer) { return killer.canKillcrewmate; };
    h.youKiller = [](PlayerController& killer) {
        killer.YouKiller();
        return killer.m_state == State::Kill;
    };
    h.bodyHidden = [](PlayerController& dead) { return dead.hidebody; };
    h.reportBody = [](PlayerController& reporter, PlayerController& body) {
        reporter.reportbody = &body;
        reporter.ReportBody();
    };

    h.matchOver = [] { return GameManager::GameEnd(); };

    h.votingStarted = [] {
        const VotingPanel* vp = VotingPanel::main();
        return vp && vp->votingStarted && !vp->closed();
    };
    h.putVote = [](PlayerController& voter) {
        VotingPanel* vp = VotingPanel::main();
        if (!vp || !vp->votingStarted || vp->closed() || GameManager::GameEnd())
            return;  // the close cast it already, or the match is over
        const PlayerUI* row = vp->Row(voter._name);
        if (!row || row->Ivoted() || row->isdead()) return;
        vp->AIVoteAgainst(voter._name, vp->RandomName(voter._name));
    };

    // The meeting asks, the brains vote once voting runs (a brain whose delay outlasts the voting
    // gets its vote cast by the close).
    VotingPanel::hooks().requestBotVotes = [&app] {
        for (PlayerController* pc : app.FindObjectsOfType<PlayerController>())
            if (pc->AI && pc->ImAlive())
                if (auto* brain = dynamic_cast<AIBehavior*>(pc->ai)) brain->Aivoting = true;
    };
}

}  // namespace BotLinks
