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
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/meeting/chat_ui.h"
#include "net/view/network_view.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

class LobbyChatTest : public MenusOnServer {
protected:
    // Three menus named Ann, Bo and Cy in room "r", each with three avatars in place.
    void SetUp() override {
        MenusOnServer::SetUp();
        for (const char* n : {"Ann", "Bo", "Cy"}) {
            Menu& m = Open(n);
            m.app->prefs().SetString("PlayerName", n);
        }
        ASSERT_TRUE(StepUntil([&] { return AllInLobby(); }));
        net::RoomOptions o;
        o.maxPlayers = 10;
        menus[0]->client().CreateRoom("r", o);
        ASSERT_TRUE(StepUntil([&] { return menus[0]->client().InRoom(); }));
        for (size_t i = 1; i < menus.size(); ++i) {
            menus[i]->client().JoinRoom("r");
            ASSERT_TRUE(StepUntil([&] { return menus[i]->client().InRoom(); }));
        }
        ASSERT_TRUE(StepUntil([&] {
            for (auto& m : menus)
                if (m->app->FindObjectsOfType<LobbyPlayer>().size() != 3) return false;
            return true;
        }));
        StepFor(300);
    }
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
    const int boColour = bo.In([&] {
        int v = -1;
        PropertyUtils::TryGetProperty(
            bo.client().CurrentRoom()->players.at(bo.client().LocalActor()).customProperties,
            PropertyKeys::color, v);
        return v;
    });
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

TEST_F(LobbyChatTest, AKickedPlayerWhoLeavesIsAnnouncedOnce) {
    Menu& ann = *menus[0];
    Menu& cy = *menus[2];
    ASSERT_TRUE(ann.Press("BanButton"));
    ann.app->Step(0.02f);
    ASSERT_TRUE(ann.Press("Kick Bo"));
    ASSERT_TRUE(StepUntil([&] { return !menus[1]->client().InRoom(); }));
    ASSERT_TRUE(StepUntil(
        [&] { return cy.app->FindObjectsOfType<LobbyPlayer>().size() == 2; }));
    StepFor(300);
    for (Menu* m : {&ann, &cy}) {
        NetworkNotification& n = Notices(*m);
        ASSERT_EQ(n.rect->children().size(), 1u) << m->app->name();
        auto* t = n.rect->children().front()->GetComponentInChildren<engine::ui::Text>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, "Bo were Kicked from r");
    }
    // Cy leaves: a notice about someone else.
    cy.client().LeaveRoom();
    ASSERT_TRUE(StepUntil([&] { return Notices(ann).rect->children().size() == 2; }));
    auto* t = Notices(ann).rect->children().back()->GetComponentInChildren<engine::ui::Text>();
    EXPECT_EQ(t->text, "Cy left the Game");
    // The notices fade out and go.
    StepFor(6500);
    EXPECT_TRUE(Notices(ann).rect->children().empty());
}

}  // namespace
