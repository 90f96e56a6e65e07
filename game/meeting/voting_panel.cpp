/*
 * Runs a meeting from the call to the ejection. A call sets InMeeting and, after the intro,
 * OpenPanel resets the votes and starts the discussion; PhaseStep counts down discussion and
 * voting on each client, but only the master announces the phases and the result. Votes travel as
 * RpcVote messages and are tallied per roster index in RpcVoteLocal. ClosePanelLocal reveals the
 * voter icons, DelayPanelClose ends the meeting and FinalResult picks who goes. The roster, built
 * once at match start, also takes the status changes, and chat lines pass through here during play
 * as well.
 */
#include "game/meeting/voting_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"
#include "game/match/color_symbols.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/meeting_ui.h"
#include "game/meeting/player_ui.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"
#include "game/services/monetization_manager.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

namespace {
// Backs the class's static accessors, which hand out references into this slot. It belongs to the
// App, so the state is shared by successive panels of the same App.
struct Slot {
    VotingPanel* main = nullptr;
    bool InMeeting = false;
    std::string reportername;
    int votingCalled = 0;
    VotingPanel::Hooks hooks;
};
Slot& S() { return engine::App::Current().Statics<Slot>(); }

engine::Routine StartWhenReady(VotingPanel& panel) {
    co_await engine::WaitUntil{[] { return MyNetwork::net() && MyNetwork::net()->IsMeReady(); }};
    panel.StartGameLocal();
}

// `fn` is taken by value so that it lives in the routine's frame through the wait; a reference
// would dangle once the caller had returned.
engine::Routine WaitThen(float seconds, std::function<void()> fn) {
    co_await engine::WaitSeconds{seconds};
    fn();
}

// Falls back to default settings while GameData has none, so callers can read the times without a
// null check.
const GameSetting& Setting() {
    static const GameSetting kDefaults;
    return GameData::setting() ? *GameData::setting() : kDefaults;
}

// Takes the match manager's player list when there is one and otherwise searches the scene. The
// first character with the name wins; null when there is none.
PlayerController* FindCharacter(const std::string& name) {
    std::vector<PlayerController*> list;
    if (GameManager* gm = GameManager::manager())
        gm->RealtimePlayers(list);
    else
        list = engine::App::Current().FindObjectsOfType<PlayerController>();
    for (PlayerController* p : list)
        if (p->_name == name) return p;
    return nullptr;
}
}  // namespace

VotingPanel*& VotingPanel::main() { return S().main; }
bool& VotingPanel::InMeeting() { return S().InMeeting; }
std::string& VotingPanel::reportername() { return S().reportername; }
int& VotingPanel::votingCalled() { return S().votingCalled; }
VotingPanel::Hooks& VotingPanel::hooks() { return S().hooks; }

