/*
 * Runs a RoomServer on a thread of this process. Start binds, copies the chosen ports into
 * members, then launches the loop; Stop raises the shared atomic flag m_stop, joins, and frees the
 * server. A joinable thread is what counts as running, so Start refuses a second call and a second
 * Stop returns at once.
 */
#include "net/server/embedded_server.h"

#include <pthread.h>
#include <time.h>

namespace net {

ServerConfig EmbeddedServer::LocalConfig() {
    ServerConfig c;
    c.bindAddress = "127.0.0.1";
    c.nameServerPort = 0;
    c.regions = {{"local", 0}};
    // Every client of an in-process server comes from 127.0.0.1.
    c.limits.maxPeersPerAddress = 0;
    return c;
}

engine::Result<bool> EmbeddedServer::Start(ServerConfig config) {
    if (Running()) return engine::Error{"already running"};
    // A wildcard or empty bind address is nothing a client can connect to, so clients get loopback
    // instead. It is read here because config is moved away below.
    m_host = config.bindAddress == "0.0.0.0" || config.bindAddress.empty() ? "127.0.0.1"
                                                                           : config.bindAddress;
    m_server = std::make_unique<RoomServer>(std::move(config));
    auto started = m_server->Start();
    if (!started) {
        m_server.reset();
        return started;
    }
    m_nameServerPort = m_server->NameServerPort();
    m_regionPorts.clear();
    for (size_t i = 0; i < m_server->Config().regions.size(); ++i) m_regionPorts.push_back(m_server->RegionPort(i));
    m_stop = false;
    m_thread = std::thread([this] { m_server->Run(m_stop); });
    return true;
}

void EmbeddedServer::Stop() {
    if (!m_thread.joinable()) return;
    m_stop = true;
    m_thread.join();
    // The loop uses m_server until it returns, so the server is freed only after the join.
    m_server.reset();
}

ClientSettings EmbeddedServer::Settings(std::string appVersion) const {
    ClientSettings s;
    s.nameServerHost = m_host;
    s.nameServerPort = m_nameServerPort;
    s.appVersion = std::move(appVersion);
    return s;
}

double EmbeddedServer::CpuSeconds() const {
    if (!m_thread.joinable()) return 0;
    clockid_t cid;
    auto handle = const_cast<std::thread&>(m_thread).native_handle();
    if (pthread_getcpuclockid(handle, &cid) != 0) return 0;
    timespec ts{};
    clock_gettime(cid, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace net
