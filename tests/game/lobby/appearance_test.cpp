// The appearance panel and the hall's appearance corner on three menus (as
// the game builds them) in one room of a real server: the colours others
// wear are greyed out and cannot be chosen, a free colour can; only the own
// avatar in the corner shows the appearance button, never a room-owned
// avatar (a lobby bot) or another player's.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/renderers.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"
#include "game/lobby/identity/player_skin_selector.h"
#include "game/lobby/identity/skin_panel_trigger.h"
#include "game/lobby/identity/skin_ui.h"
#include "game/lobby/lobby_chat/in_lobby_chat.h"
#include "game/lobby/lobby_players/lobby_area.h"
#include "game/match/color_symbols.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"
#include "tests/game/lobby/room_of_three.h"

namespace {

using AppearanceTest = RoomOfThree;

// Collects the colour indices whose buttons cannot be pressed in one menu, so the result can be
// compared directly with a set of worn colours.
std::set<int> Greyed(Menu& m) {
    std::set<int> out;
    for (SkinUI* b : m.launcher().selector->buttons)
        if (!b->but->interactable) out.insert(b->index);
    return out;
}

TEST_F(AppearanceTest, TakenColoursAreGreyedOutAndAFreeOneCanBeChosen) {
    // Ann makes the changes, while the results are mostly read in the other menus, so a pass means
    // the choice travelled through the server.
    Menu& ann = *menus[0];
    std::set<int> worn;
    // The colours are read as Ann's menu sees them. Three distinct entries are a precondition:
    // with a shared colour the later erase of her old one would free a colour somebody still
    // wears.
    for (auto& m : menus) worn.insert(ColourOf(ann, m->client().LocalActor()));
    ASSERT_EQ(worn.size(), 3u);
    for (auto& m : menus) EXPECT_EQ(Greyed(*m), worn) << m->app->name();

    // The panel is opened directly, and the following step lets it take effect before a button is
    // pressed.
    ann.In([&] { ann.launcher().appearancePanel->SetActive(true); });
    ann.app->Step(0.02f);
    // Bo's colour: the button is not pressable, nothing changes.
    const int bo = ColourOf(ann, menus[1]->client().LocalActor());
    const int mine = ColourOf(ann, ann.client().LocalActor());
    EXPECT_FALSE(ann.Press("Colour " + std::to_string(bo)));
    // Gives a wrongly accepted colour time to reach the third menu, where the next line would
    // notice it.
    StepFor(300);
    EXPECT_EQ(ColourOf(*menus[2], ann.client().LocalActor()), mine);

    // Finds the lowest colour nobody wears. With 0, 1 and 3 taken, for example, it stops at 2.
    int free = 0;
    while (worn.count(free)) ++free;
    ASSERT_TRUE(ann.Press("Colour " + std::to_string(free)));
    ASSERT_TRUE(StepUntil([&] { return ColourOf(*menus[2], ann.client().LocalActor()) == free; }));
    // The wait above covers the third menu alone. The extra time lets the other menus update their
    // buttons too.
    StepFor(200);
    // Her old colour becomes free for everybody and the new one is taken, so the expected set
    // changes by one entry on each side.
    worn.erase(mine);
    worn.insert(free);
    for (auto& m : menus) EXPECT_EQ(Greyed(*m), worn) << m->app->name();
    ASSERT_TRUE(ann.Press("Avatar Tall"));
    ASSERT_TRUE(StepUntil([&] {
        // The search must run in the scope of the second menu's App. It finds Ann's avatar there
        // by its owning actor and expects avatar index 1.
        return menus[1]->In([&] {
            for (LobbyPlayer* p : menus[1]->app->FindObjectsOfType<LobbyPlayer>())
                if (p->pv->OwnerActor() == ann.client().LocalActor()) return p->currentavatar() == 1;
            return false;
        });
    }));
    // Ann's own panel follows her property report, which may land a frame after menus[1]'s.
    EXPECT_TRUE(StepUntil([&] { return !ann.launcher().selector->avatars_but[1]->interactable; }));
}

TEST_F(AppearanceTest, OnlyTheOwnAvatarInTheCornerShowsTheAppearanceButton) {
    Menu& ann = *menus[0];  // the master: room-owned avatars are simulated here
    // The trigger's position comes from the hall's layout, so the test follows if the corner is
    // moved.
    const glm::vec3 corner = ann.In([&] { return LobbyArea::Of(*ann.app)->layout.skinTrigger; });
    const glm::vec3 away = ann.In([&] { return ann.launcher().spawnpoints[0]; });
    // Avatars are moved directly, in Ann's App only, instead of being walked to the corner.
    auto place = [&](LobbyPlayer* p, glm::vec3 at) {
        ann.In([&] { p->transform().SetPosition(at); });
    };
    LobbyPlayer* own = nullptr;
    LobbyPlayer* other = nullptr;
    // This loop sorts avatars by IsMine() alone and must run before the bot exists, or the bot
    // could end up in one of the two pointers. Of the two other players, the last one found is
    // used.
    for (LobbyPlayer* p : ann.app->FindObjectsOfType<LobbyPlayer>())
        (p->IsMine() ? own : other) = p;
    ASSERT_TRUE(own && other);
    // A room-owned avatar stands in for a lobby bot.
    LobbyPlayer* bot = ann.In([&] {
        // A failed creation gives null, which is passed on so that the assertion below reports it.
        engine::GameObject* o =
            net::ViewSystem::Of(*ann.app)->InstantiateRoomObject(LobbyPlayer::kTemplate, away);
        return o ? o->GetComponent<LobbyPlayer>() : nullptr;
    });
    ASSERT_NE(bot, nullptr);
    SkinPanelTrigger* trig = ann.app->FindObjectOfType<SkinPanelTrigger>(true);
    ASSERT_NE(trig, nullptr);
    const auto ring = [&] { return trig->outline->color(); };

    // Each avatar is taken away again before the next one is placed, so a later result cannot come
    // from somebody still standing in the corner.
    for (LobbyPlayer* p : {bot, other}) {
        place(p, corner);
        // Nothing is supposed to happen here, so there is no condition to wait for. The test gives
        // the button 400 ms to appear by mistake.
        StepFor(400);
        EXPECT_FALSE(ann.ui().IsShown("SkinPanelButton")) << (p == bot ? "bot" : "other");
        EXPECT_EQ(ring(), trig->whitecolor);
        place(p, away);
        StepFor(200);
    }
    place(own, corner);
    ASSERT_TRUE(StepUntil([&] { return ann.ui().IsShown("SkinPanelButton"); }, 3000));
    EXPECT_EQ(ring(), trig->yellowcolor);
    ASSERT_TRUE(ann.Press("SkinPanelButton"));
    ASSERT_TRUE(StepUntil([&] { return ann.ui().IsShown("AppearancePanel"); }, 3000));
    place(own, away);
    // Leaving the corner has to withdraw the button and reset the ring even though the appearance
    // panel was opened in between.
    ASSERT_TRUE(StepUntil([&] { return !ann.ui().IsShown("SkinPanelButton"); }, 3000));
    EXPECT_EQ(ring(), trig->whitecolor);
}

}  // namespace

