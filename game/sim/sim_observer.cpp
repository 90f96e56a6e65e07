/*
 * Records a running match by listening to its messages from a component on the meeting panel's
 * object. Observe attaches it, Awake registers the receivers, and Update waits for the game to
 * start before Begin logs the characters and subscribes to their deaths. From then on messages and
 * deaths add events as they happen, while task progress is polled and logged when it changes.
 * Without `everything` the outcome is still noted, but the log receives only the bots' finished
 * tasks.
 */
#include "game/sim/sim_observer.h"

#include <fmt/format.h>

#include <numeric>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/bots/ai_behavior.h"
#include "game/bots/bot_hooks.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/transfer_msg.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"

namespace sim {

void MatchLog::Add(double t, EventKind kind, std::string who, std::string other, int value) {
    events.push_back({t, kind, std::move(who), std::move(other), value});
}

// Registers one handler under two names, since a message can arrive in two forms. The name with
// the local suffix delivers a typed `A`; the plain name delivers MessageArgs, which are unpacked
// into a default-made `A`. A payload of another type, or one that does not convert, is dropped
// without a call.
template <class A, class F>
void SimObserver::On(std::string_view name, F fn) {
    RegisterMessageOf<A>(std::string(name) + std::string(Msg::kLocalSuffix), fn);
    const std::string label(name);
    RegisterMessage(label, [fn](const std::any& any) {
        A a{};
        if (const auto* args = std::any_cast<MessageArgs>(&any); args && detail::FromArgs(*args, a))
            fn(a);
    });
}

// The same pair of names for messages without arguments; whatever payload comes along is ignored.
void SimObserver::OnNoArg(std::string_view name, std::function<void()> fn) {
    RegisterMessage(std::string(name) + std::string(Msg::kLocalSuffix),
                    [fn](const std::any&) { fn(); });
    RegisterMessage(std::string(name), [fn](const std::any&) { fn(); });
}

double SimObserver::Now() { return app().time().time(); }

// Adds the votes against all players and the skipped ones, so counts of 2, 1 and 0 with one skip
// give 4. Zero when there is no panel.
int SimObserver::Tally() const {
    const VotingPanel* vp = VotingPanel::main();
    if (!vp) return 0;
    return std::accumulate(vp->voteCountAgaist.begin(), vp->voteCountAgaist.end(), 0) +
           vp->skipvoteCount;
}

void SimObserver::Awake() {
    // The panel's own receivers come first on this object, so the panel has acted when these run.
    On<bool>(Msg::GameOver, [this](bool impwin) {
        // Noted ahead of the `m_everything` test, so an observer that logs little still learns the
        // result. Repeated announcements raise the count.
        ++m_seen.gameOvers;
        m_seen.impostersWon = impwin;
        if (!m_everything) return;
        PollTask();  // the task that decided the match is logged before its "GameOver"
        // Has to follow PollTask, which does nothing once this is set.
        m_over = true;
        GameManager* gm = GameManager::manager();
        const Rule rule =
            gm ? RuleOf(impwin, gm->Impostercount(), gm->Crewmatecount()) : Rule::None;
        m_log.Add(Now(), EventKind::GameOver, impwin ? "imposters" : "crew",
                  std::string(ToString(rule)), impwin ? 1 : 0);
    });
    On<std::string>(Msg::DeadbodyRpc, [this](const std::string& who) {
        // Polling first places any new task progress ahead of the report in the log.
        PollTask();
        if (m_everything) m_log.Add(Now(), EventKind::Report, who, "body");
    });
    On<std::string>(Msg::EmergencyMeetingRpc, [this](const std::string& who) {
        PollTask();
        if (m_everything) m_log.Add(Now(), EventKind::Report, who, "emergency");
    });
    OnNoArg(Msg::ActivatePanel, [this] {
        // The starting point for judging the first vote of this meeting.
        m_lastTally = Tally();
        if (m_everything) m_log.Add(Now(), EventKind::Meeting);
    });
    On<TransferMsg2>(Msg::RpcVote, [this](const TransferMsg2& m) {
        const int now = Tally();
        // A vote was accepted if it raised the panel's total: from 3 to 4 counts, from 4 to 4 does
        // not. This needs the panel to have handled the message already.
        const bool counted = now > m_lastTally;
        m_lastTally = now;
        if (m_everything) m_log.Add(Now(), EventKind::Vote, m.v1, m.v2, counted ? 1 : 0);
    });
    auto result = [this](std::string_view kind, const std::string& name) {
        if (!m_everything) return;
        // Logged ahead of the result, while the voters CheckInvariants compares it with are still
        // those of this meeting.
        m_log.Add(Now(), EventKind::Tally, {}, {}, Tally());
        if (kind == Msg::NoEjected)
            m_log.Add(Now(), EventKind::NoEject);
        else
            m_log.Add(Now(), EventKind::Eject, name, {}, kind == Msg::imposterejected ? 1 : 0);
    };
    On<std::string>(Msg::imposterejected,
                    [result](const std::string& n) { result(Msg::imposterejected, n); });
    On<std::string>(Msg::inocentejected,
                    [result](const std::string& n) { result(Msg::inocentejected, n); });
    OnNoArg(Msg::NoEjected, [result] { result(Msg::NoEjected, {}); });

    // Each App's own bots count their tasks here; written by the App that simulates the bot.
    BotHooks& hooks = BotHooks::Of(app());
    // An empty hook stays empty, as calling an empty std::function throws. Otherwise the old hook
    // is copied into the new one and called after logging, so the bot's progress still counts.
    if (hooks.addTaskProgress) {
        hooks.addTaskProgress = [this, inner = hooks.addTaskProgress](PlayerController& bot) {
            m_log.Add(Now(), EventKind::TaskDone, bot._name);
            inner(bot);
        };
    }
}

void SimObserver::OnKilled(PlayerController& victim) {
    // The kill as this App decided it (online the master's order decides which kill stands).
    if (!m_everything) return;
    // Tasks finished before the kill are logged before it.
    PollTask();
    if (const PlayerController* k = victim.killedBy)
        m_log.Add(Now(), EventKind::Kill, k->_name, victim._name, k->imImposter() ? 1 : 0);
    else
        m_log.Add(Now(), EventKind::Kill, "?", victim._name, -1);
}

// Logs a change and not each task: if progress goes from 3 to 5 between two polls, one event with
// value 5 appears. Handlers call this too, which keeps the log in order of cause.
void SimObserver::PollTask() {
    // After the end nothing counts; a share that lands late (online) is not the match's.
    if (!m_everything || !m_started || m_over) return;
    if (MyNetwork* net = MyNetwork::net()) {
        const int p = net->TaskProgress();
        if (p != m_progress) {
            m_progress = p;
            m_log.Add(Now(), EventKind::Task, {}, {}, p);
        }
    }
}

// Runs once. Start is logged first because CheckInvariants takes the task limit from it. Only
// characters that exist now are listed and watched for deaths.
void SimObserver::Begin() {
    m_started = true;
    const int maxTask = MyNetwork::MaxTask();
    if (m_everything) m_log.Add(Now(), EventKind::Start, {}, {}, maxTask);
    for (PlayerController* pc : app().FindObjectsOfType<PlayerController>()) {
        if (m_everything) {
            m_log.Add(Now(), EventKind::Join, pc->_name);
            m_log.Add(Now(), EventKind::Role, pc->_name, {}, pc->imImposter() ? 1 : 0);
        }
        pc->OnDeath.Subscribe([this, pc](bool byEjection) {
            // Ejections are logged from the vote result's message, so logging them here as well
            // would show them as kills.
            if (!byEjection) OnKilled(*pc);
        });
    }
}

void SimObserver::Update() {
    if (!m_started) {
        if (GameManager::GameStart()) Begin();
        return;
    }
    PollTask();
}

std::vector<std::string> DescribeCharacters(engine::App& app) {
    std::vector<std::string> out;
    engine::App::Scope scope(app);
    for (PlayerController* pc : app.FindObjectsOfType<PlayerController>()) {
        std::string line =
            fmt::format("{} {} {}{}{}", pc->_name, pc->imImposter() ? "imposter" : "crewmate",
                        pc->ImAlive() ? "alive" : "dead", pc->CanInput() ? "" : " no-input",
                        pc->Simulates() ? " simulated here" : "");
        // Position and target are added only for a character whose AI flag is set and whose brain
        // is an AIBehavior; the cast gives null for anything else.
        if (auto* b = dynamic_cast<AIBehavior*>(pc->ai); b && pc->AI) {
            const glm::vec3 p = b->BodyPosition();
            line += fmt::format(" at ({:.1f}, {:.1f}, {:.1f}) going to ({:.1f}, {:.1f}){}{}", p.x,
                                p.y, p.z, b->currentNodeTarget.x, b->currentNodeTarget.z,
                                b->AiInTask ? " in task" : "", b->enabled() ? "" : " brain off");
        }
        out.push_back(std::move(line));
    }
    return out;
}

// Call this once the match scene has built its meeting panel. Without one it logs an error,
// returns false and leaves `log` and `seen` untouched.
bool Observe(engine::App& app, MatchLog& log, SeenOutcome& seen, bool everything) {
    engine::App::Scope scope(app);
    VotingPanel* vp = VotingPanel::main();
    if (!vp) {
        engine::log::Error("sim: the match scene has no meeting panel; nothing observed");
        return false;
    }
    vp->gameObject().AddComponent<SimObserver>(log, seen, everything);
    return true;
}

}  // namespace sim
