#pragma once
// A room server running on its own thread inside this process: the desktop
// game's no-set-up online play, and the real server of multi-client tests.

#include <atomic>
#include <memory>
#include <thread>

#include "net/client/client.h"
#include "net/server/room_server.h"

namespace net {

class EmbeddedServer {
public:
    EmbeddedServer() = default;
    ~EmbeddedServer() { Stop(); }
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    /// 127.0.0.1, free ports picked by the system, one region "local".
    static ServerConfig LocalConfig();

    /// Binds (on the calling thread, so ports are known on return) and starts the loop.
    engine::Result<bool> Start(ServerConfig config = LocalConfig());
    /// Graceful shutdown; waits for the loop to end.
    void Stop();
    bool Running() const { return m_thread.joinable(); }

    uint16_t NameServerPort() const { return m_nameServerPort; }
    /// Master server port of the i-th configured region.
    uint16_t RegionPort(size_t i) const { return i < m_regionPorts.size() ? m_regionPorts[i] : 0; }
    /// Client settings that reach this server.
    ClientSettings Settings(std::string appVersion = "test") const;
    /// CPU time the server thread has used, in seconds (0 when not running).
    double CpuSeconds() const;

private:
    std::unique_ptr<RoomServer> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    uint16_t m_nameServerPort = 0;
    std::vector<uint16_t> m_regionPorts;
    std::string m_host;
};

}  // namespace net
