/*
 * Runs the match from the prepare countdown through the chase to an outcome for the local player.
 * One timer serves both phases, so its end event is subscribed to for one phase at a time. Time
 * running out, the drop-off's count and deaths lead to Finish, which stops the timer and picks the
 * runner's or the enemy's view of the result. RevivePlayer can take a finished match back to the
 * chase, while Restart and ExitFrommatch remove the network objects before the scene changes.
 */
#include "game/modes/find_blocks/find_blocks_game_manager.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/match/game_network.h"
#include "game/match/network_mode.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/block_reciever.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "game/ui/ui_timer.h"
#include "net/client/client.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

using GameFinish = FindBlocksGameManager::GameFinish;

namespace {
/// Leaving for the menu: the object that keeps the room across scenes is looked up by name.
constexpr char kRoomManagerObject[] = "RoomManager";
}  // namespace

void FindBlocksGameManager::Awake() { m_State = GameState::Waiting; }

void FindBlocksGameManager::Start() {
    if (m_BlockReciever)
        m_ReceiverSub = m_BlockReciever->OnBlockCountChanged.Subscribe([this] { OnBlockCountChanged(); });
    StartPrepare();
}

void FindBlocksGameManager::OnDestroy() {
    Singleton::OnDestroy();
    if (m_BlockReciever && m_ReceiverSub) m_BlockReciever->OnBlockCountChanged.Unsubscribe(m_ReceiverSub);
    m_ReceiverSub = 0;
}

bool FindBlocksGameManager::EndsForRoom(GameFinish finish) const {
    // Only a death can end the match for one player while others go on. It ends for the room too
    // when there is no online room or at most one player is in it; with two players it does not.
    if (finish != GameFinish::Death) return true;
    net::Client* c = GameNetwork::Client();
    const net::Room* room = c && !c->OfflineMode() ? c->CurrentRoom() : nullptr;
    return !room || room->PlayerCount() <= 1;
}

bool FindBlocksGameManager::BotsPlay() const {
    if (m_State == GameState::Game) return true;
    // After the local player's death the bots keep moving as long as the room still has others
    // playing.
    return m_State == GameState::Finish && !EndsForRoom(m_LastFinish);
}

int FindBlocksGameManager::IndexOf(const Block& block) const {
    // Compares addresses, and gives -1 for an unregistered block, which PickupBlock then handles
    // without a network call.
    auto it = std::find(Blocks.begin(), Blocks.end(), &block);
    return it == Blocks.end() ? -1 : static_cast<int>(it - Blocks.begin());
}

void FindBlocksGameManager::RegisterBlock(Block& block) { Blocks.push_back(&block); }

void FindBlocksGameManager::StartPrepare() {
    m_State = GameState::Prepare;
    if (!m_Timer) {
        engine::log::Error("find-blocks match without a timer; the chase starts at once");
        OnGameStart();
        return;
    }
    m_Timer->StartTimer(m_PrepareTime);
    m_StartSub = m_Timer->OnEnd.Subscribe([this] { OnGameStart(); });
}

void FindBlocksGameManager::OnGameStart() {
    if (m_LobbyDoor) m_LobbyDoor->SetActive(false);
    if (m_Timer) {
        // The prepare callback is removed before the timer starts again; otherwise the end of the
        // chase would run OnGameStart a second time.
        if (m_StartSub) m_Timer->OnEnd.Unsubscribe(m_StartSub);
        m_StartSub = 0;
        m_Timer->StartTimer(m_GameTime);
        m_FinishSub = m_Timer->OnEnd.Subscribe([this] { OnTimerFinished(); });
    }
    // Set before the event so that its listeners already see the chase as running.
    m_State = GameState::Game;
    OnGameStarted.Invoke();
}

void FindBlocksGameManager::OnTimerFinished() {
    if (m_Timer && m_FinishSub) m_Timer->OnEnd.Unsubscribe(m_FinishSub);
    m_FinishSub = 0;
    OnTimeUp();
}

bool FindBlocksGameManager::LocalIsEnemy() const {
    GameModePlayerManager* pm = GameModePlayerManager::Instance();
    BaseCharacter* local = pm ? pm->LocalPlayer() : nullptr;
    auto* fbc = local ? local->gameObject().GetComponent<FindBlocksCharacter>() : nullptr;
    // With no roster, local player or role the answer is false, so the runner's outcome is used.
    return fbc && fbc->IsEnemy;
}

void FindBlocksGameManager::OnGameEnd() {
    m_State = GameState::Finish;
    // Paused rather than restarted, so that RevivePlayer can continue with the time left.
    if (m_Timer) m_Timer->PauseTimer();
}

