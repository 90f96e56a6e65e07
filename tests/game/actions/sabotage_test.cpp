// Doors, room locks, the shared cooldown and lights out in a real local match.

#include "game/actions/sabotage.h"

#include <gtest/gtest.h>

#include "../match/match_flow_support.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/widgets.h"
#include "game/actions/door.h"
#include "game/actions/input_manager.h"
#include "game/camera/shadow_caster.h"
#include "game/map/match_map_scene.h"
#include "game/match/my_pv.h"

namespace {

// Members are built in declaration order, so match has to stay first: s and map refer to objects
// that exist only once the local match is running.
struct SabotageMatch : ::testing::Test {
    matchtest::LocalMatch match{NetworkMode::Offline, 10, 2};
    Sabotage& s = *Sabotage::main();
    const MatchMap& map = MatchMapScene::Find(match.app)->map();

    // The result of FindRoom is dereferenced unchecked, so pass only names of rooms the map has.
    RoomDoors& room(const std::string& name) { return *s.FindRoom(name); }
    Door& doorOf(const std::string& name) { return *room(name).doors.at(0); }
    float lockTime() const { return GameData::setting()->DoorLockTime; }
    float cooldown() const { return GameData::setting()->SabotageCooldown; }
};

TEST_F(SabotageMatch, EveryLockableRoomAndDoorOfTheMapIsWiredInItsFixedOrder) {
    ASSERT_EQ(s.doors.size(), map.doors.size());
    ASSERT_EQ(s.rooms.size(), map.lockableRooms.size());
    for (const MapLockableRoom& lr : map.lockableRooms) {
        RoomDoors& r = room(lr.name);
        ASSERT_EQ(r.doors.size(), lr.doors.size());
        // The map lists a room's doors as indices into s.doors: an entry of 3 has to give the same
        // pointer as s.doors[3]. Door messages carry such an index too, so the order must not
        // change.
        for (size_t i = 0; i < lr.doors.size(); ++i)
            EXPECT_EQ(r.doors[i], s.doors[static_cast<size_t>(lr.doors[i])]);
        EXPECT_NE(r.lockbutton, nullptr);
        EXPECT_NE(r.remainingtime, nullptr);
    }
    for (Door* d : s.doors) {
        EXPECT_FALSE(d->obstacle->enabled());
        EXPECT_FALSE(d->doorlock()->activeSelf());
        EXPECT_FALSE(d->IsOpen());
    }
}

TEST_F(SabotageMatch, ACharacterWalkingThroughTheVolumeOpensAndClosesTheDoor) {
    match.Seconds(0.2f);
    PlayerController& me = *PlayerController::manager();
    Door& d = *s.doors[0];
    engine::GameObject* trig = d.gameObject().Find("Trigger");
    ASSERT_NE(trig, nullptr);
    // The factor keeps x and z and drops the height: a trigger at (4, 1, -7) puts the character on
    // the floor at (4, 0, -7).
    me.MainBody->transform().SetPosition(trig->transform().position() * glm::vec3(1, 0, 1));
    match.Seconds(0.1f);
    EXPECT_TRUE(d.IsOpen());
    ASSERT_EQ(d.triggerPlayer.size(), 1u);
    EXPECT_EQ(d.triggerPlayer[0].name, me.pv->NickName);
    // Going back to the spawn point takes the character out of the volume, and that exit is what
    // shuts the door.
    me.MainBody->transform().SetPosition(me.spawnpoint->position());
    match.Seconds(0.1f);
    EXPECT_FALSE(d.IsOpen());
    // The leaf no longer blocks while open, and blocks again when shut.
    EXPECT_TRUE(d.leaf()->GetComponent<engine::Collider>()->enabled());

    // Hidden in the vents, the character passes no door.
    me.VentRpcLocal(false);
    me.MainBody->transform().SetPosition(trig->transform().position() * glm::vec3(1, 0, 1));
    match.Seconds(0.1f);
    EXPECT_FALSE(d.IsOpen());
}

TEST_F(SabotageMatch, ALockedDoorStaysShutWithPeopleInsideAndOpensAtOnceWhenItUnlocks) {
    Door& d = doorOf("Generator Room");
    // Bob is inside before the lock, so the lock has to shut a door that is open and occupied.
    s.DoorCall(d, true, "Bob");
    EXPECT_TRUE(d.IsOpen());
    s.LockDoor("Generator Room", true);
    EXPECT_TRUE(d.IsLocked);
    EXPECT_FALSE(d.IsOpen());
    EXPECT_TRUE(d.doorlock()->activeSelf());
    EXPECT_TRUE(d.obstacle->enabled());
    // A passage during the lock must not open the door.
    s.DoorCall(d, true, "Ann");
    EXPECT_FALSE(d.IsOpen());

    // The fill shows the share of the lock that is left, not the share gone by. With half a second
    // to go and a lock of 10 s it would be 0.05.
    match.Seconds(lockTime() - 0.5f);
    EXPECT_TRUE(d.IsLocked);
    EXPECT_FALSE(room("Generator Room").lockbutton->interactable);
    EXPECT_NEAR(room("Generator Room").remainingtime->fillAmount, 0.5f / lockTime(), 0.02f);
    // Covers the last 0.5 s and leaves 0.1 s for frame rounding.
    match.Seconds(0.6f);
    EXPECT_FALSE(d.IsLocked);
    EXPECT_FALSE(room("Generator Room").IsLocked);
    // Nobody enters again after the unlock. The door opens because people are still recorded
    // inside.
    EXPECT_TRUE(d.IsOpen());
    EXPECT_FALSE(d.doorlock()->activeSelf());
    EXPECT_FALSE(d.obstacle->enabled());
    EXPECT_TRUE(room("Generator Room").lockbutton->interactable);
    EXPECT_EQ(room("Generator Room").remainingtime->fillAmount, 0);
}

TEST_F(SabotageMatch, TwoCharactersInTheVolumeCloseTheDoorOnlyAfterBothLeave) {
    Door& d = *s.doors[1];
    // Every client reports each passage: duplicates change nothing.
    for (int copy = 0; copy < 2; ++copy) {
        s.DoorCall(d, true, "Ann");
        s.DoorCall(d, true, "Bob");
    }
    EXPECT_EQ(d.triggerPlayer.size(), 2u);
    s.DoorCall(d, false, "Ann");
    // Passages are kept by name, not counted. With a plain counter, Ann's second exit would cancel
    // out Bob and shut the door on him.
    s.DoorCall(d, false, "Ann");
    EXPECT_TRUE(d.IsOpen());
    s.DoorCall(d, false, "Bob");
    EXPECT_FALSE(d.IsOpen());
    s.DoorCall(d, true, "Ann");  // a known name comes back in: no new entry
    // The list still has two entries after both have left, so an exit marks the entry instead of
    // removing it.
    EXPECT_EQ(d.triggerPlayer.size(), 2u);
    EXPECT_TRUE(d.IsOpen());
}

TEST_F(SabotageMatch, LockingStartsTheSharedCooldownAndTheMapClosesHalfASecondLater) {
    match.Seconds(0.1f);
    s.sabotagemap->SetActive(true);
    RoomDoors& r = room(map.lockableRooms[0].name);
    ASSERT_TRUE(r.lockbutton->Press());
    EXPECT_TRUE(s.CoolDown);
    EXPECT_TRUE(s.deActivePanel->activeSelf());
    EXPECT_TRUE(r.IsLocked);
    // Stops just short of the 0.5 s delay, so the map has to be still open.
    match.Seconds(0.4f);
    EXPECT_TRUE(s.sabotagemap->activeSelf());
    // The HUD starts closing it at 0.5 s; its slide-out then takes a moment.
    match.Seconds(1.6f);
    EXPECT_FALSE(s.sabotagemap->activeSelf());
    // 0.4 s and 1.6 s have passed since the press, so the text is the cooldown less 2, cut to
    // whole seconds: a cooldown of 20 would show 18.
    EXPECT_EQ(s.cooldownText->text, std::to_string(static_cast<int>(cooldown() - 2.0f)));
    ASSERT_NE(InputManager::manager(), nullptr);
    EXPECT_EQ(InputManager::manager()->sabotagecoldown->text, s.cooldownText->text);
    EXPECT_FALSE(InputManager::manager()->sabotage->interactable);

    // Another sabotage restarts the cooldown.
    s.sabotagemap->SetActive(true);
    match.Seconds(0.1f);
    ASSERT_TRUE(s.lightsabotage->Press());
    // The timer is back at its full value, although more than 2 s of the first cooldown had
    // already run.
    EXPECT_NEAR(s.cooldowntimer, cooldown(), 0.02f);
    // The two waits bracket the end: 0.2 s before it the cooldown still runs, 0.2 s after it the
    // cover is gone.
    match.Seconds(cooldown() - 0.2f);
    EXPECT_TRUE(s.CoolDown);
    match.Seconds(0.4f);
    EXPECT_FALSE(s.CoolDown);
    EXPECT_FALSE(s.deActivePanel->activeSelf());
}

TEST_F(SabotageMatch, ALockedDoorRemovesTheBotsPathThroughIt) {
    auto& nav = engine::Navigation::Of(match.app);
    ASSERT_NE(nav.mesh(), nullptr);
    // Asks the mesh directly, without moving a bot. A path that stops short of the target is not
    // Complete, so it counts as no path.
    const auto complete = [&] {
        engine::NavMeshPath path;
        return nav.mesh()->CalculatePath(map.spawnPoints[0].position, map.sabotagetask.position,
                                         path) == engine::NavPathStatus::Complete;
    };
    EXPECT_TRUE(complete());
    s.LockDoor("Generator Room", true);
    // No frame is stepped after the lock, so the obstacle has to cut the mesh within LockDoor
    // itself. The test relies on there being no way round the Generator Room's door.
    EXPECT_FALSE(complete());
    match.Seconds(lockTime() + 0.1f);
    EXPECT_TRUE(complete());
}

TEST_F(SabotageMatch, LightsOutShrinksACrewmatesVisionAndRepairRestoresIt) {
    match.Seconds(0.5f);
    PlayerController& me = *PlayerController::manager();
    me.SetimImposter(false);
    // The radius is not read straight after a change of role or lights. Each check first gives it
    // 0.6 s to settle.
    match.Seconds(0.6f);
    ASSERT_FLOAT_EQ(me.shadowxcaster->Radius, s.LightRadius);
    s.sabotagemap->SetActive(true);
    ASSERT_TRUE(s.lightsabotage->Press());
    EXPECT_TRUE(s.IsLightSabotageActive());
    EXPECT_FALSE(s.lightsabotage->interactable);
    match.Seconds(0.6f);
    EXPECT_FLOAT_EQ(me.shadowxcaster->Radius, 2.0f);
    s.DeActiveLightSabotage();
    EXPECT_FALSE(s.IsLightSabotageActive());
    EXPECT_TRUE(s.lightsabotage->interactable);
    match.Seconds(0.6f);
    EXPECT_FLOAT_EQ(me.shadowxcaster->Radius, 6.0f);
}

// Starts the sabotage without the button, then changes the role while it runs. The radius must
// follow the current role, not the one held when the lights went out.
TEST_F(SabotageMatch, ImpostersKeepFullVisionDuringLightsOut) {
    match.Seconds(0.5f);
    PlayerController& me = *PlayerController::manager();
    me.SetimImposter(true);
    s.LightSabotage();
    match.Seconds(0.6f);
    EXPECT_FLOAT_EQ(me.shadowxcaster->Radius, 6.0f);
    // Turning crewmate while the lights are out darkens at once.
    me.SetimImposter(false);
    match.Seconds(0.6f);
    EXPECT_FLOAT_EQ(me.shadowxcaster->Radius, 2.0f);
}

TEST_F(SabotageMatch, AMeetingForgetsThePassersByButKeepsLocksAndTheirTimers) {
    Door& d = doorOf("Generator Room");
    s.DoorCall(d, true, "Ann");
    s.LockDoor("Generator Room", true);
    match.Seconds(1);
    // The meeting intro resets the doors.
    ASSERT_TRUE(InputManager::hooks().resetDoors);
    InputManager::hooks().resetDoors();
    EXPECT_TRUE(d.triggerPlayer.empty());
    EXPECT_TRUE(d.IsLocked);
    // One second has passed, so the timer has to read the lock time less 1. A reset that restarted
    // the lock would show the full time.
    EXPECT_NEAR(room("Generator Room").timer, lockTime() - 1, 0.05f);
    match.Seconds(lockTime());
    EXPECT_FALSE(d.IsLocked);
    EXPECT_FALSE(d.IsOpen());  // nobody is recorded inside any more
}

TEST_F(SabotageMatch, UnknownRoomsAndDoorsAreLoggedAndChangeNothing) {
    // The capture has to exist before the calls whose messages it is asked for.
    engine::log::LogCapture log;
    s.LockDoor("Nowhere", true);
    EXPECT_TRUE(log.Contains("Nowhere", engine::log::Level::Warn));
    for (const RoomDoors& r : s.rooms) EXPECT_FALSE(r.IsLocked);
    // One index lies past the end and one below zero. A check of the upper bound alone on a signed
    // index would let -1 through.
    s.DoorRpcLocal(TransferMsg("Ann", true, 99));
    s.DoorRpcLocal(TransferMsg("Ann", true, -1));
    EXPECT_TRUE(log.Contains("door 99", engine::log::Level::Error));
    for (Door* door : s.doors) EXPECT_FALSE(door->IsOpen());
}

}  // namespace
