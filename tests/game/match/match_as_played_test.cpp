// The offline match as the game builds it, played the way a person plays it:
// meetings one after another, ghosts, the markers, the chats of play, the
// meeting's entrance and the services every match reaches.

#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/core/random.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/actions/sabotage.h"
#include "game/actions/task_manager.h"
#include "game/camera/off_screen_indicator.h"
#include "game/match/match_flow_support.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/popup_chat.h"
#include "game/services/monetization_manager.h"

namespace {

using matchtest::LocalMatch;

// Short meetings, bots that stand still and call nothing: only the test acts.
void Quiet(LocalMatch& m) {
    GameData::setting()->DisscussionTime = 1;
    GameData::setting()->VotingTime = 1;
    for (PlayerController* p : m.characters()) p->AIFollow = false;
}

bool Shown(engine::GameObject* o) { return o && o->activeInHierarchy(); }

// A whole meeting from the emergency call to the end of its result window.
void HoldMeeting(LocalMatch& m) {
    PlayerController::manager()->EmergencyMeeting();
    m.Seconds(0.2f);
    ASSERT_TRUE(VotingPanel::InMeeting());
    m.Seconds(3.0f + 1.2f + 1.2f);  // intro, discussion, voting
    m.Seconds(2.0f + 1.0f + 4.5f);  // reveal, result, window
    ASSERT_FALSE(VotingPanel::InMeeting());
}

TEST(MatchAsPlayed, AKillAfterAMeetingMakesAGhostThatMovesWithItsHud) {
    LocalMatch m(NetworkMode::Offline, 4, 1, 5);
    m.Seconds(5.0f);
    ASSERT_TRUE(GameManager::GameStart());
    Quiet(m);
    HoldMeeting(m);
    PlayerController* me = PlayerController::manager();
    ASSERT_TRUE(me->ImAlive()) << "seed 5 ejects someone else";
    ASSERT_TRUE(me->CanInput());

    me->pv->RPC(Msg::YouKilled, MessageTarget::All);
    m.Seconds(3.6f);
    EXPECT_EQ(me->m_state, State::Ghost);
    EXPECT_TRUE(me->CanInput()) << "a ghost floats on once no meeting runs";
    EXPECT_TRUE(Shown(InputManager::manager()->UI)) << "and sees its HUD";
}

TEST(MatchAsPlayed, FreePlayReportsLeaveLaterCallsOpeningMeetings) {
    LocalMatch m(NetworkMode::FreePlay, 3, 0);
    m.Seconds(5.0f);
    ASSERT_TRUE(GameManager::GameStart());
    Quiet(m);
    PlayerController* me = PlayerController::manager();
    PlayerController* bot = nullptr;
    for (PlayerController* p : m.characters())
        if (p != me) bot = p;
    bot->pv->RPC(Msg::YouKilled, MessageTarget::All);
    m.Seconds(1.0f);
    for (int report = 0; report < 2; ++report) {
        me->ReportBody();
        m.Seconds(3.5f);
        EXPECT_FALSE(VotingPanel::InMeeting()) << "report " << report << " returns to play";
        EXPECT_FALSE(Shown(VotingPanel::main()->votingpanel));
    }
    me->EmergencyMeeting();
    m.Seconds(3.3f);
    EXPECT_TRUE(Shown(VotingPanel::main()->votingpanel)) << "the emergency call still meets";
}

TEST(MatchAsPlayed, TheCrewGetsTaskArrowsAndTheLightsRepairArrow) {
    LocalMatch m(NetworkMode::Offline, 4, 1, 2);
    m.Seconds(5.0f);
    PlayerController* me = PlayerController::manager();
    ASSERT_FALSE(me->imImposter()) << "seed 2 deals the human the crew";
    InputManager* hud = InputManager::manager();
    ASSERT_NE(hud->ScreenIndicator, nullptr);
    EXPECT_EQ(TaskManager::instance()->indicator, hud->ScreenIndicator);
    m.Seconds(0.1f);
    OffScreenIndicator& osi = *hud->ScreenIndicator;
    ASSERT_TRUE(osi.indicator1.IsActive);
    ASSERT_NE(osi.indicator1.main, nullptr);
    EXPECT_TRUE(Shown(&osi.indicator1.main->gameObject()));
    EXPECT_FALSE(Shown(&osi.indicator3.main->gameObject()));

    Sabotage::main()->LightSabotage();
    m.Seconds(0.2f);
    EXPECT_TRUE(osi.indicator3.IsActive);
    EXPECT_TRUE(Shown(&osi.indicator3.main->gameObject())) << "the way to the lights repair";
}

TEST(MatchAsPlayed, ThePopupChatSendsFromItsOwnFieldAndTheTeamChatIsTheImpostersOnly) {
    LocalMatch m(NetworkMode::Offline, 4, 1, 2);
    m.Seconds(5.0f);
    InputManager* hud = InputManager::manager();
    VotingPanel* vp = VotingPanel::main();
    PlayerController* me = PlayerController::manager();
    ASSERT_FALSE(me->imImposter());
    ASSERT_NE(vp->field2, nullptr);
    ASSERT_NE(vp->impfield2, nullptr);
    EXPECT_TRUE(Shown(hud->popupchatpanel));
    EXPECT_FALSE(Shown(hud->imposterchat)) << "crew has no imposter channel";

    engine::GameObject& card = *vp->field2->gameObject().parent();
    EXPECT_FALSE(card.activeSelf());
    hud->popupchatpanel->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(Shown(&card));
    vp->field2->SetText("meet at the pumps");
    ASSERT_TRUE(vp->chat->bubbles().empty());
    card.Find("Send")->GetComponent<engine::ui::Button>()->onClick.Invoke();
    m.Seconds(0.1f);
    ASSERT_EQ(vp->chat->bubbles().size(), 1u);
    EXPECT_EQ(vp->chat->bubbles()[0]->Msg->text, "meet at the pumps");
    EXPECT_EQ(vp->chat->compactBubbles().size(), 1u) << "the card shows the line";
    EXPECT_TRUE(vp->field2->text().empty());

    me->SetimImposter(true);
    m.Seconds(0.1f);
    EXPECT_TRUE(Shown(hud->imposterchat));
    hud->imposterchat->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_FALSE(Shown(&card)) << "one card at a time";
    vp->impfield2->SetText("left vent");
    vp->impfield2->gameObject().parent()->Find("Send")->GetComponent<engine::ui::Button>()->onClick.Invoke();
    m.Seconds(0.1f);
    EXPECT_EQ(vp->chatimp->compactBubbles().size(), 1u);
}

TEST(MatchAsPlayed, AnEmergencyShowsItsBannerThenTheMeetingPanelMovesIn) {
    LocalMatch m(NetworkMode::Offline, 4, 1, 2);
    m.Seconds(5.0f);
    Quiet(m);
    InputManager* hud = InputManager::manager();
    ASSERT_EQ(hud->_panel, VotingPanel::main());
    ASSERT_EQ(hud->votingPanel, VotingPanel::main()->votingpanel);
    PlayerController::manager()->EmergencyMeeting();
    m.Seconds(0.5f);
    EXPECT_TRUE(Shown(hud->emergency)) << "the banner shows while every input is off";
    EXPECT_FALSE(Shown(hud->UI));
    m.Seconds(2.6f);
    auto* rt = hud->votingPanel->GetComponent<engine::ui::RectTransform>();
    EXPECT_TRUE(Shown(hud->votingPanel));
    EXPECT_LT(rt->scale.x, 0.99f) << "the panel is on its way in";
    m.Seconds(0.5f);
    EXPECT_NEAR(rt->scale.x, 1.0f, 1e-3f);
    EXPECT_FALSE(Shown(hud->emergency));
}

// Counts what the match asks of the ad service.
struct CountingAds : AdService {
    int asked = 0;
    bool IsInterstitialReady(std::string_view) override {
        ++asked;
        return false;
    }
    void ShowInterstitial(std::string_view) override {}
};

TEST(MatchAsPlayed, OneMonetizationManagerServesEveryMatchOfTheRun) {
    LocalMatch m(NetworkMode::Offline, 4, 1, 2);
    MonetizationManager* first = MonetizationManager::Instance();
    ASSERT_NE(first, nullptr);
    CountingAds ads;
    first->SetAdService(&ads);
    m.Seconds(1.0f);
    EXPECT_EQ(ads.asked, 2) << "the role window and the start handler each ask";
    m.app.LoadSceneNow(SceneIndex::Match);
    m.Seconds(0.1f);
    EXPECT_EQ(MonetizationManager::Instance(), first) << "it outlives the scene";
    EXPECT_EQ(m.app.FindObjectsOfType<MonetizationManager>().size(), 1u);
    first->SetAdService(nullptr);
}

// A run seeds its match from a fresh seed; runs then deal the human either role.
TEST(MatchAsPlayed, FreshSeedsDealTheHumanBothRolesAcrossRuns) {
    EXPECT_NE(engine::Random::FreshSeed(), engine::Random::FreshSeed());
    bool imposter = false, crew = false;
    for (int run = 0; run < 24 && !(imposter && crew); ++run) {
        LocalMatch m(NetworkMode::Offline, 4, 1, engine::Random::FreshSeed());
        m.Seconds(0.1f);
        ASSERT_NE(PlayerController::manager(), nullptr);
        (PlayerController::manager()->imImposter() ? imposter : crew) = true;
    }
    EXPECT_TRUE(imposter && crew);
}

}  // namespace