void VotingPanel::Awake() {
    // The latest panel to wake becomes the main one and starts with no meeting running and a
    // meeting count of zero.
    main() = this;
    InMeeting() = false;
    votingCalled() = 0;
    if (!pv) pv = gameObject().GetComponent<MyPV>();
    if (!data) data = GameData::data();
    // The interface is built only when no panel object was assigned beforehand.
    if (!votingpanel) MeetingUI::Build(*this);

    ReceiveMessage(*this, Msg::StartGame, &VotingPanel::StartGameLocal);
    // Online, this handler goes through StartGame, which waits until the local client is ready
    // before it runs StartGameLocal.
    if (GameData::mode() == NetworkMode::Online)
        RegisterMessage(std::string(Msg::StartGame), [this](const std::any&) { StartGame(); });
    ReceiveMessage(*this, Msg::GameOver, &VotingPanel::GameOverLocal);
    ReceiveMessage(*this, Msg::DeadbodyRpc, &VotingPanel::DeadbodyRpcLocal);
    ReceiveMessage(*this, Msg::EmergencyMeetingRpc, &VotingPanel::EmergencyMeetingRpcLocal);
    ReceiveMessage(*this, Msg::ActivatePanel, &VotingPanel::ActivatePanelLocal);
    ReceiveMessage(*this, Msg::RpcVote, &VotingPanel::RpcVoteLocal);
    ReceiveMessage(*this, Msg::ClosePanel, &VotingPanel::ClosePanelLocal);
    ReceiveMessage(*this, Msg::imposterejected, &VotingPanel::imposterejectedLocal);
    ReceiveMessage(*this, Msg::inocentejected, &VotingPanel::inocentejectedLocal);
    ReceiveMessage(*this, Msg::NoEjected, &VotingPanel::NoEjectedLocal);
    ReceiveMessage(*this, Msg::SendMsg, &VotingPanel::SendMsgLocal);
    ReceiveMessage(*this, Msg::SendMsgImp, &VotingPanel::SendMsgImpLocal);
    ReceiveMessage(*this, Msg::PlayerImposter, &VotingPanel::PlayerImposterLocal);
    ReceiveMessage(*this, Msg::PlayerDead, &VotingPanel::PlayerDeadLocal);
    ReceiveMessage(*this, Msg::PlayerAlive, &VotingPanel::PlayerAliveLocal);
    ReceiveMessage(*this, Msg::PlayerDisconnected, &VotingPanel::PlayerDisconnectedLocal);
    ReceiveMessage(*this, Msg::PlayerConnected, &VotingPanel::PlayerConnectedLocal);
    // Both hooks look the state up at call time instead of capturing this panel, so they follow
    // whichever panel is the main one.
    CharacterHooks::Of(app()).meetingPV = [] { return main() ? main()->pv : nullptr; };
    CharacterHooks::Of(app()).meetingInProgress = [] { return InMeeting(); };
}

void VotingPanel::OnDestroy() {
    // A panel that has already been replaced must leave the pointer and the hooks alone, as they
    // now serve its successor.
    if (main() == this) {
        main() = nullptr;
        CharacterHooks::Of(app()).meetingPV = nullptr;
        CharacterHooks::Of(app()).meetingInProgress = nullptr;
    }
}

// ---- Names and the local player ----

std::string VotingPanel::LocalName() const {
    // Rows, votes and chat lines are all matched by name. Without a local character the network
    // nickname stands in.
    if (PlayerController* me = PlayerController::manager()) return me->_name;
    return MyNetwork::NickName();
}

bool VotingPanel::LocalAlive() const {
    PlayerController* me = PlayerController::manager();
    // No local character counts as not alive: such a client sends no vote and its chat lines stay
    // on its own screen.
    return me && me->ImAlive();
}

PlayerUI* VotingPanel::Row(const std::string& name) const {
    for (PlayerUI* r : playerUIs)
        if (r->_name == name) return r;
    return nullptr;
}

// Rebuilds `roster` as a plain copy of the rows. Call it after changing a row's name, role, death,
// colour or avatar, or the copy goes stale.
void VotingPanel::SyncRoster() {
    roster.clear();
    for (const PlayerUI* r : playerUIs)
        roster.push_back({r->_name, r->imposter, r->isdead(), r->colorindex, r->avatarindex});
}

// ---- Match start and end ----

void VotingPanel::StartGame() { StartRoutine(StartWhenReady(*this)); }

