#include "room_service_setup.h"

#include <string>

#include "embedded_room_service.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/lobby/menu_connection.h"
#include "game/match/game_network.h"

namespace {

class MenuJoin : public engine::Component {
public:
    std::string room;
    void Update() override {
        net::Client* c = GameNetwork::Client();
        if (m_sent || !c || !c->InLobby()) return;
        m_sent = true;
        engine::log::Info("joining room '{}' from the menu", room);
        // The first script to arrive opens the room for the others.
        net::RoomOptions o;
        o.maxPlayers = 10;
        c->JoinOrCreateRoom(room, o);
    }

private:
    bool m_sent = false;
};

}  // namespace

void JoinFromMenu(engine::App& app, const std::string& name) {
    app.CreateObject("Menu Join").AddComponent<MenuJoin>().room = name;
}

void SetUpRoomService(engine::App& app, const std::string& server) {
    engine::App::Scope scope(app);
    MenuConnection& conn = MenuConnection::Of(app);
    if (!server.empty()) {
        if (conn.UseServer(server)) {
            engine::log::Info("room service at {}", server);
            return;
        }
        engine::log::Error("--server '{}' is not host:port; using the embedded server", server);
    } else if (app.prefs().HasKey(MenuConnection::kServerPref)) {
        const std::string stored = app.prefs().GetString(MenuConnection::kServerPref);
        if (conn.UseServer(stored)) {
            engine::log::Info("room service at {} (stored)", stored);
            return;
        }
        engine::log::Error("stored {} '{}' is not host:port; using the embedded server",
                           MenuConnection::kServerPref, stored);
    }
    StartEmbedded(app, conn);
}
