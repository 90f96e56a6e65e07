// The level tutorial's pointers in the match scene the game builds.

#include "game/missions/level_tutorial.h"

#include "campaign_fixture.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/actions/room_doors.h"
#include "game/actions/sabotage.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/missions/tutorial_pointer_ui.h"

namespace missionstest {
namespace {

// Looks up the scene's tutorial in the app. The result is dereferenced at once, so a level has to
// be started first. The tests then read ButtonsToCheck, which maps each watched button to the
// pointer drawn for it, and compare that with the current mission and the state of the button.
LevelTutorial& Tutorial(Campaign& c) { return *c.app.FindObjectOfType<LevelTutorial>(); }

TEST(LevelTutorial, AKillPointerFloatsAboveTheKillButtonAndShowsOnlyWhenItCanBePressed) {
    Campaign c;
    c.Start(6);
    c.Seconds(1.0f);
    InputManager& hud = *InputManager::manager();
    LevelTutorial& t = Tutorial(c);
    ASSERT_EQ(t.ButtonsToCheck.size(), 1u);
    ASSERT_EQ(t.ButtonsToCheck.begin()->first, hud.KillButton);
    engine::ui::RectTransform* pointer = t.ButtonsToCheck.begin()->second;
    // Nobody in reach and the cooldown running: hidden.
    EXPECT_FALSE(hud.KillButton->interactable);
    EXPECT_FALSE(pointer->gameObject().activeSelf());
    // Above the button: one button-height over its pivot, 100 units down.
    auto* button = hud.KillButton->gameObject().GetComponent<engine::ui::RectTransform>();
    const engine::ui::Rect r = button->ScreenRect();
    // anchoredPosition is in canvas units and ScreenRect in screen pixels, so the position is
    // multiplied by the canvas scale before the two are compared.
    const float sf =
        pointer->gameObject().GetComponentInParent<engine::ui::Canvas>()->scaleFactor();
    const glm::vec2 at = pointer->anchoredPosition * sf;
    EXPECT_NEAR(at.x, r.center().x, 1.0f);
    EXPECT_GT(at.y, r.center().y);
    EXPECT_LT(at.y, r.max().y);
    Player p(c);
    bool shown = false;
    // Nobody plays during this loop. It gives up once i reaches 201, after 202 frames, which shows
    // that waiting alone neither enables the button nor brings up the pointer.
    for (int i = 0; i < 60 * 30 && !hud.KillButton->interactable; ++i) {
        c.Frames(1);
        if (!shown && pointer->gameObject().activeSelf()) shown = true;
        if (i > 200) break;  // the cooldown alone does not make it pressable
    }
    EXPECT_FALSE(shown) << "shown while the button could not be pressed";
    // Now the scripted player acts, for at most 1800 steps, until a kill becomes possible.
    for (int i = 0; i < 60 * 30 && !hud.KillButton->interactable; ++i) p.Step();
    ASSERT_TRUE(hud.KillButton->interactable);
    c.Frames(1);
    EXPECT_TRUE(pointer->gameObject().activeSelf());
}

TEST(LevelTutorial, ADoorSabotagePointerMovesToTheRoomsLockButtonAndGoesWithThePanel) {
    Campaign c;
    c.Start(9);
    c.Seconds(0.5f);
    InputManager& hud = *InputManager::manager();
    LevelTutorial& t = Tutorial(c);
    ASSERT_EQ(t.ButtonsToCheck.size(), 1u);
    EXPECT_EQ(t.ButtonsToCheck.begin()->first, hud.sabotage);
    // The cast is unchecked, so level 9 has to begin with a MakeSabotage mission that names a
    // room; the room name is used below to find the lock button.
    auto& mission = static_cast<MakeSabotage&>(*c.driver()->CurrentMission());
    c.Seconds(5.5f);  // the sabotage cooldown of the first seconds
    Player p(c);
    ASSERT_TRUE(p.Tap(hud.sabotage));
    c.Frames(2);
    // Opening the panel already completes the mission, but it stays current until the panel
    // closes. In between, the pointer moves from the sabotage button to the lock button of the
    // room.
    ASSERT_TRUE(c.driver()->CurrentMissionCompleted());
    RoomDoors* room = Sabotage::main()->FindRoom(mission.RoomName());
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(t.ButtonsToCheck.size(), 1u);
    EXPECT_EQ(t.ButtonsToCheck.begin()->first, room->lockbutton);
    c.Frames(20);  // the panel's entrance
    EXPECT_TRUE(t.ButtonsToCheck.begin()->second->gameObject().activeSelf());
    ASSERT_TRUE(p.Tap(room->lockbutton));
    // Waits for the index to change instead of a fixed time, for at most 180 frames.
    for (int i = 0; i < 60 * 3 && c.driver()->MissionIndex() == 0; ++i) c.Frames(1);
    ASSERT_EQ(c.driver()->MissionIndex(), 1) << "the panel did not close";
    // The door pointer is gone; the next mission (a kill) has its own.
    ASSERT_EQ(t.ButtonsToCheck.size(), 1u);
    EXPECT_EQ(t.ButtonsToCheck.begin()->first, hud.KillButton);
    // A count of 1 shows that the door's pointer was given up and not left beside the new one.
    EXPECT_EQ(t.pointer->count(), 1);
}

// Level 1 opens with a mission that has no button to press, so neither the map nor the pointer
// count may hold anything.
TEST(LevelTutorial, AWalkMissionHasNoPointer) {
    Campaign c;
    c.Start(1);
    c.Seconds(0.5f);
    EXPECT_TRUE(Tutorial(c).ButtonsToCheck.empty());
    EXPECT_EQ(Tutorial(c).pointer->count(), 0);
}

}  // namespace
}  // namespace missionstest