void VotingPanel::BuildRoster() {
    GameManager* gm = GameManager::manager();
    std::vector<PlayerController*> list;
    if (gm) gm->RealtimePlayers(list);
    // Ten players still use `content`; the eleventh switches to `content30` and its own row
    // template.
    const bool thirty = list.size() > 10;
    engine::GameObject* container = thirty ? content30 : content;
    const auto& make = thirty ? rowTemplate30 : rowTemplate;
    if (content) content->SetActive(!thirty);
    if (content30) content30->SetActive(thirty);
    const GameData* d = data ? data : GameData::data();
    for (PlayerController* p : list) {
        PlayerUI* row = make && container ? make(*container) : nullptr;
        if (!row) {
            engine::log::Error("meeting roster has no row template; '{}' has no row", p->_name);
            continue;
        }
        row->_name = p->_name;
        // A negative skin becomes 0 so that it can index the colour table. An index past the
        // table's end leaves the row's image colour untouched.
        row->colorindex = std::max(p->currentskin, 0);
        row->avatarindex = p->currentavatar;
        row->imposter = p->imImposter();
        row->AI = p->AI;
        row->Setisdead(!p->ImAlive());
        if (row->nametxt) row->nametxt->text = ColorSymbols::Mark(app(), row->colorindex, p->_name);
        if (row->colorui && d && static_cast<size_t>(row->colorindex) < d->skincolors.size())
            row->colorui->color = d->skincolors[static_cast<size_t>(row->colorindex)].rgba;
        if (row->but) row->but->onClick.AddListener([this, row] { RowPressed(*row); });
        if (row->VoteConfirm)
            row->VoteConfirm->onClick.AddListener([this, row] {
                const std::string target = row->_name;
                row->ShowChoice(false);
                VoteAgainst(target);
            });
        if (row->VoteCancel)
            row->VoteCancel->onClick.AddListener([row] { row->ShowChoice(false); });
        row->ShowChoice(false);
        // Rows stay unclickable until ActivatePanelLocal opens the vote.
        if (row->but) row->but->interactable = false;
        playerUIs.push_back(row);
    }
    for (ChatUI* c : {chat, chatimp})
        if (c) c->playerUIs = playerUIs;
    if (gm) gm->pane = this;
    // One counter per row under the same index: voteCountAgaist[i] belongs to playerUIs[i].
    // RpcVoteLocal and FinalResult rely on this, so the two must be resized and reordered
    // together.
    voteCountAgaist.assign(playerUIs.size(), 0);
    SyncRoster();
}

void VotingPanel::StartGameLocal() {
    ++m_starts;
    // The roster is built once, however often the start message comes. Without a match manager the
    // flag stays false, so a later start can still build it.
    if (!initalzied && GameManager::manager()) {
        initalzied = true;
        BuildRoster();
    }
    if (GameManager* gm = GameManager::manager())
        gm->StartWindow();
    else
        engine::log::Error("match start without a match manager; no role window");
    if (GameManager::CanShowAd())
        if (MonetizationManager* m = MonetizationManager::Instance()) m->ShowInterstitial();
}

void VotingPanel::GameOverLocal(bool impwin) {
    if (GameManager* gm = GameManager::manager()) gm->GameOver(impwin);
    // A meeting still running when the match is decided ends without a result: nothing after
    // the end counts, and no ejection window may open over the end window.
    if (InMeeting() || votingStarted || startvotingdelay) {
        // With m_closed set, a ClosePanel message that is still on its way does nothing and bots
        // still waiting to vote stay silent. Clearing votingStarted keeps PhaseStep from
        // announcing a close.
        m_closed = true;
        VotingEnd = true;
        votingStarted = false;
        startvotingdelay = false;
        InMeeting() = false;
        if (votingpanel) votingpanel->SetActive(false);
    }
}

// ---- Opening ----

void VotingPanel::DeadbodyRpcLocal(const std::string& reporter) {
    if (GameManager::GameEnd()) {
        engine::log::Info("'{}' called a meeting after the match ended; ignored", reporter);
        return;
    }
    // Two calls crossing on the wire open one meeting.
    if (InMeeting()) {
        engine::log::Info("'{}' called a meeting while one is running; ignored", reporter);
        return;
    }
    reportername() = reporter;
    // Set before the intro starts, so that a second call during the intro is already refused.
    InMeeting() = true;
    // The hook gets true for a found body and false for an emergency call. When it is set, nothing
    // here schedules OpenPanel; without it the panel opens by itself after kIntroSeconds.
    if (hooks().meetingIntro)
        hooks().meetingIntro(true);
    else
        StartRoutine(WaitThen(kIntroSeconds, [this] { OpenPanel(); }));
    if (GameManager* gm = GameManager::manager()) gm->ResetAllPlayers();
}

