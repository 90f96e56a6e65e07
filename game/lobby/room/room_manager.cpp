/*
 * Survives scene loads and tries to restore a lost connection. OnDisconnected resets the shared
 * state and starts MainReconnect, which waits for the client to be fully disconnected, then
 * alternates attempts and waits until Reconnected agrees or the time is used up. The flag
 * in_reconnect keeps a further disconnect from starting a second routine. Finish ends the routine
 * from inside, BrokeReconnection from outside. The panel and the countdown text belong to the
 * match's GameManager or the menu's Launcher, depending on the active scene.
 */
#include "game/lobby/room/room_manager.h"

#include <fmt/format.h>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphics.h"
#include "game/actions/input_manager.h"
#include "game/actions/task_progress_share.h"
#include "game/lobby/launcher.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/game_network.h"
#include "game/match/network_mode.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/player_controller.h"

namespace {
struct RoomManagerStatics {
    RoomManager* Instance = nullptr;
};
RoomManagerStatics& S() { return engine::App::Current().Statics<RoomManagerStatics>(); }

constexpr float kSettleSeconds = 1.0f;

bool InMatchScene() { return engine::App::Current().activeScene() == SceneIndex::Match; }
}  // namespace

RoomManager*& RoomManager::Instance() { return S().Instance; }

RoomManager& RoomManager::Place(engine::App& app) {
    return app.CreateObject(kObjectName).AddComponent<RoomManager>();
}

void RoomManager::Awake() {
    // The newest keeper wins. The old one's OnDestroy clears Instance only if it still points to
    // itself, so the new entry is kept whichever runs first.
    if (RoomManager* old = Instance(); old && old != this && !old->destroyed())
        app().Destroy(old->gameObject());
    app().DontDestroyOnLoad(gameObject());
    Instance() = this;
    // While in_reconnect is set, OnDisconnected ignores losses; this lifts the block once the
    // keeper has settled.
    Invoke(kSettleSeconds, [this] { in_reconnect = false; });
    m_sceneSub = app().sceneLoaded().Subscribe([this](int index) { OnSceneLoaded(index); });
    if (net::Client* c = GameNetwork::Client()) {
        c->AddCallbackTarget(this);
        m_registered = true;
    }
}

void RoomManager::OnDestroy() {
    app().sceneLoaded().Unsubscribe(m_sceneSub);
    if (net::Client* c = GameNetwork::Client(); c && m_registered) c->RemoveCallbackTarget(this);
    m_registered = false;
    // The countdown tween's callback captures this, so it must not outlive the keeper.
    engine::TweenSystem::Of(app()).KillTweensOf(&m_tweenKey);
    if (Instance() == this) Instance() = nullptr;
}

void RoomManager::OnSceneLoaded(int index) {
    // The match scene creates its own match-start object online; this only marks that the
    // match of this keeper has begun, so later loads change nothing.
    if (instiated || index != SceneIndex::Match) return;
    instiated = true;
}

void RoomManager::OnPlayerLeftRoom(const net::Player& player) {
    engine::log::Info("{}", player.nickName);
    if (InMatchScene())
        if (PlayerController* me = PlayerController::manager())
            me->PlayerDisconnect(player.nickName);
    // The menu's notice of it is the launcher's (its notification list lives on the menu canvas).
}

void RoomManager::OnPlayerEnteredRoom(const net::Player& player) {
    engine::log::Info("{}was just enter", player.nickName);
}

void RoomManager::SendTaskProgress(int v) {
    if (TaskProgressShare* share = app().FindObjectOfType<TaskProgressShare>()) {
        share->SendTaskProgress(v);
        return;
    }
    int current = 0;
    PropertyUtils::TryGetRoomProperty(PropertyKeys::TaskProgress, current);
    // Without a share object the progress goes straight to the room property and only upwards:
    // with 4 stored, 6 is written and 3 is ignored, so a late report cannot set it back.
    if (current < v) PropertyUtils::SetRoomProperty(PropertyKeys::TaskProgress, v);
}

void RoomManager::OnDisconnected(net::DisconnectCause cause) {
    const int scene = app().activeScene();
    // A match that is not online has no room to return to, and a loss during a running
    // reconnection belongs to the routine already at work.
    if ((scene == SceneIndex::Match && GameData::mode() != NetworkMode::Online) || in_reconnect)
        return;
    // While the launcher is still joining from the menu, there is no room to win back.
    if (scene == SceneIndex::Menu && Launcher::InJoining()) return;
    engine::log::Info("connection lost ({}); reconnecting", net::ToString(cause));
    connected = false;
    in_reconnect = true;
    timer = 0;
    m_attempts = 0;
    // co holds the handle of the running routine, 0 meaning none; an old one is stopped so that
    // two never share timer and connected.
    if (co) StopRoutine(co);
    co = 0;
    timerleft = static_cast<float>(GameData::data() ? GameData::data()->TimeOut : 30);
    co = StartRoutine(MainReconnect());
    ShowPanel();
    // ShowPanel has just chosen the text. It stays blank until the countdown starts, which happens
    // only after the client is fully disconnected.
    if (textMesh) textMesh->text.clear();
}