void FindBlocksGameManager::Finish(GameFinish runnerSees, GameFinish enemySees) {
    OnGameEnd();
    const GameFinish f = LocalIsEnemy() ? enemySees : runnerSees;
    // Indexed by the outcome's numeric value, so the order must follow GameFinish.
    static constexpr const char* kNames[] = {"time up", "death", "win", "lose"};
    engine::log::Info("find-blocks: the match ends for the local player: {} ({} of {} blocks in)",
                      kNames[static_cast<int>(f)], m_BlockReciever ? m_BlockReciever->BlockCount() : 0,
                      Blocks.size());
    // Stored before the event because BotsPlay reads it once the state is Finish, and a listener
    // may ask.
    m_LastFinish = f;
    OnGameFinished.Invoke(f);
}

// The first argument is what a runner sees, the second what the enemy sees: when time runs out a
// runner gets TimeUp and the enemy Win.
void FindBlocksGameManager::OnTimeUp() { Finish(GameFinish::TimeUp, GameFinish::Win); }
void FindBlocksGameManager::OnBlocksCompleted() { Finish(GameFinish::Win, GameFinish::Lose); }
void FindBlocksGameManager::OnDeath() { Finish(GameFinish::Death, GameFinish::Win); }

void FindBlocksGameManager::OnBlockCountChanged() {
    if (!m_BlockReciever) return;
    // An outcome already shown stays; the count still grows for the counter.
    if (m_State == GameState::Finish) return;
    if (m_BlockReciever->BlockCount() >= static_cast<int>(Blocks.size())) OnBlocksCompleted();
}

void FindBlocksGameManager::OnPlayerKill(BaseCharacter& character) {
    // Raised even after the match has finished, so listeners still hear of later deaths.
    OnPlayerKilled.Invoke(&character);
    if (m_State == GameState::Finish) return;
    if (character.IsLocal()) {
        OnDeath();
        return;
    }
    GameModePlayerManager* pm = GameModePlayerManager::Instance();
    if (!pm) return;
    // One living runner is enough to keep the match going. The scan relies on the killed character
    // no longer counting as alive; when nobody is left, OnDeath gives the enemy its win.
    for (BaseCharacter* c : pm->Players) {
        if (!c || c->destroyed() || !c->IsAlive) continue;
        auto* fbc = c->gameObject().GetComponent<FindBlocksCharacter>();
        if (fbc && !fbc->IsEnemy) return;
    }
    OnDeath();
}

void FindBlocksGameManager::RevivePlayer() {
    m_State = GameState::Game;
    if (m_Timer) {
        // Guarantees a minimum of play after a revive: with a revive time of 30, 12 seconds left
        // become 30, while 50 left simply resume.
        if (m_Timer->Value() < m_ReviveTime)
            m_Timer->StartTimer(m_ReviveTime);
        else
            m_Timer->ResumeTimer();
    }
    GameModePlayerManager* pm = GameModePlayerManager::Instance();
    if (BaseCharacter* local = pm ? pm->LocalPlayer() : nullptr)
        if (auto* fbc = local->gameObject().GetComponent<FindBlocksCharacter>())
            fbc->ReviveCharacter();
    OnGameRevive.Invoke();
}

void FindBlocksGameManager::Restart() { StartRoutine(RestartRoutine()); }

engine::Routine FindBlocksGameManager::RestartRoutine() {
    co_await engine::WaitSeconds{6.0f};
    // Done before the scene is loaded, while the views to be destroyed still exist.
    LeaveNetworkObjects();
    // Loading a scene drops every object of this one and the assets only it used.
    app().LoadScene(app().activeScene());
}

void FindBlocksGameManager::LeaveNetworkObjects() {
    net::ViewSystem* vs = net::ViewSystem::Of(app());
    if (!vs || !vs->client().InRoom()) return;
    // Every client removes its own objects; only the master goes on to the room's. Scene views are
    // skipped there.
    vs->DestroyPlayerObjects(vs->LocalActor());
    if (!vs->IsMasterClient()) return;
    // The master's bots are room objects: they go too; other people's characters stay, as
    // those people may still be playing their match.
    for (net::NetworkView* v : vs->Views())
        if (v && v->IsRoomObject() && !v->IsSceneView()) vs->Destroy(*v);
}

void FindBlocksGameManager::ExitFrommatch() {
    // Must come before the disconnect, because LeaveNetworkObjects does nothing once the client is
    // out of the room.
    LeaveNetworkObjects();
    if (engine::GameObject* rm = app().Find(kRoomManagerObject)) app().Destroy(*rm);
    if (net::Client* c = GameNetwork::Client(); c && c->IsConnected()) c->Disconnect();
    StartRoutine(TillLeaveRoom());
}

engine::Routine FindBlocksGameManager::TillLeaveRoom() {
    net::Client* c = GameNetwork::Client();
    if (c) c->automaticallySyncScene = false;
    while (true) {
        // The client is fetched again each frame, as it may disappear during the wait. With no
        // client, or one already disconnected, the menu loads without waiting.
        c = GameNetwork::Client();
        if (!c || !c->IsConnected()) break;
        co_await engine::NextFrame{};
    }
    app().LoadScene(SceneIndex::Menu);
}