void VotingPanel::EmergencyMeetingRpcLocal(const std::string& caller) {
    if (GameManager::GameEnd()) {
        engine::log::Info("'{}' called a meeting after the match ended; ignored", caller);
        return;
    }
    // Two calls crossing on the wire open one meeting.
    if (InMeeting()) {
        engine::log::Info("'{}' called a meeting while one is running; ignored", caller);
        return;
    }
    // From here on the same as for a reported body, except that the intro hook receives false.
    reportername() = caller;
    InMeeting() = true;
    if (hooks().meetingIntro)
        hooks().meetingIntro(false);
    else
        StartRoutine(WaitThen(kIntroSeconds, [this] { OpenPanel(); }));
    if (GameManager* gm = GameManager::manager()) gm->ResetAllPlayers();
}

void VotingPanel::OpenPanel() {
    // The new number outdates bot votes still waiting from an earlier meeting, as they compare it
    // with the one they noted.
    ++m_meeting;
    for (PlayerUI* r : playerUIs) {
        r->ShowChoice(false);
        // The icons are destroyed before the list is cleared, since the list is what
        // ClosePanelLocal and this loop know them by.
        for (engine::GameObject* icon : r->voterui) app().Destroy(*icon);
        r->voterui.clear();
        if (r->but) r->but->interactable = false;
        r->voteagainst = false;
        r->Setreporter(false);
        r->SetIvoted(false);
    }
    if (skipvote) skipvote->interactable = false;
    for (engine::GameObject* icon : voterui) app().Destroy(*icon);
    voterui.clear();
    voteCountAgaist.assign(playerUIs.size(), 0);
    skipvoteCount = 0;
    // These flags arm the discussion branch of PhaseStep, and clearing m_closed and m_closeSent
    // lets this meeting be closed in its turn.
    startvotingdelay = true;
    votingStarted = false;
    VotingEnd = false;
    m_closed = false;
    m_closeSent = false;

    timer = Setting().DisscussionTime;
    // Comes after the loop above, which takes the reporter mark off every row. A reporter without
    // a row simply leaves no mark.
    if (PlayerUI* r = Row(reportername())) r->Setreporter(true);
    PlayerController* me = PlayerController::manager();
    if (me) me->SetCanInput(false);
    // The imposters' chat is theirs alone.
    if (chatimp) chatimp->gameObject().SetActive(me && me->imImposter());
    if (votingpanel) votingpanel->SetActive(true);
}

// ---- Phases ----

void VotingPanel::Update() {
    const float dt = app().time().deltaTime();
    // Disconnections are counted down outside a running match too; only the meeting phases wait
    // for GameStart.
    DisconnectStep(dt);
    if (GameManager::GameStart()) PhaseStep(dt);
}

// Dead and disconnected players do not hold up the vote. An empty roster counts as all voted.
bool VotingPanel::AllVoted() const {
    for (const PlayerUI* r : playerUIs)
        if (!r->Ivoted() && !r->isdead() && !r->isdisconnect()) return false;
    return true;
}

