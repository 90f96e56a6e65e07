#pragma once
// The launcher's companion for "Online with bots" rooms: 30-player rooms that
// a countdown starts by itself and that the master client tops up with lobby
// bots up to `maxBots` participants. The master publishes the bots in
// "BotsData" (the match turns them into characters) and the countdown in
// "TimerValue", so a later arrival or a new master goes on from the same value.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "net/client/callbacks.h"
#include "net/client/room_types.h"

namespace engine {
class GameObject;
}
class Launcher;
class LobbyBot;
class UITimer;

class OnlineWithBotsLauncher : public engine::Component, public net::InRoomCallbacks {
public:
    static constexpr const char* ModeProperty = "OnlineBots";
    static constexpr const char* BotsProperty = "BotsData";
    static constexpr const char* TimerProperty = "TimerValue";

    static OnlineWithBotsLauncher*& Instance();

    Launcher* mainLauncher = nullptr;
    int maxBots = 5;
    int timeToStart = 120;
    bool disableStartButton = true;
    UITimer* timer = nullptr;
    engine::GameObject* timerParent = nullptr;

    /// The bot room's properties and options.
    net::Table RoomProperties();
    static net::RoomOptions RoomOptions();
    /// Join a bot room, or create one when there is none.
    void JoinOrCreateRoom();
    void OnJoinedRoomLauncher();
    void OnMasterClientSwitchedLauncher(const net::Player& player);
    /// The master's match start in a bot room: lobby bots go, seats are held for reconnection.
    void StartGame();
    void OnPlayAgain();
    void OnLeftRoomLauncher();
    void UpdateBots();
    void UpdateBotsNonMaster();
    /// A colour no lobby avatar wears; -1 when every colour is taken.
    int GetRandomAvaliableColor() const;
    /// Gives `bot` its entry of "BotsData", when there is one.
    void ApplyBotsData(LobbyBot& bot) const;
    /// The lobby bots present (not being removed).
    std::vector<LobbyBot*> Bots() const;

    void OnTimerValueChanged(int value);
    void OnTimerEnd();

    static bool IsBotRoom();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnPlayerEnteredRoom(const net::Player& player) override;
    void OnPlayerLeftRoom(const net::Player& player) override;
    void OnRoomPropertiesUpdate(const net::Table& changed) override;

private:
    /// A name from AiNames that no bot and no player in the room has (any when all are taken).
    int FreeNameIndex(const std::vector<LobbyBot*>& bots);
    void Publish(const std::vector<LobbyBot*>& bots);

    engine::SubscriptionId m_valueSub = 0, m_endSub = 0;
    bool m_registered = false;
};
