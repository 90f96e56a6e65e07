#pragma once
// The room-server binary as a child process on 127.0.0.1 with free ports and
// its log captured to a file: what tests and benchmarks run against when the
// shipped process itself (its flags, defaults and memory) is what they measure.
// The child is killed with its parent.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/client/client.h"

namespace net {

/// User plus system CPU seconds process `pid` has used so far (from /proc; 0 when unknown).
double ProcessCpuSeconds(pid_t pid);

/// The build tree's room-server as seen from a binary one folder below the
/// build root (build/<preset>/bench/x -> build/<preset>/apps/room-server/room-server).
std::string RoomServerInBuildTree();

class ChildServer {
public:
    ChildServer() = default;
    ~ChildServer() { Stop(); }
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    /// Starts `binary` with `extraArgs` after the address and port flags.
    bool Start(const std::string& binary, const std::vector<std::string>& extraArgs,
               std::string& error);
    /// SIGTERM, then SIGKILL after three seconds; waits for the child.
    void Stop();
    /// Not while the child has exited and been reaped (see WaitExit).
    bool Running() const;
    void Signal(int sig) const;
    /// Waits up to `maxMs` for the child to exit: its exit code (128 + signal
    /// when killed), or -1 when it is still running.
    int WaitExit(int maxMs);

    uint16_t NamePort() const { return m_namePort; }
    uint16_t RegionPort() const { return m_regionPort; }
    /// Client settings for its one region, "local".
    ClientSettings Settings(const std::string& appVersion) const;
    /// The HTTP port it logged (waits up to 3 s for the line); 0 when none.
    uint16_t HttpPort() const;
    /// Everything the server has logged so far.
    std::string Log() const;
    /// Waits (bounded) until the log holds `text`.
    bool WaitForLog(const std::string& text, int maxMs = 3000) const;
    /// Resident memory in KiB and CPU seconds used (0 when not running).
    long RssKb() const;
    double CpuSeconds() const;
    pid_t Pid() const { return m_pid; }

private:
    mutable pid_t m_pid = -1;
    uint16_t m_namePort = 0, m_regionPort = 0;
    std::string m_logPath, m_configPath;
};

}  // namespace net