void VotingPanel::PhaseStep(float dt) {
    if (GameManager::GameEnd()) return;  // a decided match holds no more votes
    const bool master = MyNetwork::IsMasterClient();
    if (startvotingdelay && !votingStarted) {
        // Every client runs its own countdown, so the displays need no timer messages. The cast
        // below drops the fraction: 4.9 seconds left reads as 4.
        timer -= dt;
        if (TimeCount)
            TimeCount->text = fmt::format("Voting Start in: {}", static_cast<int>(timer));
        if (timer <= 0) {
            // Each client enters the voting phase by its own clock, but the buttons open only with
            // the master's ActivatePanel message.
            votingStarted = true;
            timer = Setting().VotingTime;
            if (master && pv) {
                pv->RPC(Msg::ActivatePanel, MessageTarget::All);
                // A hook that is set replaces the built-in bot votes below entirely.
                if (hooks().requestBotVotes) {
                    hooks().requestBotVotes();
                } else {
                    // Each living bot votes after a random wait within the voting time.
                    const std::uint64_t meeting = m_meeting;
                    for (PlayerUI* r : playerUIs) {
                        if (!r->AI || r->isdead()) continue;
                        // The inner max keeps the range valid for a voting time under half a
                        // second. With 30 seconds a bot waits between 0.5 and 30.
                        const float wait =
                            app().random().Range(0.5f, std::max(0.5f, Setting().VotingTime));
                        // The routine keeps the name and the meeting number and looks the row up
                        // again after the wait, because the bot may have died or voted by then, or
                        // the meeting may have closed or given way to a new one.
                        const std::string name = r->_name;
                        StartRoutine(WaitThen(wait, [this, name, meeting] {
                            PlayerUI* row = Row(name);
                            if (meeting != m_meeting || m_closed || !row || row->Ivoted() ||
                                row->isdead())
                                return;
                            AIVoteAgainst(name, RandomName(name));
                        }));
                    }
                }
            }
        }
    } else if (votingStarted && !VotingEnd) {
        if (TimeCount)
            TimeCount->text =
                fmt::format("Voting Ends in: {}", static_cast<int>(std::max(timer, 0.0f)));
        timer -= dt;
        // The vote ends early as soon as nobody is left to wait for.
        if (timer <= 0 || AllVoted()) VotingEnd = true;
    }
    // The master announces the end; a client that became master after its own countdown ended
    // still does, so a master leaving at the end does not stall the meeting.
    if (VotingEnd && votingStarted && master && !m_closed && !m_closeSent && pv) {
        // Set at once, because m_closed changes only when ClosePanel is handled; until then this
        // block would send the message again on each frame.
        m_closeSent = true;
        pv->RPC(Msg::ClosePanel, MessageTarget::All);
    }
}

void VotingPanel::DisconnectStep(float dt) {
    elapsed += dt;
    if (elapsed < 1) return;
    // Subtracting 1 instead of resetting to 0 carries the remainder over: 1.02 seconds leaves 0.02
    // for the next step, so the countdown does not drift.
    elapsed -= 1;
    for (PlayerUI* r : playerUIs) {
        if (!r->isdisconnect() || r->disconnectCompletely) continue;
        // All clients count, but only the online master goes on to remove objects. Elsewhere the
        // timer runs on below zero, so a client that becomes master later acts at its next step.
        r->timer -= 1;
        if (r->timer > 0 || GameData::mode() != NetworkMode::Online || !MyNetwork::IsMasterClient())
            continue;
        PlayerController* p = FindCharacter(r->_name);
        auto* view = p ? p->gameObject().GetComponent<net::NetworkView>() : nullptr;
        net::ViewSystem* views = net::ViewSystem::Of(app());
        // Only objects owned by a player are removed; the owner of a room object is not touched.
        if (view && views && !view->IsRoomObject()) {
            engine::log::Info("'{}' disconnected for {} s; removing its objects", r->_name,
                              PlayerUI::kDisconnectSeconds);
            views->DestroyPlayerObjects(view->OwnerActor());
        }
        // Set even when no character or view was found, so the row is not searched again every
        // second.
        r->disconnectCompletely = true;
    }
}

void VotingPanel::ActivatePanelLocal() {
    // A dead player's buttons stay off, as OpenPanel left them. A living one may press any living
    // row, their own included, or skip.
    if (!LocalAlive()) return;
    for (PlayerUI* r : playerUIs)
        if (r->but) r->but->interactable = !r->isdead();
    if (skipvote) skipvote->interactable = true;
}

// ---- Votes ----

void VotingPanel::RowPressed(PlayerUI& row) {
    if (row.isdead()) return;
    // Closes any open pair first, so that only one row at a time asks for confirmation.
    DisablevoteUi();
    row.ShowChoice(true);
}

void VotingPanel::DisablevoteUi() {
    for (PlayerUI* r : playerUIs) r->ShowChoice(false);
}

void VotingPanel::VoteAgainst(const std::string& target) {
    // The buttons lock before the vote goes out, so one player cannot press twice while the
    // message is under way.
    for (PlayerUI* r : playerUIs)
        if (r->but) r->but->interactable = false;
    if (skipvote) skipvote->interactable = false;
    DisablevoteUi();
    // Nothing is tallied here; the count changes only in RpcVoteLocal, the same way on each
    // client.
    if (LocalAlive() && pv) pv->RPC(Msg::RpcVote, MessageTarget::All, LocalName(), target);
}

