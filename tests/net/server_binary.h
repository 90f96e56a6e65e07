#pragma once
// The real room-server binary as a child process on 127.0.0.1 with free
// ports and its log captured to a file, plus a fixture that connects test
// clients to it. Hardening tests run against this, not an in-process server,
// so that the flags, the defaults and the process's memory are the shipped ones.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net_fixture.h"

namespace nettest {

class ServerBinary {
public:
    ServerBinary() = default;
    ~ServerBinary() { Stop(); }
    ServerBinary(const ServerBinary&) = delete;
    ServerBinary& operator=(const ServerBinary&) = delete;

    /// Starts the binary with `extraArgs` after the address and port flags.
    bool Start(const std::vector<std::string>& extraArgs, std::string& error);
    void Stop();
    bool Running() const;

    uint16_t NamePort() const { return m_namePort; }
    uint16_t RegionPort() const { return m_regionPort; }
    net::ClientSettings Settings(const std::string& appVersion) const;
    /// Everything the server has logged so far.
    std::string Log() const;
    /// Waits (bounded) until the log holds `text`.
    bool WaitForLog(const std::string& text, int maxMs = 3000) const;
    /// Resident memory of the server process in KiB (0 when not running).
    long RssKb() const;
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    uint16_t m_namePort = 0, m_regionPort = 0;
    std::string m_logPath;
};

/// NetTest against the binary: `Args()` picks the flags of each suite.
class BinaryServerTest : public NetTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual std::vector<std::string> Args() const { return {}; }
    net::ClientSettings Settings(const std::string& version) const override {
        return server.Settings(version);
    }
    ServerBinary server;
};

}  // namespace nettest
