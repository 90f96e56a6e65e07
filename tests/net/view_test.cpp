// Networked views across several Apps on a real server: instantiation,
// RPCs by method name with argument checks, buffering for late joiners,
// destruction and the cleanup of a leaver's objects.
#include "engine/core/log.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using net::RpcTarget;
using net::Value;

// Runs several clients, each with its own app and views, against one server and compares what they
// hold after an action. A client acts at once on its own copy, while the others learn of it only
// as the test steps, so remote checks wait behind StepUntil. Where the point is that nothing more
// happens, the test uses StepFor, as there is no event to wait for. The view id ties it together:
// the same id finds each client's copy of one object.
TEST_F(ViewTest, AnInstantiatedObjectAppearsEverywhereAndItsRpcsCarryTheirArguments) {
    auto& a = Add("a");
    auto& b = Add("b");
    auto& c = Add("c");
    Join(a, "objects");
    Join(b, "objects");
    Join(c, "objects");
    engine::GameObject* obj = a.views->Instantiate("Probe", {1, 2, 3});
    ASSERT_NE(obj, nullptr);
    auto* view = obj->GetComponent<net::NetworkView>();
    const int id = view->ViewId();
    // The id is chosen locally, before any step lets the server answer. Each actor numbers inside
    // its own thousand, so actor 1 starts at 1001 and actor 2 at 2001, and the two cannot clash.
    EXPECT_EQ(id, a.client().LocalActor() * 1000 + 1) << "ids are owner * 1000 + n";
    EXPECT_EQ(obj->GetComponent<Probe>()->awakeViewId, id)
        << "components after the view see its id in Awake";
    EXPECT_TRUE(obj->GetComponent<Probe>()->awakeIsMine);
    // Both copies must exist before the loop, which dereferences what Find and ProbeOf return.
    ASSERT_TRUE(StepUntil([&] { return b.ProbeOf(id) && c.ProbeOf(id); }));
    for (auto* cl : {&b, &c}) {
        net::NetworkView* copy = cl->views->Find(id);
        EXPECT_EQ(copy->OwnerActor(), a.client().LocalActor());
        EXPECT_FALSE(copy->IsMine());
        EXPECT_EQ(copy->TemplateName(), "Probe");
        EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
        EXPECT_FALSE(cl->ProbeOf(id)->awakeIsMine);
    }
    EXPECT_TRUE(view->IsMine());

    view->Rpc("Hello", RpcTarget::All, {Value("a"), Value(int32_t(7)), Value(true)});
    // The recorded text is the method, the sender's actor number and the arguments. For actor 1 it
    // reads Hello 1 "a" 7 true, with the quotes around the string as part of the text.
    const std::string expected =
        "Hello " + std::to_string(a.client().LocalActor()) + " \"a\" 7 true";
    ASSERT_EQ(a.ProbeOf(id)->calls.size(), 1u) << "the sender's copy runs at once";
    EXPECT_EQ(a.ProbeOf(id)->calls[0], expected);
    ASSERT_TRUE(StepUntil(
        [&] { return b.ProbeOf(id)->calls.size() == 1 && c.ProbeOf(id)->calls.size() == 1; }));
    EXPECT_EQ(b.ProbeOf(id)->calls[0], expected);
    EXPECT_EQ(c.ProbeOf(id)->calls[0], expected);

    // Typed methods check what arrives: a mismatch is logged and dropped.
    engine::log::LogCapture log;
    // Of these three calls only the first fits Score: the second has a string where a number
    // belongs and the third lacks an argument. All are sent with the same API, as the check is
    // made where the call runs, not where it is sent.
    b.views->Find(id)->Rpc("Score", RpcTarget::Others, {Value("b"), Value(int32_t(3))});
    b.views->Find(id)->Rpc("Score", RpcTarget::Others, {Value("b"), Value("three")});
    b.views->Find(id)->Rpc("Score", RpcTarget::Others, {Value("b")});
    // Others leaves out b, so each of the two bad calls fails once on a and once on c: 2 x 2 = 4
    // errors. One capture sees them all because the clients share this process.
    ASSERT_TRUE(StepUntil([&] { return log.Count(engine::log::Level::Error) >= 4; }));
    StepFor(60);
    EXPECT_EQ(a.ProbeOf(id)->calls.back(),
              "Score " + std::to_string(b.client().LocalActor()) + " b 3");
    // One Hello and one valid Score; a bad call that ran anyway would make it three.
    EXPECT_EQ(c.ProbeOf(id)->calls.size(), 2u);
    EXPECT_TRUE(log.Contains("wrong types"));
    EXPECT_TRUE(log.Contains("takes 2 arguments, got 1"));
}