void VotingPanel::RpcVoteLocal(const TransferMsg2& m) {
    const std::string& v = m.v1;
    const std::string& t = m.v2;
    PlayerUI* voter = Row(v);
    if (!voter) {
        engine::log::Warn("vote from '{}', who has no roster row; ignored", v);
        return;
    }
    // Only the first vote of a player counts. This also absorbs a late vote crossing with the one
    // cast at the close.
    if (voter->Ivoted() || GameManager::GameEnd()) return;
    // A target without a row adds to no counter, yet the voter is still marked as having voted.
    for (size_t i = 0; i < playerUIs.size() && i < voteCountAgaist.size(); ++i)
        if (playerUIs[i]->_name == t) ++voteCountAgaist[i];
    const int colour = voter->colorindex;
    // For whom stays hidden until the close; a vote after the close stays hidden for good.
    if (t == kSkip) {
        ++skipvoteCount;
        if (voterTemplate && votercontent)
            if (engine::GameObject* icon = voterTemplate(*votercontent, colour)) {
                icon->SetActive(false);
                voterui.push_back(icon);
            }
    }
    // AllVoted reads this mark, so a skip must set it as well.
    voter->SetIvoted(true);
    if (PlayerUI* target = t == kSkip ? nullptr : Row(t)) {
        target->voteagainst = true;
        if (voterTemplate && target->votercontent)
            if (engine::GameObject* icon = voterTemplate(*target->votercontent, colour)) {
                icon->SetActive(false);
                target->voterui.push_back(icon);
            }
    }
    ScrollChatsSoon();
}

// Picks a random living player other than the voter. When nobody else is alive, the voter itself
// is the pick.
std::string VotingPanel::RandomName(const std::string& voter) {
    std::vector<const PlayerUI*> pool;
    for (const PlayerUI* r : playerUIs)
        if (!r->isdead() && r->_name != voter) pool.push_back(r);
    std::string pick = voter;
    if (!pool.empty())
        pick = pool[static_cast<size_t>(app().random().Range(0, static_cast<int>(pool.size())))]
                   ->_name;
    // The upper bound is exclusive, as the pool index above already needs. So 0 to 8 keep the pick
    // and 9 turns it into a skip, one vote in ten.
    return app().random().Range(0, 10) < 9 ? pick : std::string(kSkip);
}

void VotingPanel::AIVoteAgainst(const std::string& voter, std::string target) {
    // A target supplied by the hook overrides the random pick, even when that was a skip.
    if (hooks().missionVoteTarget)
        if (auto t = hooks().missionVoteTarget()) target = *t;
    if (pv) pv->RPC(Msg::RpcVote, MessageTarget::All, voter, target);
}

// ---- Closing and the result ----

void VotingPanel::ClosePanelLocal() {
    // Drops a second ClosePanel, which can come when the master changes at the end, and one that
    // arrives after GameOverLocal has closed the meeting.
    if (!isActiveAndEnabled() || m_closed) return;
    m_closed = true;
    VotingEnd = true;
    // A living player who has not voted skips. RpcVoteLocal does not test m_closed, so this vote
    // still counts when it arrives before FinalResult.
    if (PlayerUI* me = Row(LocalName()); me && !me->Ivoted()) VoteAgainst(std::string(kSkip));
    // Only the master votes for the bots; otherwise each client would send a vote for the same
    // bot.
    if (MyNetwork::IsMasterClient())
        for (PlayerUI* r : playerUIs)
            if (r->AI && !r->isdead() && !r->Ivoted())
                AIVoteAgainst(r->_name, RandomName(r->_name));
    for (PlayerUI* r : playerUIs)
        for (engine::GameObject* icon : r->voterui) icon->SetActive(true);
    for (engine::GameObject* icon : voterui) icon->SetActive(true);
    StartRoutine(WaitThen(kRevealSeconds, [this] { DelayPanelClose(); }));
}

