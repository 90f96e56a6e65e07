// The lobby chat and the notices on three menus (as the game builds them) in
// one room of a real server: a line reaches every human exactly once,
// filtered and coloured; a forged sender name is not believed; a kicked
// player who then leaves is announced once.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/lobby/lobby_chat/in_lobby_chat.h"
#include "game/lobby/lobby_chat/network_notification.h"
#include "game/meeting/chat_ui.h"
#include "net/view/network_view.h"
#include "tests/game/lobby/room_of_three.h"

namespace {

class LobbyChatTest : public RoomOfThree {
protected:
    static InLobbyChat& Chat(Menu& m) { return *m.app->FindObjectOfType<InLobbyChat>(true); }
    static NetworkNotification& Notices(Menu& m) {
        return *m.app->FindObjectOfType<NetworkNotification>(true);
    }
    static void Type(Menu& m, const std::string& field, const std::string& text) {
        m.In([&] {
            auto* f = m.ui().FindWidget(field)->GetComponent<engine::ui::InputField>();
            f->SetText(text);
        });
    }
};

TEST_F(LobbyChatTest, ALineReachesEveryHumanOnceFilteredAndColoured) {
    Menu& ann = *menus[0];
    Menu& bo = *menus[1];
    // Bo types in the quick line over the hall (26 characters: a two-line compact bubble).
    Type(bo, "LobbyChatField2", "what the fuck is this room");
    ASSERT_TRUE(bo.Press("LobbyChatSend2"));
    ASSERT_TRUE(StepUntil([&] {
        for (auto& m : menus)
            if (Chat(*m).bubbles().empty()) return false;
        return true;
    }));
    StepFor(500);
    const int boColour = ColourOf(bo, bo.client().LocalActor());
    ASSERT_GE(boColour, 0);
    for (auto& m : menus) {
        InLobbyChat& chat = Chat(*m);
        ASSERT_EQ(chat.bubbles().size(), 1u) << m->app->name();
        MsgUI* line = chat.bubbles().front();
        EXPECT_EQ(line->Msg->text, "what the **** is this room") << m->app->name();
        EXPECT_EQ(line->NickName->text, "Bo");
        // The sender's own line has the own look; everyone sees Bo's colour.
        EXPECT_EQ(line->gameObject().name(), m.get() == &bo ? "Own" : "Other");
        EXPECT_EQ(line->img->color, GameData::Asset(*m->app).skincolors[boColour].rgba);
        ASSERT_EQ(chat.compactBubbles().size(), 1u);
        EXPECT_FLOAT_EQ(
            chat.compactBubbles().front()->gameObject().GetComponent<engine::ui::RectTransform>()
                ->sizeDelta.y,
            90.0f);
        // The panel is closed everywhere: the badge shows.
        EXPECT_TRUE(chat.newmsg->activeSelf());
        EXPECT_EQ(m->In([&] {
            return m->ui().FindWidget("LobbyChatField2")->GetComponent<engine::ui::InputField>()
                ->text();
        }), "");
    }

    // Opening the panel clears the badge; an empty box sends nothing.
    ASSERT_TRUE(ann.Press("LobbyChatButton"));
    ann.app->Step(0.02f);
    EXPECT_FALSE(Chat(ann).newmsg->activeSelf());
    ASSERT_TRUE(ann.Press("LobbyChatSend"));
    StepFor(400);
    for (auto& m : menus) EXPECT_EQ(Chat(*m).bubbles().size(), 1u);

    // A line whose call names someone else is shown under its true sender's name.
    menus[2]->In([&] {
        for (LobbyPlayer* p : menus[2]->app->FindObjectsOfType<LobbyPlayer>())
            p->pv->Rpc("SendMsg", net::RpcTarget::All, {net::Value("Ann"), net::Value("hi")});
    });
    ASSERT_TRUE(StepUntil([&] {
        for (auto& m : menus)
            if (Chat(*m).bubbles().size() != 2) return false;
        return true;
    }));
    for (auto& m : menus) EXPECT_EQ(Chat(*m).bubbles().back()->NickName->text, "Cy");
}

// Notices live 5.3 s of game time, which the steps below cover in a fraction of a second: every
// check waits for its moment and looks at once.
TEST_F(LobbyChatTest, AKickedPlayerWhoLeavesIsAnnouncedOnce) {
    Menu& ann = *menus[0];
    Menu& cy = *menus[2];
    auto texts = [](Menu& m) {
        std::vector<std::string> out;
        for (engine::GameObject* o : Notices(m).rect->children())
            if (auto* t = o->GetComponentInChildren<engine::ui::Text>()) out.push_back(t->text);
        return out;
    };
    ASSERT_TRUE(ann.Press("BanButton"));
    ann.app->Step(0.02f);
    ASSERT_TRUE(ann.Press("Kick Bo"));
    // Once Bo's avatar has gone (the kick, then the leave), each client shows the kick only.
    ASSERT_TRUE(StepUntil([&] {
        return ann.app->FindObjectsOfType<LobbyPlayer>().size() == 2 &&
               cy.app->FindObjectsOfType<LobbyPlayer>().size() == 2;
    }));
    EXPECT_FALSE(menus[1]->client().InRoom());
    for (Menu* m : {&ann, &cy})
        EXPECT_EQ(texts(*m), std::vector<std::string>{"Bo were Kicked from r"}) << m->app->name();

    // Cy leaves: a notice about someone else.
    ASSERT_TRUE(cy.Press("Leave Room"));
    ASSERT_TRUE(StepUntil([&] {
        const auto t = texts(ann);
        return !t.empty() && t.back() == "Cy left the Game";
    }));
    // The notices fade out and go.
    ASSERT_TRUE(StepUntil([&] { return Notices(ann).rect->children().empty(); }));
}

}  // namespace
