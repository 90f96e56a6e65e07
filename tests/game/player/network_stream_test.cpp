/*
 * Checks what a character's owner passes on to the copy on another client, using two clients in
 * one room of a real server. Only client a instantiates a character; b's copy arrives through the
 * view system, so the tests wait for it before reading it. State and pose come through the running
 * stream, while colour and avatar come from the owner's player properties.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "game/match/game_data.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/avatar_changer.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"
#include "game/support/online_fixture.h"
#include "net/view/view_system.h"

namespace {

// Leaves out entering the room, so each test chooses its room and when the character is created.
class StateStreamTest : public gametest::OnlineTest {
protected:
    gametest::GameClient& Client(const std::string& name) {
        gametest::GameClient& c = Add(name);
        net::ViewSystem::Install(c.app);
        engine::App::Scope s(c.app);
        GameData::mode() = NetworkMode::Online;
        GameData::data() = &GameData::Asset(c.app);
        GameData::setting() = &GameData::data()->defaultsetting10online;
        engine::PhysicsWorld::Of(c.app).SetGravity({0, 0, 0});
        return c;
    }
};

// Enough here because each app holds a single character; with more it could return the wrong one.
// Null until the copy has arrived.
PlayerController* CharacterOf(engine::App& app) {
    return app.FindObjectOfType<PlayerController>(true);
}

}  // namespace

TEST_F(StateStreamTest, OwnersStateReachesTheCopiesAndIsNeverOverwritten) {
    PlayerTemplate::Register();
    auto& a = Client("a");
    auto& b = Client("b");
    Join(a, "stream-room");
    Join(b, "stream-room");
    {
        engine::App::Scope s(a.app);
        ASSERT_NE(net::ViewSystem::Of(a.app)->Instantiate(std::string(PlayerTemplate::kName)),
                  nullptr);
    }
    ASSERT_TRUE(StepUntil([&] { return CharacterOf(b.app) != nullptr; }));
    PlayerController* mine = CharacterOf(a.app);
    PlayerController* copy = CharacterOf(b.app);
    ASSERT_TRUE(mine->pv->IsMine);
    ASSERT_FALSE(copy->pv->IsMine);
    EXPECT_EQ(copy->pv->NickName, "a");

    // The state is written directly, with no kill, so only the stream can carry it to the copy.
    mine->m_state = State::Death;
    ASSERT_TRUE(StepUntil([&] { return copy->m_state == State::Death; }));
    // A copy's own change does not travel back, and the stream puts it right again.
    copy->m_state = State::Ghost;
    // Long enough for an error to show in either direction: the copy's Ghost must not reach the
    // owner, and the owner's unchanged Death must replace it on the copy.
    StepFor(300);
    EXPECT_EQ(mine->m_state, State::Death);
    EXPECT_EQ(copy->m_state, State::Death);

    // The walking body's pose follows by transform sync.
    mine->MainBody->transform().SetPosition({3, 0, 4});
    ASSERT_TRUE(StepUntil([&] {
        return glm::length(copy->MainBody->transform().position() - glm::vec3(3, 0, 4)) < 0.05f;
    }));
}

TEST_F(StateStreamTest, RemoteCopyWearsTheOwnersChosenColourAndAvatar) {
    PlayerTemplate::Register();
    auto& a = Client("a");
    auto& b = Client("b");
    Join(a, "look-room");
    Join(b, "look-room");
    {
        engine::App::Scope s(a.app);
        PropertyUtils::SetLocalPlayerProperty(PropertyKeys::color, 5);
        PropertyUtils::SetLocalPlayerProperty(PropertyKeys::avatar, 2);
    }
    // Waits for avatar, the later of the two properties set, before the character is created, so
    // that b already knows the look when its copy appears.
    ASSERT_TRUE(StepUntil([&] {
        const net::Room* room = b.client().CurrentRoom();
        const net::Player* p = room ? room->GetPlayer(a.client().LocalActor()) : nullptr;
        return p && p->customProperties.Contains(std::string(PropertyKeys::avatar));
    }));
    {
        engine::App::Scope s(a.app);
        ASSERT_NE(net::ViewSystem::Of(a.app)->Instantiate(std::string(PlayerTemplate::kName)),
                  nullptr);
    }
    ASSERT_TRUE(StepUntil([&] { return CharacterOf(b.app) != nullptr; }));
    StepFor(100);
    PlayerController* copy = CharacterOf(b.app);
    EXPECT_EQ(copy->currentskin, 5);
    EXPECT_EQ(copy->currentavatar, 2);
    // The number alone is not enough: the matching avatar object must be switched on as well.
    EXPECT_TRUE(copy->myavatar->avatars[2]->activeSelf());
}
