/*
 * Fills the menu's connection settings from the first address that parses and, failing that, hosts
 * the servers in this process. StartEmbedded probes the name server's port, starts the room
 * server, then an HTTP service for remote configuration and consent, and hands both to a component
 * on an object kept across scene loads. A failed start is logged and the settings are still
 * filled, so the menu keeps an address to try. JoinFromMenu stands apart: it leaves a component
 * behind that waits for the lobby and then sends one join.
 */
#include "room_service_setup.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/lobby/menu_connection.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "net/server/embedded_server.h"
#include "net/server/http_service.h"
#include "net/server/consent_endpoint.h"
#include "net/server/remote_config_endpoint.h"

namespace {

// A second desktop instance finds these taken and joins the first one's server.
constexpr std::uint16_t kNameServerPort = 5155;
// Region i of the game data listens on this port plus i, so three regions take 5156, 5157 and
// 5158.
constexpr std::uint16_t kFirstRegionPort = 5156;
constexpr std::uint16_t kHttpPort = 5180;

// Owns the embedded server for the App's lifetime, so it stops before the process tears down.
class EmbeddedServiceHolder : public engine::Component {
public:
    std::unique_ptr<net::EmbeddedServer> server;
    std::unique_ptr<net::HttpService> http;
    // Either pointer may be null: http stays empty when the HTTP service could not start.
    void OnDestroy() override {
        if (http) http->Stop();
        if (server) server->Stop();
    }
};

// The room server's sockets allow address reuse; a plain probe bind tells whether one runs.
bool UdpPortFree(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Without a socket nothing can be probed; the port then counts as taken and the caller joins
    // instead of hosting.
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // No reuse option is set on this socket, so the bind fails while another socket holds the
    // port. Closing it right after gives the port back to the server about to start.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// The designer's caps as the served document: the fetch path runs end to end.
net::RemoteConfigDocument DefaultDocument(const GameData& d) {
    nlohmann::json doc = nlohmann::json::object();
    // Stops at the shorter list, so a region without a cap gets no key: two regions and one cap
    // yield a single "max_ccu_" entry.
    for (size_t i = 0; i < d.RegionsList.size() && i < d.Max_CCU.size(); ++i)
        doc["max_ccu_" + d.RegionsList[i]] = d.Max_CCU[i];
    return {doc.dump()};
}

// "eu" asks for consent; the other regions of the game data are known to need none.
net::ConsentRegions ConsentRegionsOf(const GameData& d) {
    net::ConsentRegions r;
    // The fresh object already holds its default consent regions; names found there are left out
    // of the other set.
    for (const std::string& name : d.RegionsList)
        if (!r.consentRegions.count(name)) r.otherRegions.insert(name);
    return r;
}

void StartEmbedded(engine::App& app, MenuConnection& conn) {
    const GameData& d = GameData::Asset(app);
    const std::string local = "127.0.0.1:" + std::to_string(kNameServerPort);
    if (!UdpPortFree(kNameServerPort)) {
        engine::log::Info("a room server runs on {}; joining it", local);
        // The running instance is assumed to serve HTTP on the same fixed port.
        conn.UseServer(local, kHttpPort);
        return;
    }
    net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
    cfg.nameServerPort = kNameServerPort;
    // Drops the regions LocalConfig brings, so only those of the game data are offered.
    cfg.regions.clear();
    for (size_t i = 0; i < d.RegionsList.size(); ++i)
        cfg.regions.push_back({d.RegionsList[i], static_cast<std::uint16_t>(kFirstRegionPort + i)});
    // Empty game data would leave the server without a region, so a single "local" one takes the
    // first port.
    if (cfg.regions.empty()) cfg.regions = {{"local", kFirstRegionPort}};
    auto holderServer = std::make_unique<net::EmbeddedServer>();
    // Another process can take the port between the probe and this call; a failed start therefore
    // ends like a taken port.
    if (auto ok = holderServer->Start(cfg); !ok) {
        engine::log::Info("embedded room server not started ({}); joining the one running",
                          ok.error());
        conn.UseServer(local, kHttpPort);
        return;
    }
    auto http = std::make_unique<net::HttpService>();
    net::AddRemoteConfigEndpoint(*http, DefaultDocument(d));
    net::AddConsentEndpoint(*http, ConsentRegionsOf(d));
    // Stays 0 unless the HTTP service starts, and 0 is what clears the configuration host below.
    std::uint16_t httpPort = 0;
    if (auto ok = http->Start("127.0.0.1", kHttpPort); ok) {
        httpPort = http->Port();
    } else {
        engine::log::Info("remote configuration endpoint not started: {}", ok.error());
        http.reset();
    }
    engine::log::Info("embedded room server on {} with {} regions", local, cfg.regions.size());
    conn.UseServer(local, httpPort);
    // UseServer has just filled the settings, so the clearing must come after it.
    if (!httpPort) conn.configHost.clear();
    engine::GameObject& o = app.CreateObject("Embedded Room Service");
    // A scene load would otherwise destroy the holder, and its OnDestroy would stop the servers in
    // mid-session.
    app.DontDestroyOnLoad(o);
    auto& holder = o.AddComponent<EmbeddedServiceHolder>();
    holder.server = std::move(holderServer);
    holder.http = std::move(http);
}

class MenuJoin : public engine::Component {
public:
    std::string room;
    void Update() override {
        net::Client* c = GameNetwork::Client();
        // Asks for the client anew in each frame, as there may be none until the menu connects.
        if (m_sent || !c || !c->InLobby()) return;
        // Set before the call, so a join that fails is not repeated in the next frame.
        m_sent = true;
        engine::log::Info("joining room '{}' from the menu", room);
        c->JoinRoom(room);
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
        // A malformed argument does not fall back to the stored address: the else branch is
        // skipped and the embedded server follows.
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
