#include <gtest/gtest.h>

#include "engine/ui/ui_system.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_progress_share.h"
#include "game/actions/task_trigger.h"
#include "game/match/game_data.h"
#include "game/match/my_network.h"
#include "game/match/property_keys.h"
#include "game/support/online_fixture.h"

namespace {

class TaskProgressOnline : public gametest::OnlineTest {
protected:
    struct Player {
        gametest::GameClient* c = nullptr;
        TaskManager* tm = nullptr;
    };

    Player Client(const std::string& name) {
        Player p;
        p.c = &Add(name);
        {
            engine::App::Scope s(p.c->app);
            engine::ui::AddInputAndUi(p.c->app);
            GameData::mode() = NetworkMode::Online;
            MyNetwork::MaxTask() = 10;
            p.tm = &TaskManager::Build(p.c->app, nullptr);
            for (int i = 0; i < 3; ++i) {
                p.tm->triggers.push_back(
                    &p.c->app.CreateObject("Station").AddComponent<TaskTrigger>());
                p.tm->TaskIndex.push_back(1);
            }
        }
        Join(*p.c, "tasks");
        return p;
    }

    static int Room(const Player& p) {
        engine::App::Scope s(p.c->app);
        return p.tm->share()->RoomProgress();
    }

    /// A success of the mini-game open at station 0, as the panel reports it.
    static void Succeed(Player& p) {
        engine::App::Scope s(p.c->app);
        p.tm->trig = p.tm->triggers[0];
        p.tm->SetTaskEnd(true);
    }
};

// A room that came without a count: a member's first success still reaches it (only the
// master may create the count, so the member's write is refused until the master has).
TEST_F(TaskProgressOnline, AMembersSuccessInARoomWithoutACountReachesIt) {
    Player m = Client("m");
    Player a = Client("a");
    for (Player* p : {&m, &a}) {
        engine::App::Scope s(p->c->app);
        p->tm->InitlizeMe();
    }
    Succeed(a);
    ASSERT_TRUE(StepUntil([&] { return Room(m) == 1 && Room(a) == 1; }));
    StepUntil([] { return false; }, 1500);  // the success sequence closes the panel
    Succeed(a);
    Succeed(m);
    EXPECT_TRUE(StepUntil([&] { return Room(m) == 3 && Room(a) == 3; }))
        << "room count " << Room(m);
}

TEST_F(TaskProgressOnline, TwoClientsFinishingAtOnceRaiseTheRoomCountByTwo) {
    Player m = Client("m");
    Player a = Client("a");
    Player b = Client("b");
    for (Player* p : {&m, &a, &b}) {
        engine::App::Scope s(p->c->app);
        p->tm->InitlizeMe();
    }
    m.c->client().SetRoomProperties(
        net::Table{{std::string(PropertyKeys::TaskProgress), net::Value(0)}});
    ASSERT_TRUE(StepUntil([&] {
        return b.c->client().CurrentRoom()->customProperties.Contains(
            std::string(PropertyKeys::TaskProgress));
    }));

    // Both publish 1 over 0 in the same frame: one write is refused and retried on top.
    Succeed(a);
    Succeed(b);
    ASSERT_TRUE(StepUntil([&] { return Room(m) == 2 && Room(a) == 2 && Room(b) == 2; }));
    StepFor(200);
    for (Player* p : {&m, &a, &b}) {
        EXPECT_EQ(Room(*p), 2);
        EXPECT_EQ(p->tm->Progress, 2);
        EXPECT_EQ(p->tm->counter->text, "TASKS 2/10");
        EXPECT_EQ(p->tm->share()->Unshared(), 0);
    }

    // Three more at once, the master among them.
    Succeed(m);
    Succeed(a);
    Succeed(b);
    ASSERT_TRUE(StepUntil([&] { return Room(m) == 5 && Room(a) == 5 && Room(b) == 5; }));
    StepFor(200);
    EXPECT_EQ(Room(a), 5);
    EXPECT_EQ(b.tm->Progress, 5);

    // Publishing a lower count changes nothing.
    {
        engine::App::Scope s(a.c->app);
        a.tm->share()->SendTaskProgress(3);
    }
    StepFor(200);
    EXPECT_EQ(Room(m), 5);
}

}  // namespace
