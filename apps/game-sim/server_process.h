#pragma once
// The room-server binary as a child process on 127.0.0.1 with free ports,
// for `game-sim online`. Killed when this object goes (and by the kernel when
// game-sim dies first).

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace simapp {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Starts `binary`; false with `error` set when it cannot run or exits at once.
    bool Start(const std::string& binary, bool showLog, std::string& error);
    /// SIGTERM, then SIGKILL after two seconds; waits for the child.
    void Stop();
    bool Running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    std::uint16_t nameServerPort() const { return m_namePort; }
    /// User plus system CPU seconds the child has used so far (from /proc).
    double CpuSeconds() const;

private:
    pid_t m_pid = -1;
    std::uint16_t m_namePort = 0;
};

/// The room-server next to this game-sim in the build tree, or empty.
std::string DefaultServerBinary();

/// Kills the running child (if any) from a signal handler, then exits.
void InstallSignalCleanup();

}  // namespace simapp
