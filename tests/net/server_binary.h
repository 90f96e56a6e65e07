#pragma once
// A NetTest against the real room-server binary (net::ChildServer):
// hardening tests run against the shipped process, its flags and defaults.

#include <cstdlib>
#include <string>
#include <vector>

#include "net/server/child_server.h"
#include "net_fixture.h"

namespace nettest {

class BinaryServerTest : public NetTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(Binary(), Args(), error)) << error;
    }
    /// The build's room-server; ROOM_SERVER_TEST_BIN runs the suites against another build.
public:
    static std::string BinaryPath() { return Binary(); }

protected:
    static std::string Binary() {
        const char* other = std::getenv("ROOM_SERVER_TEST_BIN");
        return other && *other ? other : ROOM_SERVER_BIN;
    }
    void TearDown() override {
        clients.clear();
        server.Stop();
    }
    /// The flags of each suite.
    virtual std::vector<std::string> Args() const { return {}; }
    net::ClientSettings Settings(const std::string& version) const override {
        return server.Settings(version);
    }
    net::ChildServer server;
};

}  // namespace nettest