void VotingPanel::DelayPanelClose() {
    GameManager* gm = GameManager::manager();
    // Free play has no ejection: the window is disabled and no result is worked out.
    if (GameData::mode() == NetworkMode::FreePlay) {
        if (gm) {
            GameManager::inloading() = true;
            gm->DisableWindow();
        }
    } else if (MyNetwork::IsMasterClient()) {
        // The result comes from the master's own tally alone, so clients cannot announce different
        // outcomes. The counters keep their values until the next OpenPanel.
        StartRoutine(WaitThen(kResultDelay, [this] { FinalResult(); }));
    }
    votingStarted = false;
    // The discussion countdown is disarmed too, so nothing ticks between meetings.
    startvotingdelay = false;
    // GameOverLocal may have ended the meeting during the reveal; then it is not counted a second
    // time as a finished one.
    if (InMeeting()) {
        ++votingCalled();
        InMeeting() = false;
    }
    if (gm) gm->DoFade(1);
    // The kill cooldown restarts only for a local imposter, the emergency cooldown for everyone.
    // showAd comes last and reads the meeting count raised above.
    StartRoutine(WaitThen(kAfterMeetingSeconds, [this] {
        if (PlayerController* me = PlayerController::manager(); me && me->imImposter())
            if (hooks().restartKillCooldown) hooks().restartKillCooldown();
        if (hooks().restartEmergencyCooldown) hooks().restartEmergencyCooldown();
        showAd();
    }));
    if (PlayerController* me = PlayerController::manager()) me->ResetCam();
    if (votingpanel) votingpanel->SetActive(false);
}

// Tells how many rows hold exactly `max` votes; a result of 1 means a clear leader.
int VotingPanel::GetMaxCount(int max) const {
    return static_cast<int>(std::count(voteCountAgaist.begin(), voteCountAgaist.end(), max));
}

void VotingPanel::FinalResult() {
    if (!pv || GameManager::GameEnd()) return;
    // The bodies of all dead characters are hidden on every client before the outcome is sent.
    for (PlayerController* p : app().FindObjectsOfType<PlayerController>())
        if (!p->ImAlive() && p->pv) p->pv->RPC(Msg::HideDeadBody, MessageTarget::All);
    int max = voteCountAgaist.empty() ? 0 : voteCountAgaist.front();
    size_t candidate = 0;
    // The strict comparison keeps the first row among equals; the tie itself is caught below by
    // GetMaxCount.
    for (size_t i = 1; i < voteCountAgaist.size(); ++i)
        if (voteCountAgaist[i] > max) {
            max = voteCountAgaist[i];
            candidate = i;
        }
    // An ejection needs one clear leader with more votes than skip. Votes 3, 1, 0 with 2 skips
    // eject the first row; 3, 3, 0 is a tie and 3 skips against 3 votes also win, so nobody goes.
    // With no votes at all, 0 < 0 fails and nobody goes either.
    if (skipvoteCount < max && GetMaxCount(max) < 2 && candidate < playerUIs.size()) {
        const PlayerUI& row = *playerUIs[candidate];
        pv->RPC(row.imposter ? Msg::imposterejected : Msg::inocentejected, MessageTarget::All,
                row._name);
    } else {
        pv->RPC(Msg::NoEjected, MessageTarget::All);
    }
}

void VotingPanel::Eject(const std::string& name, bool wasImposter) {
    PlayerController* p = FindCharacter(name);
    const PlayerUI* row = Row(name);
    // The row supplies the looks when the character is already gone, for instance after its
    // objects were removed on a disconnect.
    const int colour = p ? p->currentskin : row ? row->colorindex : 0;
    const int avatar = p ? p->currentavatar : row ? row->avatarindex : 0;
    if (GameManager* gm = GameManager::manager())
        gm->ImposterEjected(colour, avatar,
                            name + (wasImposter ? " was an imposter" : " was not imposter"));
    // One death message for everyone, from the master, rather than one from every client.
    if (p && p->pv && MyNetwork::IsMasterClient())
        p->pv->RPC(Msg::YouKilledAuthority, MessageTarget::All);
}