void RoomManager::ShowPanel() {
    // Cleared first, so a text from the previous scene is not kept; it stays null when the scene
    // offers none, and its users check for that.
    textMesh = nullptr;
    if (InMatchScene()) {
        GameManager* gm = GameManager::manager();
        if (gm) textMesh = gm->reconect_text;
        if (gm && gm->reconnecting_panel) {
            if (InputManager* im = InputManager::manager())
                im->moveInImg(*gm->reconnecting_panel);
            else
                gm->reconnecting_panel->SetActive(true);
        }
        return;
    }
    if (Launcher* l = Launcher::Instance()) {
        textMesh = l->reconnect_timer;
        if (l->reconnect_panel) l->moveInImg(*l->reconnect_panel);
    }
}

// Mirrors ShowPanel: in the match the panel slides out through InputManager if there is one and is
// otherwise switched off directly.
void RoomManager::HidePanel() {
    if (InMatchScene()) {
        GameManager* gm = GameManager::manager();
        if (gm && gm->reconnecting_panel) {
            if (InputManager* im = InputManager::manager())
                im->moveOutImg(*gm->reconnecting_panel);
            else
                gm->reconnecting_panel->SetActive(false);
        }
        return;
    }
    if (Launcher* l = Launcher::Instance(); l && l->reconnect_panel)
        l->moveOutImg(*l->reconnect_panel);
}

bool RoomManager::Reconnected() const {
    const net::Client* c = GameNetwork::Client();
    if (!c) return false;
    // Back on the master server alone is not the match: a seat the room refused stays lost.
    if (InMatchScene()) return c->InRoom() && c->LocalPlayer() != nullptr;
    return c->IsConnectedAndReady();
}

engine::Routine RoomManager::MainReconnect() {
    engine::log::Info("reconnection routine started");
    if (GameData::mode() != NetworkMode::Online) {
        Finish();
        co_return;
    }
    net::Client* c = GameNetwork::Client();
    // A new attempt has to wait until the old connection is closed. This wait does not count
    // towards timer, and the client is fetched again after each pause because it may have been
    // replaced or removed.
    while (c && c->State() != net::ClientState::Disconnected) {
        engine::log::Info("Waiting for client to be fully disconnected..");
        co_await engine::WaitSeconds{kAttemptSeconds};
        c = GameNetwork::Client();
    }
    const float timeOut = static_cast<float>(GameData::data() ? GameData::data()->TimeOut : 30);
    // Value and duration are the same number, so v is the seconds left; the cast cuts 12.7 to
    // "12s". This tween is only for display, while the loop below keeps its own count in timer.
    engine::tween::Value(timeOut, 0.0f, timeOut,
                         [this](float v) {
                             timerleft = v;
                             if (textMesh) textMesh->text = fmt::format("{}s", static_cast<int>(v));
                         })
        .SetTarget(&m_tweenKey, [] { return true; });
    engine::log::Info("Client is disconnected!");
    while (timer < timeOut && !connected) {
        c = GameNetwork::Client();
        // Rejoining the room comes first; the master server is tried only if that call returns
        // false. True means the request was accepted, not that the client is back, so Reconnected
        // decides.
        if (c && !c->ReconnectAndRejoin() && c->ReconnectToMaster())
            engine::log::Info("Successful reconnected!");
        engine::log::Info("reconnect attempt! ");
        ++m_attempts;
        // Time is counted in attempts: each adds kAttemptSeconds, matching the wait below, so a 30
        // s limit allows 30 / kAttemptSeconds attempts, rounded up.
        timer += kAttemptSeconds;
        connected = Reconnected();
        if (connected) break;
        co_await engine::WaitSeconds{kAttemptSeconds};
        // The answer may arrive while waiting: do not spend another attempt on it.
        connected = Reconnected();
    }
    engine::log::Info("reconnection routine ended after {} attempts", m_attempts);
    co = 0;
    // Cleared before the outcome is handled, so a BrokeReconnection reached from there returns at
    // once instead of stopping the routine that is still running.
    in_reconnect = false;
    if (connected) {
        engine::log::Info("i was just enter");
        if (InMatchScene()) {
            if (PlayerController* me = PlayerController::manager()) me->SetCanInput(true);
            if (InputManager* im = InputManager::manager()) im->InDemo(false);
            if (GameManager* gm = GameManager::manager()) {
                std::vector<PlayerController*> list;
                gm->RealtimePlayers(list);
                // Every realtime player in the match is asked to rejoin, not just the local one.
                for (PlayerController* p : list) p->Rejoin();
            }
        }
        HidePanel();
    } else if (InMatchScene()) {
        engine::log::Info("no way back into the room within {} s; leaving the match", timeOut);
        // In the match, a failed reconnection ends in leaving it, as there is no room left to play
        // in.
        if (GameManager* gm = GameManager::manager()) gm->ExitFrommatch();
    }
    Finish();
}

// Also runs when the routine returns early, so the state is clean for the next disconnect.
void RoomManager::Finish() {
    co = 0;
    in_reconnect = false;
    engine::TweenSystem::Of(app()).KillTweensOf(&m_tweenKey);
}

// Called when the player gives up. The routine must be stopped before the room is left, or its
// next attempt could rejoin. Without a reconnection under way it does nothing.
void RoomManager::BrokeReconnection() {
    if (!in_reconnect) return;
    if (co) StopRoutine(co);
    co = 0;
    in_reconnect = false;
    engine::TweenSystem::Of(app()).KillTweensOf(&m_tweenKey);
}

void RoomManager::DisconnectMe() {
    if (net::Client* c = GameNetwork::Client()) c->Disconnect();
}