namespace {

using AppearanceOutsideARoom = MenusOnServer;

TEST_F(AppearanceOutsideARoom, OnlyTheOwnColourIsGreyedOutAndAChoiceIsStored) {
    Menu& m = Open("alone");
    // The skin is game data of this App, so it is set inside the App's scope, before the panel
    // that shows it is opened.
    m.In([] { GameData::currentSkin() = 3; });
    ASSERT_TRUE(StepUntil([&] { return m.client().InLobby(); }));
    StepFor(300);
    ASSERT_TRUE(m.Press("AppearanceButton"));
    ASSERT_TRUE(StepUntil([&] { return m.ui().IsShown("AppearancePanel"); }, 3000));
    StepFor(400);
    EXPECT_EQ(Greyed(m), std::set<int>{3});
    ASSERT_TRUE(m.Press("Colour 5"));
    // With no room there is no reply from other players to wait for, and a single step is enough
    // to update the buttons.
    m.app->Step(0.02f);
    EXPECT_EQ(Greyed(m), std::set<int>{5});
    // The fallback of -1 is no valid choice, so a key that was never written fails the check.
    EXPECT_EQ(m.app->prefs().GetInt("currentSkin", -1), 5);
    EXPECT_EQ(m.In([] { return GameData::currentSkin(); }), 5);
    ASSERT_TRUE(m.Press("Avatar Round"));
    m.app->Step(0.02f);
    EXPECT_EQ(m.app->prefs().GetInt("currentAvatar", -1), 2);
    EXPECT_FALSE(m.launcher().selector->avatars_but[2]->interactable);
}

}  // namespace

