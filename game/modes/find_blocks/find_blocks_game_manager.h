#pragma once
// The find-blocks match driver: a short prepare countdown behind the start
// barriers, then the chase against the clock. Each client runs its own
// phases, timer and outcome for its own local player; the outcome depends on
// which side that player is on.

#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/match/singleton.h"

namespace engine {
class GameObject;
}
class BaseCharacter;
class Block;
class BlockReciever;
class UITimer;

class FindBlocksGameManager : public Singleton<FindBlocksGameManager> {
public:
    static constexpr std::string_view kTypeName = "FindBlocksGameManager";

    enum class GameState : int32_t { Waiting = 0, Prepare = 1, Game = 2, Finish = 3 };
    enum class GameFinish : int32_t { TimeUp = 0, Death = 1, Win = 2, Lose = 3 };

    engine::Event<> OnGameStarted;
    engine::Event<GameFinish> OnGameFinished;
    engine::Event<> OnGameRevive;
    engine::Event<BaseCharacter*> OnPlayerKilled;

    std::vector<Block*> Blocks;
    engine::GameObject* m_LobbyDoor = nullptr;
    ::BlockReciever* m_BlockReciever = nullptr;
    UITimer* m_Timer = nullptr;
    int m_GameTime = 60;
    int m_PrepareTime = 3;
    int m_ReviveTime = 30;

    GameState State() const { return m_State; }
    /// Whether this client's bots keep playing: during the chase, and online after a death
    /// that ends the match for the local player only while other people in the room play on.
    bool BotsPlay() const;
    /// The outcome a finish handler sees ends play for the whole room (every outcome but a
    /// death seen while other people play on).
    bool EndsForRoom(GameFinish finish) const;
    ::BlockReciever* BlockReciever() const { return m_BlockReciever; }
    /// Registration index of a block (the same on every client), or -1.
    int IndexOf(const Block& block) const;

    void RegisterBlock(Block& block);
    void OnPlayerKill(BaseCharacter& character);
    void RevivePlayer();
    void ReviveTime() { RevivePlayer(); }
    /// After 6 seconds, loads this scene again.
    void Restart();
    /// Leaves the match for the menu scene.
    void ExitFrommatch();
    /// Takes this client's character (and, on the master client, the bots) out of the room,
    /// so the next scene does not get this match's objects and calls replayed.
    void LeaveNetworkObjects();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StartPrepare();
    void OnGameStart();
    void OnTimerFinished();
    void OnTimeUp();
    void OnBlocksCompleted();
    void OnDeath();
    void OnGameEnd();
    void OnBlockCountChanged();
    void Finish(GameFinish runnerSees, GameFinish enemySees);
    bool LocalIsEnemy() const;
    engine::Routine RestartRoutine();
    engine::Routine TillLeaveRoom();

    GameState m_State = GameState::Waiting;
    GameFinish m_LastFinish = GameFinish::TimeUp;
    engine::SubscriptionId m_ReceiverSub = 0;
    engine::SubscriptionId m_StartSub = 0;
    engine::SubscriptionId m_FinishSub = 0;
};
