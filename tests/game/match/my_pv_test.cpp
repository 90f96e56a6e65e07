/*
 * Checks MyPV::RPC without a server: offline and in free play it calls the handler on its own
 * object, and online it passes the message name, target and arguments to a MessageTransport.
 * Receiver plays the part of a match component, and RecordingTransport stands where the networked
 * view would be. The way back is tested by calling SendMessage with an argument list, which runs
 * the entry set up by ReceiveMessage and, through it, the Local method.
 */
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/match/game_data.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"

namespace {

// A receiver declaring a few messages the way match components do.
class Receiver : public engine::Component {
public:
    int killed = 0;
    TransferMsg2 vote;
    TransferMsg imposter;
    BotNetworkData bot;
    // The parameter of each handler decides what the arguments are gathered into: RpcVoteLocal
    // takes a TransferMsg2, so two strings become one record.
    void Awake() override {
        ReceiveMessage(*this, Msg::YouKilled, &Receiver::YouKilledLocal);
        ReceiveMessage(*this, Msg::RpcVote, &Receiver::RpcVoteLocal);
        ReceiveMessage(*this, Msg::PlayerImposter, &Receiver::PlayerImposterLocal);
        ReceiveMessage(*this, Msg::MakeMeBot, &Receiver::MakeMeBotLocal);
    }
    void YouKilledLocal() { ++killed; }
    void RpcVoteLocal(const TransferMsg2& m) { vote = m; }
    void PlayerImposterLocal(const TransferMsg& m) { imposter = m; }
    void MakeMeBotLocal(const BotNetworkData& d) { bot = d; }
};

// Sends nothing and overwrites its fields on each call, so it shows the latest one only.
class RecordingTransport : public MessageTransport {
public:
    std::string method;
    MessageTarget target{};
    MessageArgs args;
    // The name comes in as a view, so it is copied into a string that still holds when the test
    // reads it.
    void SendRpc(std::string_view m, MessageTarget t, const MessageArgs& a) override {
        method = m;
        target = t;
        args = a;
    }
};

// The order of the members matters: scope is built from app, so app must be constructed before it
// and destroyed after it.
struct Fixture {
    engine::App app;
    engine::App::Scope scope{app};
};

}  // namespace

TEST(MyPV, OfflineCallsOnlyTheLocalMethodOfItsOwnObject) {
    Fixture f;
    // Mode and nickname come first, since IsMine and NickName are expected to be right as soon as
    // the component is added.
    GameData::mode() = NetworkMode::Offline;
    GameData::NickName() = "Me";
    auto& botObj = f.app.CreateObject("bot");
    auto& pv = botObj.AddComponent<MyPV>();
    auto& bot = botObj.AddComponent<Receiver>();
    // Two separate objects are named "other", one with a Receiver and one with a MyPV; a call on
    // pv must involve neither.
    auto& other = f.app.CreateObject("other").AddComponent<Receiver>();
    f.app.CreateObject("other").AddComponent<MyPV>();
    EXPECT_TRUE(pv.IsMine);
    EXPECT_EQ(pv.NickName, "Me");

    pv.RPC(Msg::YouKilled, MessageTarget::All);
    EXPECT_EQ(bot.killed, 1);
    EXPECT_EQ(other.killed, 0);

    pv.RPC(Msg::RpcVote, MessageTarget::All, "a", "b");
    EXPECT_EQ(bot.vote, TransferMsg2("a", "b"));
    pv.RPC(Msg::PlayerImposter, MessageTarget::All, std::string("Otto"), true, 0);
    EXPECT_EQ(bot.imposter, TransferMsg("Otto", true, 0));
    pv.RPC(Msg::MakeMeBot, MessageTarget::All, BotNetworkData{5, 6, 7, 1});
    EXPECT_EQ(bot.bot, (BotNetworkData{5, 6, 7, 1}));
}

TEST(MyPV, OnlineGoesToTheViewAndTheEntryBuildsTheRecord) {
    Fixture f;
    GameData::mode() = NetworkMode::Online;
    auto& obj = f.app.CreateObject("meeting");
    auto& pv = obj.AddComponent<MyPV>();
    auto& r = obj.AddComponent<Receiver>();
    EXPECT_FALSE(pv.IsMine);
    RecordingTransport t;
    pv.pv = &t;
    pv.RPC(Msg::PlayerImposter, MessageTarget::AllBuffered, std::string("Kai"), true, 0);
    EXPECT_EQ(t.method, "PlayerImposter");
    EXPECT_EQ(t.target, MessageTarget::AllBuffered);
    // The arguments stay loose on the way out; the record is built on arrival.
    ASSERT_EQ(t.args.size(), 3u);
    EXPECT_EQ(r.imposter, TransferMsg());  // nothing local: the service delivers it

    // What a client's view does on arrival: the entry by the message's own name.
    obj.SendMessage("PlayerImposter", t.args);
    EXPECT_EQ(r.imposter, TransferMsg("Kai", true, 0));

    engine::log::LogCapture cap;
    // RpcVote needs two strings and gets one, so no record can be built: the handler does not run
    // and vote keeps its default.
    obj.SendMessage("RpcVote", MessageArgs{std::string("only one")});
    EXPECT_TRUE(cap.Contains("arguments it does not take", engine::log::Level::Error));
    EXPECT_EQ(r.vote, TransferMsg2());
}

TEST(MyPV, OnlineWithoutAViewLogsAndSendsNothing) {
    Fixture f;
    GameData::mode() = NetworkMode::Online;
    auto& obj = f.app.CreateObject("c");
    auto& pv = obj.AddComponent<MyPV>();
    auto& r = obj.AddComponent<Receiver>();
    engine::log::LogCapture cap;
    pv.RPC(Msg::YouKilled, MessageTarget::All);
    // Online, a missing view is not made up for by a local call.
    EXPECT_EQ(r.killed, 0);
    EXPECT_TRUE(cap.Contains("no networked view", engine::log::Level::Error));
}

TEST(MyPV, OfflineMessageWithoutReceiverIsLoggedNotFatal) {
    Fixture f;
    GameData::mode() = NetworkMode::FreePlay;
    auto& pv = f.app.CreateObject("lonely").AddComponent<MyPV>();
    engine::log::LogCapture cap;
    pv.RPC(Msg::GameOver, MessageTarget::All, true);
    // The direct call looks for the Local method, hence 'GameOverLocal' in the log, while a
    // message from the network arrives under its bare name.
    EXPECT_TRUE(cap.Contains("'GameOverLocal' has no receiver", engine::log::Level::Error));
}