namespace {

TEST_F(AppearanceOutsideARoom, TheColourSymbolSettingIsStoredAndShownOnTheColourButtons) {
    Menu& m = Open("alone");
    ASSERT_TRUE(StepUntil([&] { return m.client().InLobby(); }));
    StepFor(300);
    ASSERT_TRUE(m.Press("SettingsButton"));
    StepFor(400);
    ASSERT_TRUE(m.In([&] { return m.ui().PressWidget("ColourSymbolsToggle"); }));
    m.app->Step(0.02f);
    // The fallback is the opposite of the expected value, here and in the check after switching
    // off. A missing key therefore cannot pass for a stored setting.
    EXPECT_EQ(m.app->prefs().GetInt(ColorSymbols::kPrefKey, 0), 1);
    for (SkinUI* b : m.launcher().selector->buttons) {
        EXPECT_TRUE(b->symbol->gameObject().activeSelf());
        EXPECT_EQ(b->symbol->text, ColorSymbols::Symbol(b->index));
    }
    ASSERT_TRUE(m.In([&] { return m.ui().PressWidget("ColourSymbolsToggle"); }));
    m.app->Step(0.02f);
    EXPECT_EQ(m.app->prefs().GetInt(ColorSymbols::kPrefKey, 1), 0);
    EXPECT_FALSE(m.launcher().selector->buttons[0]->symbol->gameObject().activeSelf());
}

TEST_F(AppearanceTest, WithTheSymbolsOnNameLabelsAndChatLinesLeadWithTheColoursSymbol) {
    Menu& ann = *menus[0];
    Menu& bo = *menus[1];
    // The setting belongs to each player's own preferences. Only Ann's is switched on, which is
    // why the same avatar is labelled differently in the two menus.
    ann.app->prefs().SetInt(ColorSymbols::kPrefKey, 1);
    const int boColour = ColourOf(ann, bo.client().LocalActor());
    // The expected label is the symbol of the colour Bo wears, a space and the name.
    const std::string mark = ColorSymbols::Symbol(boColour) + " Bo";
    StepFor(200);
    for (LobbyPlayer* p : ann.app->FindObjectsOfType<LobbyPlayer>())
        if (p->Playername == "Bo") {
            EXPECT_EQ(p->label->text, mark);
        }
    for (LobbyPlayer* p : bo.app->FindObjectsOfType<LobbyPlayer>())
        if (p->Playername == "Bo") {
            EXPECT_EQ(p->label->text, "Bo");  // Bo's setting is off
        }
    // Bo types and sends in his App, and the line is then looked for in Ann's, where the symbol is
    // added on display.
    bo.In([&] {
        auto* f = bo.ui().FindWidget("LobbyChatField2")->GetComponent<engine::ui::InputField>();
        f->SetText("hello");
    });
    ASSERT_TRUE(bo.Press("LobbyChatSend2"));
    InLobbyChat* chat = ann.app->FindObjectOfType<InLobbyChat>(true);
    ASSERT_TRUE(StepUntil([&] { return !chat->bubbles().empty(); }));
    // The chat keeps a full and a compact list of bubbles, and the name has to carry the symbol in
    // both.
    EXPECT_EQ(chat->bubbles().front()->NickName->text, mark);
    EXPECT_EQ(chat->compactBubbles().front()->NickName->text, mark);
}

}  // namespace