TEST_F(ViewTest, LateJoinersGetObjectsAndBufferedCallsBeforeTheObjectsStart) {
    auto& a = Add("a");
    auto& b = Add("b");
    Join(a, "late");
    Join(b, "late");
    // This covers only the clients added so far, so the late joiner has to set the flag for itself
    // before it joins.
    for (auto& cl : clients) cl->client().automaticallySyncScene = true;
    a.client().LoadLevel(1);
    ASSERT_TRUE(StepUntil([&] { return b.app.activeScene() == 1; }));
    ASSERT_NE(a.ProbeOf(kMeetingView), nullptr);
    EXPECT_TRUE(a.views->Find(kMeetingView)->IsMine()) << "the master drives scene views";
    a.views->Find(kMeetingView)->Rpc("MakeMe", RpcTarget::AllBuffered, {Value("start")});
    // Made after the level load, so these objects belong to scene 1 and are still in the room when
    // the late client arrives.
    int mine = a.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    engine::GameObject* bot = a.views->InstantiateRoomObject("Probe", {5, 0, 0});
    ASSERT_NE(bot, nullptr);
    int botId = bot->GetComponent<net::NetworkView>()->ViewId();
    EXPECT_EQ(botId, 1) << "room objects use owner 0";
    EXPECT_EQ(b.views->InstantiateRoomObject("Probe"), nullptr)
        << "only the master creates room objects";
    a.views->Find(mine)->Rpc("MakeMe", RpcTarget::AllBuffered, {Value(int32_t(1))});
    // Sent with All and not AllBuffered, so it must be missing from the late joiner's list. That
    // is what the exact comparisons further down would catch.
    a.views->Find(mine)->Rpc("Later", RpcTarget::All);
    a.views->Find(botId)->Rpc("MakeMe", RpcTarget::AllBuffered, {Value("bot")});
    int theirs = b.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    b.views->Find(theirs)->Rpc("MakeMe", RpcTarget::AllBuffered, {Value(int32_t(2))});
    // Once a has run b's buffered call, the server has handled it too. Without this wait the late
    // client could join first and receive it as a live call instead of a buffered one.
    ASSERT_TRUE(
        StepUntil([&] { return a.ProbeOf(theirs) && a.ProbeOf(theirs)->calls.size() == 1; }));

    auto& late = Add("late");
    late.client().automaticallySyncScene = true;
    Join(late, "late");
    ASSERT_TRUE(StepUntil([&] {
        return late.app.activeScene() == 1 && late.ProbeOf(mine) && late.ProbeOf(botId) &&
               late.ProbeOf(theirs);
    }));
    // Gives a stray or repeated call time to arrive before the lists are compared as a whole.
    StepFor(60);
    // The first number is the sender's actor and the second the argument. The bot has owner 0, yet
    // its call still shows 1, because a sent it.
    EXPECT_EQ(late.ProbeOf(mine)->calls, (std::vector<std::string>{"MakeMe 1 1"}));
    EXPECT_EQ(late.ProbeOf(botId)->calls, (std::vector<std::string>{"MakeMe 1 \"bot\""}));
    EXPECT_EQ(late.ProbeOf(theirs)->calls, (std::vector<std::string>{"MakeMe 2 2"}));
    ASSERT_NE(late.ProbeOf(kMeetingView), nullptr);
    EXPECT_EQ(late.ProbeOf(kMeetingView)->calls, (std::vector<std::string>{"MakeMe 1 \"start\""}))
        << "calls on scene views wait for the scene the room is in";
    EXPECT_TRUE(late.ProbeOf(mine)->startedAfterFirstCall)
        << "a buffered call reaches the object before its Start";
    EXPECT_EQ(late.views->Find(botId)->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_TRUE(late.views->Find(botId)->IsRoomObject());
    EXPECT_TRUE(a.views->Find(botId)->IsMine()) << "the master drives room objects";
    EXPECT_FALSE(late.views->Find(botId)->IsMine());
}

// Objects made in one scene (lobby avatars, lobby bots) leave the room with it: the
// next scene reuses their view ids, and a late joiner meets only the current objects.
TEST_F(ViewTest, ObjectsLeftBehindByASceneLoadLeaveTheRoom) {
    auto& a = Add("a");
    auto& b = Add("b");
    Join(a, "scenes");
    Join(b, "scenes");
    // Both clients follow the room's scene, so the load that a starts below also takes b along and
    // drops b's lobby objects.
    for (auto& cl : clients) cl->client().automaticallySyncScene = true;
    const int lobbyA = a.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    const int lobbyBot =
        a.views->InstantiateRoomObject("Probe")->GetComponent<net::NetworkView>()->ViewId();
    const int lobbyB = b.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    engine::GameObject* kept = b.views->Instantiate("Probe");
    // Marks the one object that outlives the load. It is b's second, so for actor 2 lobbyB is 2001
    // and this one 2002.
    b.app.DontDestroyOnLoad(*kept);
    const int keptId = kept->GetComponent<net::NetworkView>()->ViewId();
    // The lobby objects must have reached the other client before the load; otherwise the test
    // could pass just because they were still on their way.
    ASSERT_TRUE(StepUntil([&] { return a.ProbeOf(lobbyB) && a.ProbeOf(keptId) && b.ProbeOf(lobbyBot); }));

    a.client().LoadLevel(1);
    ASSERT_TRUE(StepUntil([&] { return b.app.activeScene() == 1 && a.app.activeScene() == 1; }));
    // Each client's first object of the new scene takes the freed first id again.
    const int matchA = a.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    // The load freed 2001 but not 2002, which the kept object still holds, so b's next object gets
    // 2001 again.
    const int matchB = b.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    EXPECT_EQ(matchA, lobbyA);
    EXPECT_EQ(matchB, lobbyB);
    ASSERT_TRUE(StepUntil([&] { return a.ProbeOf(matchB) && b.ProbeOf(matchA); }))
        << "the room took both new objects";

    auto& late = Add("late");
    late.client().automaticallySyncScene = true;
    Join(late, "scenes");
    ASSERT_TRUE(StepUntil([&] {
        return late.app.activeScene() == 1 && late.ProbeOf(matchA) && late.ProbeOf(matchB) &&
               late.ProbeOf(keptId);
    }));
    StepFor(100);
    // The three are matchA, matchB and the kept object.
    EXPECT_EQ(late.views->InstantiatedCount(), 3u)
        << "the lobby objects left with their scene; the one kept across the load stayed";
    // No room object was made in the new scene, so nothing has reused the bot's id. Finding it
    // here could only mean that the lobby bot came back.
    EXPECT_EQ(late.ProbeOf(lobbyBot), nullptr);
}

TEST_F(ViewTest, DestructionFollowsOwnershipAndTheMasterClientsRights) {
    auto& a = Add("a");
    auto& b = Add("b");
    auto& c = Add("c");
    Join(a, "destroy");
    Join(b, "destroy");
    Join(c, "destroy");
    int a1 = a.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    int b1 = b.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    int b2 = b.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    int c1 = c.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    int room = a.views->InstantiateRoomObject("Probe")->GetComponent<net::NetworkView>()->ViewId();
    // True only if every client in the fixture agrees: all have the view, or none has. A single
    // client that differs makes it false.
    auto everywhere = [&](int id, bool present) {
        for (auto& cl : clients)
            if ((cl->views->Find(id) != nullptr) != present) return false;
        return true;
    };
    ASSERT_TRUE(StepUntil([&] {
        return everywhere(a1, true) && everywhere(b1, true) && everywhere(b2, true) &&
               everywhere(c1, true) && everywhere(room, true);
    }));

    // A member may not destroy another's object: not here, and not on the server.
    EXPECT_FALSE(c.views->Destroy(*c.views->Find(b1)));
    // Goes past the view layer, which has just refused, and sends the request straight to the
    // server, so that the server's own check is tested as well.
    c.client().DestroyObject(b1);
    StepFor(80);
    EXPECT_TRUE(everywhere(b1, true));

    EXPECT_TRUE(b.views->Destroy(*b.views->Find(b1)));
    ASSERT_TRUE(StepUntil([&] { return everywhere(b1, false); }));

    // The master destroys a player's objects, then everything that is left.
    EXPECT_TRUE(a.views->DestroyPlayerObjects(c.client().LocalActor()));
    // Only c's object goes. The check on b2 right after shows that the actor number limits what is
    // destroyed.
    ASSERT_TRUE(StepUntil([&] { return everywhere(c1, false); }));
    EXPECT_TRUE(everywhere(b2, true));
    // b is not the master, so the call is refused and the objects remain for a to destroy.
    EXPECT_FALSE(b.views->DestroyAll());
    EXPECT_TRUE(a.views->DestroyAll());
    ASSERT_TRUE(StepUntil(
        [&] { return everywhere(a1, false) && everywhere(b2, false) && everywhere(room, false); }));

    // Destroyed objects do not come back for a late joiner.
    auto& late = Add("late");
    Join(late, "destroy");
    StepFor(100);
    EXPECT_EQ(late.views->InstantiatedCount(), 0u);
}

TEST_F(ViewTest, ALeaversObjectsGoWithItUnlessTheRoomKeepsThem) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "cleanup" : "keep");
        net::RoomOptions o;
        // With cleanup on, the leaver's objects go with it; with it off, they and their buffered
        // calls stay in the room.
        o.cleanupCacheOnLeave = cleanup;
        // Clients of the first round stay in the fixture, so the second round needs its own room
        // and user names to keep the two apart.
        std::string room = cleanup ? "leave-clean" : "leave-keep";
        auto& a = Add("a" + room);
        auto& b = Add("b" + room);
        Join(a, room, o);
        Join(b, room, o);
        int id = b.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
        b.views->Find(id)->Rpc("MakeMe", RpcTarget::AllBuffered, {Value(int32_t(9))});
        ASSERT_TRUE(StepUntil([&] { return a.ProbeOf(id) != nullptr; }));
        // Read before leaving, because the buffered call is later expected to carry this number
        // although its sender has gone.
        const int bActor = b.client().LocalActor();
        b.client().LeaveRoom(false);
        ASSERT_TRUE(StepUntil(
            [&] { return !b.client().InRoom() && a.client().CurrentRoom()->PlayerCount() == 1; }));
        // Lets a removal reach a. In the keep round it also gives a wrong removal the time to show
        // itself.
        StepFor(100);
        EXPECT_EQ(b.views->InstantiatedCount(), 0u) << "leaving removes the leaver's own copies";
        if (cleanup) {
            EXPECT_EQ(a.views->Find(id), nullptr);
        } else {
            ASSERT_NE(a.views->Find(id), nullptr);
            EXPECT_TRUE(a.views->Find(id)->IsMine()) << "an orphan is driven by the master client";
            auto& late = Add("late" + room);
            Join(late, room, o);
            ASSERT_TRUE(
                StepUntil([&] { return late.ProbeOf(id) && !late.ProbeOf(id)->calls.empty(); }));
            // For actor 2 the text is MakeMe 2 9: the orphan passed to the master, but the call
            // keeps its first sender.
            EXPECT_EQ(late.ProbeOf(id)->calls[0], "MakeMe " + std::to_string(bActor) + " 9");
        }
    }
}