void VotingPanel::imposterejectedLocal(const std::string& name) { Eject(name, true); }
void VotingPanel::inocentejectedLocal(const std::string& name) { Eject(name, false); }

void VotingPanel::NoEjectedLocal() {
    // A skip majority, a tie and a meeting without votes all end here with the same text.
    if (GameManager* gm = GameManager::manager()) gm->_noOneEjected("No one ejected(skipped)");
}

void VotingPanel::showAd() {
    const size_t n = app().FindObjectsOfType<PlayerController>().size();
    const int called = votingCalled();
    // Up to 10 characters make every second meeting due, more make it every fourth: 8 players are
    // due after meetings 2 and 4, 15 players after 4 and 8.
    const bool due = n <= 10 ? called % 2 == 0 : called % 4 == 0;
    if (due && GameManager::CanShowAd())
        if (MonetizationManager* m = MonetizationManager::Instance()) m->ShowInterstitial();
}

// ---- Chats ----

void VotingPanel::SendChat(engine::ui::InputField* from, bool imposters) {
    if (!from || from->text().empty()) return;
    const TransferMsg2 line(LocalName(), from->text());
    // A living sender's line is not added here; it appears when the message reaches SendMsgLocal
    // or SendMsgImpLocal.
    if (LocalAlive()) {
        if (pv)
            pv->RPC(imposters ? Msg::SendMsgImp : Msg::SendMsg, MessageTarget::All, line.v1,
                    line.v2);
    } else {
        // The dead talk only to themselves.
        AddMessage(imposters ? chatimp : chat, line);
    }
    from->SetText("");
}

void VotingPanel::AddMessage(ChatUI* to, const TransferMsg2& m) {
    if (to) to->NewMSg(m.v1, m.v2);
    ScrollChatsSoon();
}

void VotingPanel::SendMsgLocal(const TransferMsg2& m) { AddMessage(chat, m); }
void VotingPanel::SendMsgImpLocal(const TransferMsg2& m) { AddMessage(chatimp, m); }

void VotingPanel::ScrollChatsSoon() {
    // Every call starts its own wait, and overlapping ones only set the same value again.
    StartRoutine(WaitThen(kScrollDelay, [this] {
        for (engine::ui::Scrollbar* b : {bar, bar2})
            if (b) b->SetValue(-1);
    }));
}

// ---- Status ----

void VotingPanel::PlayerImposterLocal(const TransferMsg& m) {
    for (PlayerUI* r : playerUIs)
        if (r->_name == m.v1) r->imposter = m.v2;
    // FinalResult reads the role from the row, so a role change before the result decides which
    // ejection message goes out.
    SyncRoster();
}

void VotingPanel::PlayerDeadLocal(const std::string& name) {
    // Marking the row dead also clears its voted and reporter flags, and AllVoted no longer waits
    // for it.
    for (PlayerUI* r : playerUIs)
        if (r->_name == name) r->Setisdead(true);
    SyncRoster();
}

void VotingPanel::PlayerAliveLocal(const std::string& name) {
    for (PlayerUI* r : playerUIs)
        if (r->_name == name) r->Setisdead(false);
    SyncRoster();
}

void VotingPanel::PlayerDisconnectedLocal(const std::string& name) {
    for (PlayerUI* r : playerUIs)
        if (r->_name == name) {
            // `roster` holds no connection state, so no SyncRoster is needed. Each new report
            // starts the full 20 seconds again.
            r->Setisdisconnect(true);
            r->timer = PlayerUI::kDisconnectSeconds;
        }
}

void VotingPanel::PlayerConnectedLocal(const std::string& name) {
    // Clearing the flag is enough to stop the countdown, as DisconnectStep passes over connected
    // rows; the timer is refilled at the next disconnection.
    for (PlayerUI* r : playerUIs)
        if (r->_name == name) r->Setisdisconnect(false);
}
