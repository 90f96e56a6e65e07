/*
 * Sends match messages through MyPV between clients of one room and checks what reaches each
 * client's receiver. Every client in the first test builds its own meeting object with a
 * NetworkView, a MyPV and a MeetingReceiver; a call to RPC on one of them comes out in the
 * handlers of the others. The second test instantiates an object over the network instead and
 * checks whom its MyPV names as owner. Remote results need stepping and are awaited, while the
 * sender's own are read straight after the call.
 */
#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/support/online_fixture.h"
#include "net/view/view_system.h"

namespace {

// Keeps everything it receives in lists and a counter, so a message delivered twice shows up as a
// wrong size.
class MeetingReceiver : public engine::Component {
public:
    std::vector<TransferMsg> imposters;
    int starts = 0;
    std::vector<BotNetworkData> bots;
    void Awake() override {
        ReceiveMessage(*this, Msg::PlayerImposter, &MeetingReceiver::PlayerImposterLocal);
        ReceiveMessage(*this, Msg::StartGame, &MeetingReceiver::StartGameLocal);
        ReceiveMessage(*this, Msg::MakeMeBot, &MeetingReceiver::MakeMeBotLocal);
    }
    void PlayerImposterLocal(const TransferMsg& m) { imposters.push_back(m); }
    void StartGameLocal() { ++starts; }
    void MakeMeBotLocal(const BotNetworkData& d) { bots.push_back(d); }
};

// Plain pointers into one client's scene, valid only as long as that client and its meeting object
// live.
struct Meeting {
    MyPV* pv = nullptr;
    MeetingReceiver* rx = nullptr;
};

class MyPVOnline : public gametest::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        RegisterBotNetworkDataType();
    }
    // A client whose meeting object is a scene view with the same id everywhere,
    // built (as the match scene is) before the room's buffered calls arrive.
    Meeting Client(const std::string& name) {
        gametest::GameClient& c = Add(name);
        // The view system goes in before the view is created and the room is joined, so that it is
        // there for both.
        net::ViewSystem::Install(c.app);
        Meeting m;
        {
            engine::App::Scope s(c.app);
            GameData::mode() = NetworkMode::Online;
            engine::GameObject& obj = c.app.CreateObject("meeting");
            obj.AddComponent<net::NetworkView>().SetSceneViewId(1);
            m.pv = &obj.AddComponent<MyPV>();
            m.rx = &obj.AddComponent<MeetingReceiver>();
        }
        Join(c, "pv-room");
        return m;
    }
};

}  // namespace

TEST_F(MyPVOnline, MessagesReachEveryClientsEntryAndBufferedOnesALateJoiner) {
    Meeting a = Client("a"), b = Client("b"), c = Client("c");
    EXPECT_FALSE(a.pv->IsMine);  // a scene object belongs to no player
    {
        engine::App::Scope s(clients[0]->app);
        // PlayerImposter leaves as three loose arguments and arrives as one TransferMsg, while
        // MakeMeBot carries a whole record. Only StartGame is buffered, which is what the late
        // joiner's checks depend on.
        a.pv->RPC(Msg::PlayerImposter, MessageTarget::All, std::string("Kai"), true, 0);
        a.pv->RPC(Msg::StartGame, MessageTarget::AllBuffered);
        a.pv->RPC(Msg::MakeMeBot, MessageTarget::All, BotNetworkData{2001, 4, 5, 1});
    }
    // The sender's own copy runs at once.
    ASSERT_EQ(a.rx->imposters.size(), 1u);
    EXPECT_EQ(a.rx->starts, 1);
    // MakeMeBot was sent last, so once it is in, the two calls before it are expected to be there
    // too.
    ASSERT_TRUE(StepUntil([&] { return b.rx->bots.size() == 1 && c.rx->bots.size() == 1; }));
    for (const Meeting* m : {&a, &b, &c}) {
        ASSERT_EQ(m->rx->imposters.size(), 1u);
        EXPECT_EQ(m->rx->imposters[0], TransferMsg("Kai", true, 0));
        EXPECT_EQ(m->rx->starts, 1);
        EXPECT_EQ(m->rx->bots.back(), (BotNetworkData{2001, 4, 5, 1}));
    }
    // A client joining later runs the buffered "StartGame", and only that.
    Meeting late = Client("late");
    ASSERT_TRUE(StepUntil([&] { return late.rx->starts == 1; }));
    // The wait above ends with the first StartGame; this extra stepping gives a repeated or
    // wrongly kept message time to turn up.
    StepFor(100);
    EXPECT_EQ(late.rx->starts, 1);
    EXPECT_TRUE(late.rx->imposters.empty());
    // The replay for the late joiner must not run StartGame again on a client that already had it.
    EXPECT_EQ(a.rx->starts, 1);
}

TEST_F(MyPVOnline, AnInstantiatedCharacterKnowsItsOwnerOnEveryClient) {
    // Registering by name lets b build its own copy of the object, though only a calls
    // Instantiate.
    engine::Templates::Register("PvProbe", [](engine::App& app) -> engine::GameObject& {
        engine::GameObject& o = app.CreateObject("probe");
        o.AddComponent<net::NetworkView>();
        o.AddComponent<MyPV>();
        return o;
    });
    auto& a = Add("Ada");
    auto& b = Add("Bo");
    for (auto* c : {&a, &b}) {
        net::ViewSystem::Install(c->app);
        engine::App::Scope s(c->app);
        // Offline, MyPV reports IsMine without any room owner, so the mode is set on both clients
        // before the probe exists.
        GameData::mode() = NetworkMode::Online;
    }
    Join(a, "owner-room");
    Join(b, "owner-room");
    engine::GameObject* mine = nullptr;
    {
        engine::App::Scope s(a.app);
        mine = net::ViewSystem::Of(a.app)->Instantiate("PvProbe");
    }
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->GetComponent<MyPV>()->IsMine);
    EXPECT_EQ(mine->GetComponent<MyPV>()->NickName, "Ada");
    ASSERT_TRUE(StepUntil([&] { return b.app.FindObjectOfType<MyPV>() != nullptr; }));
    MyPV* copy = b.app.FindObjectOfType<MyPV>();
    // The copy on b carries the name of the client that instantiated it, not the name of the
    // client it is shown on.
    EXPECT_FALSE(copy->IsMine);
    EXPECT_EQ(copy->NickName, "Ada");
}
