/*
 * Stages an emergency meeting in a running match. When the match scene loads and the delay is
 * positive, MeetingShotSystem adds a MeetingShot component. That waits for play, calls the meeting
 * after the delay, then waits for voting to open and sends votes and chat; m_step lets each stage
 * run once.
 */
#include "meeting_shot.h"

#include "engine/core/app.h"
#include "engine/core/system.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/game_scene.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"

namespace {

float g_after = 0;

// Calls the meeting, then plays a little of it: marks, votes and chat lines.
class MeetingShot : public engine::Component {
public:
    void Update() override {
        VotingPanel* vp = VotingPanel::main();
        if (!vp || !vp->pv || !GameManager::GameStart()) return;
        // Time counts from the start of play and not from the scene load, as the return above
        // skips this line until then.
        m_t += app().time().deltaTime();
        if (m_step == 0 && m_t >= g_after) {
            ++m_step;
            if (GameData::setting()) GameData::setting()->DisscussionTime = 1.5f;
            VotingPanel::hooks().requestBotVotes = [] {};  // the bots wait, so the picture is fixed
            std::vector<PlayerUI*> bots;
            for (PlayerUI* r : vp->playerUIs)
                if (r->AI) bots.push_back(r);
            // Takes three bots: the first calls the meeting, the second is marked dead and the
            // third disconnected. With fewer, nobody is marked.
            if (bots.size() > 2) {
                vp->pv->RPC(Msg::PlayerDead, MessageTarget::All, bots[1]->_name);
                vp->PlayerDisconnectedLocal(bots[2]->_name);
            }
            vp->pv->RPC(Msg::EmergencyMeetingRpc, MessageTarget::All,
                        bots.empty() ? std::string("Me") : bots[0]->_name);
        } else if (m_step == 1 && vp->votingStarted) {
            ++m_step;
            std::vector<std::string> names;
            // The list is built anew to leave out the bots marked dead or disconnected in the
            // first step.
            for (PlayerUI* r : vp->playerUIs)
                if (r->AI && !r->isdead() && !r->isdisconnect()) names.push_back(r->_name);
            // Up to five bots vote and every third one skips: with five, indices 0, 1, 3 and 4
            // vote for names[0] and index 2 skips.
            for (size_t i = 0; i < names.size() && i < 5; ++i)
                vp->pv->RPC(Msg::RpcVote, MessageTarget::All, names[i],
                            i % 3 == 2 ? std::string(VotingPanel::kSkip) : names[0]);
            const std::string me =
                PlayerController::manager() ? PlayerController::manager()->_name : "Me";
            if (!names.empty()) {
                vp->pv->RPC(Msg::SendMsg, MessageTarget::All, names[0],
                            std::string("I saw a body near the reactor"));
                vp->pv->RPC(Msg::SendMsg, MessageTarget::All, me, std::string("where were you?"));
            }
            if (names.size() > 1)
                vp->pv->RPC(Msg::SendMsg, MessageTarget::All, names[1],
                            std::string("shit, it wasn't me, I was doing the pipes"));
        }
    }

private:
    float m_t = 0;
    int m_step = 0;
};

class MeetingShotSystem : public engine::System {
public:
    explicit MeetingShotSystem(engine::App& app) : m_app(app) {}
    void OnSceneLoaded(int index) override {
        // Each load of the match gets a new component, so the delay and the steps start over.
        if (g_after <= 0 || index != SceneIndex::Match) return;
        engine::App::Scope s(m_app);
        m_app.CreateObject("Meeting Shot").AddComponent<MeetingShot>();
    }

private:
    engine::App& m_app;
};

}  // namespace

// Handed out by reference so the command line can write the delay, which has to happen before the
// match scene loads.
float& MeetingShotAfter() { return g_after; }

void InstallMeetingShot(engine::App& app) { app.AddSystem<MeetingShotSystem>(app); }
