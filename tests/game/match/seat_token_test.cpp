// After the app goes down in a room, the player returns to the seat: the
// token lives in the preferences file (never in the log), and a player
// without it hears one true answer, whichever way it asks.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/match/game_network.h"
#include "net/server_binary.h"

using namespace net;
using nettest::BinaryServerTest;

namespace {

class SeatTokenTest : public BinaryServerTest {
protected:
    std::vector<std::string> Args() const override { return {"--peer-timeout-ms", "20000"}; }
    void SetUp() override {
        BinaryServerTest::SetUp();
        m_dir = std::filesystem::temp_directory_path() /
                ("seat-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        BinaryServerTest::TearDown();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path PrefsFile() const { return m_dir / "prefs.json"; }
    std::filesystem::path m_dir;
};

TEST_F(SeatTokenTest, AfterACrashThePlayerReturnsToItsSeatWithTheStoredToken) {
    engine::log::LogCapture captured;
    RoomOptions o;
    o.playerTtlMs = 60000;
    auto& host = InRoom("host", "match", o);
    {
        // The first run: joins, then dies without a word to the server.
        engine::Prefs prefs(PrefsFile());
        auto& first = Add("crasher");
        GameNetwork::KeepSeatTokensIn(first.client, prefs);
        first.client.ConnectUsingSettings(Settings("test"));
        ASSERT_TRUE(PumpUntil([&] { return first.client.State() == ClientState::ConnectedToMaster; }));
        first.client.JoinRoom("match");
        ASSERT_TRUE(PumpUntil([&] { return first.client.InRoom(); }));
        ASSERT_TRUE(PumpUntil([&] { return R(host).PlayerCount() == 2; }));
        std::ifstream f(PrefsFile());
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_NE(text.find(GameNetwork::kSeatPrefKey), std::string::npos) << "written at once";
        clients.erase(clients.begin() + 1);  // no disconnect is sent
    }
    // The next run reads the same preferences file.
    engine::Prefs prefs(PrefsFile());
    const std::string user = GameNetwork::StoredSeatUser(prefs);
    ASSERT_EQ(user, "crasher");
    auto& second = Add(user);
    GameNetwork::KeepSeatTokensIn(second.client, prefs);
    second.client.ConnectUsingSettings(Settings("test"));
    ASSERT_TRUE(PumpUntil([&] { return second.client.State() == ClientState::ConnectedToMaster; }));
    // The server still thinks the dead connection holds the seat: the token wins.
    second.client.RejoinRoom("match");
    ASSERT_TRUE(PumpUntil([&] { return second.client.InRoom(); })) << second.rec.lastMessage;
    EXPECT_EQ(second.client.LocalActor(), 2);
    EXPECT_EQ(R(host).PlayerCount(), 2);
    // The stored seat is "room\nuser\ntoken\npid".
    std::istringstream stored(prefs.GetString(GameNetwork::kSeatPrefKey));
    std::string room, storedUser, secret;
    std::getline(stored, room);
    std::getline(stored, storedUser);
    std::getline(stored, secret);
    ASSERT_EQ(room, "match");
    ASSERT_GT(secret.size(), 8u);  // a 64-bit secret
    EXPECT_FALSE(captured.Contains(secret)) << "the token reached the client's log";
    EXPECT_EQ(server.Log().find(secret), std::string::npos) << "the token reached the server's log";
}

TEST_F(SeatTokenTest, WithoutTheTokenBothWaysInGetTheSameTrueAnswer) {
    RoomOptions o;
    o.playerTtlMs = 60000;
    InRoom("host", "match", o);
    auto& first = InRoom("lost", "match", o);
    first.client.Disconnect();  // the seat stays for 60 s
    ASSERT_TRUE(PumpUntil([&] { return !first.client.IsConnected(); }));
    auto& again = Lobby("lost");
    again.client.JoinRoom("match");
    ASSERT_TRUE(PumpUntil([&] { return again.rec.Has("joinFailed"); }));
    EXPECT_EQ(again.rec.lastError, ErrorCode::FoundInactiveSeat);
    const std::string joinAnswer = again.rec.lastMessage;
    again.rec.log.clear();
    again.client.RejoinRoom("match");
    ASSERT_TRUE(PumpUntil([&] { return again.rec.Has("joinFailed"); }));
    EXPECT_EQ(again.rec.lastError, ErrorCode::SeatTokenMismatch);
    EXPECT_EQ(again.rec.lastMessage, joinAnswer);
    EXPECT_NE(joinAnswer.find("keeps your seat for 60 more seconds"), std::string::npos) << joinAnswer;
}

}  // namespace
