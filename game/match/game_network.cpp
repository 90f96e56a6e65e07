#include "game/match/game_network.h"

#include "engine/core/app.h"
#include "net/client/client_system.h"

namespace GameNetwork {

net::Client* Client() {
    engine::App* app = engine::App::CurrentOrNull();
    if (!app) return nullptr;
    auto* sys = app->GetSystem<net::ClientSystem>();
    return sys ? &sys->client() : nullptr;
}

bool IsConnectedAndReady() {
    net::Client* c = Client();
    return c && c->IsConnectedAndReady();
}

bool InRoom() {
    net::Client* c = Client();
    return c && c->InRoom();
}

const net::Room* CurrentRoom() {
    net::Client* c = Client();
    return c ? c->CurrentRoom() : nullptr;
}

const net::Player* LocalPlayer() {
    net::Client* c = Client();
    return c ? c->LocalPlayer() : nullptr;
}

}  // namespace GameNetwork
