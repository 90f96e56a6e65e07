/*
 * Passes the master role on when this client can no longer be relied on to run. Pause, loss of
 * focus and quitting all lead to Switch, which picks a successor with NextActor and sends the
 * request. OnMasterClientSwitched handles the role coming back while IsFocused is false.
 */
#include "game/lobby/room/master_switcher.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/match/game_network.h"

namespace {
struct SwitcherStatics {
    MasterSwitcher* Instance = nullptr;
};
}  // namespace

MasterSwitcher*& MasterSwitcher::Instance() {
    return engine::App::Current().Statics<SwitcherStatics>().Instance;
}

void MasterSwitcher::Awake() {
    app().DontDestroyOnLoad(gameObject());
    Instance() = this;
    IsFocused = true;
    if (net::Client* c = GameNetwork::Client()) {
        c->AddCallbackTarget(this);
        m_registered = true;
    }
}

void MasterSwitcher::OnDestroy() {
    if (net::Client* c = GameNetwork::Client(); c && m_registered) c->RemoveCallbackTarget(this);
    m_registered = false;
    if (Instance() == this) Instance() = nullptr;
}

void MasterSwitcher::OnApplicationQuit() { Switch(); }

void MasterSwitcher::OnApplicationPause(bool paused) {
    // Set before Switch, because OnMasterClientSwitched and its delayed retry decide by this flag.
    IsFocused = !paused;
    if (paused) Switch();
}

void MasterSwitcher::OnApplicationFocus(bool focus) {
    IsFocused = focus;
    if (!focus) Switch();
}

// Finds both candidates in one pass, in any map order. With active actors 2, 5 and 7, local 5
// gives 7, and local 7 has none above it and wraps to 2. 0 can mean "none" because actor numbers
// start at 1.
int MasterSwitcher::NextActor(const net::Room& room, int local) {
    int next = 0, lowest = 0;
    for (const auto& [actor, p] : room.players) {
        if (actor == local || p.isInactive) continue;
        if (lowest == 0 || actor < lowest) lowest = actor;
        if (actor > local && (next == 0 || actor < next)) next = actor;
    }
    return next ? next : lowest;
}

void MasterSwitcher::Switch() {
    net::Client* c = GameNetwork::Client();
    if (!c || !c->IsMasterClient()) return;
    const net::Room* room = c->CurrentRoom();
    if (!room || room->PlayerCount() <= 1) return;
    const int next = NextActor(*room, c->LocalActor());
    if (next == 0) return;
    engine::log::Info("handing the master client role to actor {}", next);
    c->SetMasterClient(next);
    // The application may be suspended right after this call.
    c->SendAllOutgoingCommands();
}

void MasterSwitcher::OnMasterClientSwitched(const net::Player& newMaster) {
    net::Client* c = GameNetwork::Client();
    if (!c || newMaster.actorNumber != c->LocalActor() || IsFocused) return;
    // The delay spaces out the hops when several clients are in the background, and the second
    // focus check keeps the role here if the user has returned meanwhile.
    Invoke(retryDelay, [this] {
        if (!IsFocused) Switch();
    });
}
