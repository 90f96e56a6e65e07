/*
 * Sees to it that a room server for the online test rooms runs on this machine. The first instance
 * finds the port free and hosts the server; later ones find it taken and only log that. The server
 * is owned by a component on an object kept across scene loads, and finding that component tells a
 * repeated call that this process hosts already.
 */
#include "test_room_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "net/server/embedded_server.h"

namespace {

// Owns the server for the App's lifetime, so it stops before the process tears down.
class TestServerHolder : public engine::Component {
public:
    std::unique_ptr<net::EmbeddedServer> server;
    void OnDestroy() override {
        if (server) server->Stop();
        server.reset();
    }
};

// The room server's sockets allow address reuse; a plain probe bind tells whether one runs.
bool PortFree(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // No socket counts as a taken port, so nothing is started.
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

void EnsureTestServer(engine::App& app) {
    // Without this check a second call would probe the port of its own server and log it as
    // another instance's.
    if (app.FindObjectOfType<TestServerHolder>()) return;
    if (!PortFree(kTestNameServerPort)) {
        engine::log::Info("a test room server runs on 127.0.0.1:{}; joining it",
                          kTestNameServerPort);
        return;
    }
    net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
    cfg.nameServerPort = kTestNameServerPort;
    cfg.regions = {{"local", kTestRegionPort}};
    auto server = std::make_unique<net::EmbeddedServer>();
    // Also fails if another instance took the port after the probe; the unused server object is
    // then freed on return.
    if (auto ok = server->Start(cfg); ok) {
        engine::log::Info("test room server on 127.0.0.1:{}", kTestNameServerPort);
        engine::GameObject& o = app.CreateObject("Test Room Server");
        app.DontDestroyOnLoad(o);
        o.AddComponent<TestServerHolder>().server = std::move(server);
    } else {
        engine::log::Info("test room server not started here ({}); joining the one running",
                          ok.error());
    }
}

std::string TestRoomHost() { return "127.0.0.1"; }

// Two running processes never share an id, though a later one may get an old number again.
std::string TestRoomUserSuffix() { return std::to_string(::getpid()); }