TEST_F(ViewTest, OfflineRoomsInstantiateAndCallLocally) {
    auto& a = Add("solo");
    ASSERT_TRUE(a.client().SetOfflineMode(true));
    a.client().JoinRandomRoom();
    ASSERT_TRUE(StepUntil([&] { return a.client().InRoom(); }));
    // Creating a room object takes the master's rights, which the only player of an offline room
    // has.
    engine::GameObject* obj = a.views->InstantiateRoomObject("Probe");
    ASSERT_NE(obj, nullptr);
    auto* view = obj->GetComponent<net::NetworkView>();
    EXPECT_TRUE(view->IsMine());
    // The call has run by the time Rpc returns, as the next line checks it without a step. The
    // sender is recorded as actor 1.
    view->Rpc("Hello", RpcTarget::AllBuffered, {Value("x")});
    EXPECT_EQ(obj->GetComponent<Probe>()->calls, (std::vector<std::string>{"Hello 1 \"x\""}));
    EXPECT_TRUE(a.views->Destroy(*view));
    StepFor(30);
    EXPECT_EQ(a.views->InstantiatedCount(), 0u);
}

TEST_F(ViewTest, UnknownTemplatesAndViewsAreLoggedNotFatal) {
    auto& a = Add("a");
    auto& b = Add("b");
    Join(a, "bad");
    Join(b, "bad");
    engine::log::LogCapture log;
    // Refused on the spot with nullptr, so the unknown name never gets as far as b this way.
    EXPECT_EQ(a.views->Instantiate("NoSuchThing"), nullptr);
    EXPECT_TRUE(log.Contains("no such template"));
    // A peer announcing an unknown template or calling an unknown view.
    net::InstantiateCall call;
    // Building the call by hand skips that local check. The id, 1005 for actor 1, is in the
    // sender's own range, so the server passes it on and b is the one to meet the unknown name.
    call.viewId = a.client().LocalActor() * 1000 + 5;
    call.templateName = "NoSuchThing";
    a.client().Instantiate(call);
    a.client().Rpc(a.client().LocalActor() * 1000 + 77, "Hello", RpcTarget::Others);
    // Ids outside the sender's range are refused by the server.
    call.templateName = "Probe";
    // 99001 lies in the range of actor 99. The template name is valid again, which leaves the id
    // as the only ground for refusal.
    call.viewId = 99 * 1000 + 1;
    a.client().Instantiate(call);
    // The three messages come from different places, the peer and the server, in no fixed order,
    // so the wait ends only when all have been logged.
    ASSERT_TRUE(StepUntil([&] {
        return log.Contains("no object template named") && log.Contains("unknown view") &&
               log.Contains("outside the range");
    }));
    EXPECT_EQ(b.views->InstantiatedCount(), 0u);
}

}  // namespace
}  // namespace viewtest
