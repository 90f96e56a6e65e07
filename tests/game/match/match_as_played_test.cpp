// The offline match as the game builds it, played the way a person plays it:
// meetings one after another, ghosts, the markers, the chats of play, the
// meeting's entrance and the services every match reaches.

#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/scene/screen.h"
#include "engine/ui/ui_system.h"
#include "game/camera/camera_control.h"
#include "game/camera/name_labels.h"
#include "game/player/avatar_changer.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "engine/ui/factory.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/hud_cue.h"
#include "game/actions/input_manager.h"
#include "game/actions/sabotage.h"
#include "game/actions/task_manager.h"
#include "game/camera/off_screen_indicator.h"
#include "game/match/match_flow_support.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/popup_chat.h"
#include "game/match/match_windows.h"
#include "game/services/adaptive_manager.h"
#include "game/services/monetization_manager.h"

namespace {

using matchtest::LocalMatch;

// Short meetings, bots that stand still and call nothing: only the test acts.
void Quiet(LocalMatch& m) {
    // setting() points at the asset's own settings, which the LocalMatch constructor picks, so
    // these times hold for the rest of that match. HoldMeeting counts on both being one second.
    GameData::setting()->DisscussionTime = 1;
    GameData::setting()->VotingTime = 1;
    // Reaches only the characters that exist now, so call Quiet once the match has spawned them.
    for (PlayerController* p : m.characters()) p->AIFollow = false;
}

// A missing object counts as hidden, and so does an active one under an inactive parent.
// EXPECT_FALSE(Shown(x)) therefore also passes on null; assert the pointer first where that
// matters.
bool Shown(engine::GameObject* o) { return o && o->activeInHierarchy(); }

// A whole meeting from the emergency call to the end of its result window.
void HoldMeeting(LocalMatch& m) {
    // Needs a running match made quiet by Quiet, and takes 13.1 s of game time in all. A failed
    // ASSERT in here leaves only this helper and not the calling test, so callers check again the
    // state they depend on.
    PlayerController::manager()->EmergencyMeeting();
    m.Seconds(0.2f);
    ASSERT_TRUE(VotingPanel::InMeeting());
    // The two steps of 1.2 s cover the one-second discussion and voting times with 0.2 s to spare
    // each. Longer settings need longer steps here.
    m.Seconds(3.0f + 1.2f + 1.2f);  // intro, discussion, voting
    m.Seconds(2.0f + 1.0f + 4.5f);  // reveal, result, window
    ASSERT_FALSE(VotingPanel::InMeeting());
}

// Runs a full meeting first, so the kill happens in a match that has already returned from one.
// The state, the input and the HUD are then checked on the human's own character.
TEST(MatchAsPlayed, AKillAfterAMeetingMakesAGhostThatMovesWithItsHud) {
    LocalMatch m(NetworkMode::Offline, 4, 1, 5);
    m.Seconds(5.0f);
    ASSERT_TRUE(GameManager::GameStart());
    Quiet(m);
    HoldMeeting(m);
    PlayerController* me = PlayerController::manager();
    // The kill below needs a living human, and the meeting may have ejected somebody. If a change
    // in the use of random numbers makes seed 5 eject the human, the test stops here; pick another
    // seed then.
    ASSERT_TRUE(me->ImAlive()) << "seed 5 ejects someone else";
    ASSERT_TRUE(me->CanInput());

    // The kill goes out as a message on the victim's own pv, with no killer taking part. The ghost
    // state is read only after 3.6 s, not right after the call.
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
    // Keeps the last character that is not the human. With three players the other bot stays
    // alive.
    for (PlayerController* p : m.characters())
        if (p != me) bot = p;
    bot->pv->RPC(Msg::YouKilled, MessageTarget::All);
    m.Seconds(1.0f);
    // The second round shows that the first report left nothing behind that changes the next one.
    // Each round waits 3.5 s, which is longer than the 3.3 s after which the emergency call below
    // has its panel up, so a meeting opened by mistake would be seen.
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
    // The arrows for the crew need a human who is not an imposter, and the seed settles that. The
    // assert on the role below catches a seed that no longer does.
    LocalMatch m(NetworkMode::Offline, 4, 1, 2);
    m.Seconds(5.0f);
    PlayerController* me = PlayerController::manager();
    ASSERT_FALSE(me->imImposter()) << "seed 2 deals the human the crew";
    InputManager* hud = InputManager::manager();
    ASSERT_NE(hud->ScreenIndicator, nullptr);
    // The HUD and the task manager must hold the same indicator object; otherwise the arrows
    // checked here would not be the ones the task manager drives.
    EXPECT_EQ(TaskManager::instance()->indicator, hud->ScreenIndicator);
    m.Seconds(0.1f);
    OffScreenIndicator& osi = *hud->ScreenIndicator;
    ASSERT_TRUE(osi.indicator1.IsActive);
    ASSERT_NE(osi.indicator1.main, nullptr);
    EXPECT_TRUE(Shown(&osi.indicator1.main->gameObject()));
    // The third arrow has to be hidden before the sabotage, or seeing it afterwards would prove
    // nothing.
    EXPECT_FALSE(Shown(&osi.indicator3.main->gameObject()));

    HudCue* cue = hud->Gameplay->GetComponent<HudCue>();
    ASSERT_NE(cue, nullptr);
    Sabotage::main()->LightSabotage();
    m.Seconds(0.2f);
    EXPECT_TRUE(osi.indicator3.IsActive);
    EXPECT_TRUE(Shown(&osi.indicator3.main->gameObject())) << "the way to the lights repair";
    EXPECT_TRUE(Shown(&cue->card->gameObject()));
    EXPECT_EQ(cue->shown(), "LIGHTS OUT - fix the lights");
    // Together with the step above this is 2.7 s after the sabotage, with nothing done to dismiss
    // the cue.
    m.Seconds(2.5f);
    EXPECT_FALSE(Shown(&cue->card->gameObject())) << "the cue goes by itself";

    // The same card is used again for another text, so the test also shows that a cue which has
    // gone can come back.
    TaskManager::instance()->TaskEndfun(true);
    m.Seconds(0.1f);
    EXPECT_TRUE(Shown(&cue->card->gameObject()));
    EXPECT_EQ(cue->shown(), "TASK DONE");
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

    // The card is reached as the parent of its input field, so the field must stay a direct child
    // of the card, beside the Send button.
    engine::GameObject& card = *vp->field2->gameObject().parent();
    EXPECT_FALSE(card.activeSelf());
    // Buttons are pressed by invoking onClick directly, so this test needs no mouse input and does
    // not depend on where the buttons lie.
    hud->popupchatpanel->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(Shown(&card));
    vp->field2->SetText("meet at the pumps");
    // Starting from no bubbles makes the single one counted below the line sent here.
    ASSERT_TRUE(vp->chat->bubbles().empty());
    card.Find("Send")->GetComponent<engine::ui::Button>()->onClick.Invoke();
    m.Seconds(0.1f);
    // Must be an ASSERT, because the next line reads the first bubble.
    ASSERT_EQ(vp->chat->bubbles().size(), 1u);
    EXPECT_EQ(vp->chat->bubbles()[0]->Msg->text, "meet at the pumps");
    EXPECT_EQ(vp->chat->compactBubbles().size(), 1u) << "the card shows the line";
    EXPECT_TRUE(vp->field2->text().empty());

    // Changes the role in the middle of the match instead of starting another one with a different
    // seed. The short step after it gives the HUD frames in which to show the imposters' button.
    me->SetimImposter(true);
    m.Seconds(0.1f);
    EXPECT_TRUE(Shown(hud->imposterchat));
    hud->imposterchat->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_FALSE(Shown(&card)) << "one card at a time";
    vp->impfield2->SetText("left vent");
    vp->impfield2->gameObject().parent()->Find("Send")->GetComponent<engine::ui::Button>()->onClick.Invoke();
    m.Seconds(0.1f);
    // The line is looked for in chatimp, the imposters' own chat, and not in the chat used above.
    EXPECT_EQ(vp->chatimp->compactBubbles().size(), 1u);
}

// Reads one meeting entrance at three moments after the call: at 0.5 s the banner is up and the
// HUD hidden, at 3.1 s the panel is active but still growing, and at 3.6 s it has full size and
// the banner is gone. A change to the entrance times must keep these moments inside their phases.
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
    // The entrance is seen through the panel's scale, since the panel is already active while it
    // moves in.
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
    // Each question is counted and answered with no, so the match is never told that an ad is
    // ready.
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
    // The constructor has already loaded the scene, yet both questions come during the frames
    // stepped here, so a service set after loading still hears them.
    m.Seconds(1.0f);
    EXPECT_EQ(ads.asked, 2) << "the role window and the start handler each ask";
    m.app.LoadSceneNow(SceneIndex::Match);
    m.Seconds(0.1f);
    EXPECT_EQ(MonetizationManager::Instance(), first) << "it outlives the scene";
    // The second load builds the match scene again, and still there must be just one manager, the
    // one from the first load.
    EXPECT_EQ(m.app.FindObjectsOfType<MonetizationManager>().size(), 1u);
    // The ads object is declared after the match and so is destroyed before it. Without this line
    // the manager would keep a pointer to a dead object while the App shuts down. Only EXPECTs
    // stand between the two SetAdService calls, so a failed check does not skip it.
    first->SetAdService(nullptr);
}

TEST(MatchAsPlayed, TheMatchOpensInFreeLookBehindTheCharacterAndADragTurnsIt) {
    LocalMatch m(NetworkMode::Offline, 4, 1, 2);
    // LocalMatch itself adds no input, and the drag below needs it.
    engine::ui::AddInputAndUi(m.app);
    m.Seconds(5.5f);
    CameraControl* cc = InputManager::manager()->cam;
    ASSERT_EQ(cc->Cam_mode(), CamMode::FreeLook);
    const glm::vec3 head = cc->Target->position();
    const glm::vec3 eye = cc->cam->position();
    EXPECT_GE(cc->currentMaxDistance(), 5.0f) << "the camera stands back from the head";
    // distance() is what the camera reports, while the distance from head to eye is measured in
    // the world. Comparing the two shows that nothing has pulled the camera in.
    EXPECT_NEAR(glm::distance(head, eye), cc->distance(), 0.3f) << "unless a wall pulls it in";
    EXPECT_GT(glm::distance(head, eye), 3.0f)
        << "the spawn's wall is behind the character: the view opens to the side with room";
    EXPECT_GT(eye.y, head.y) << "and looks down on it";

    // A mouse drag across the middle of the screen, where no button lies.
    engine::Input& in = engine::Input::Of(m.app);
    const engine::Screen& screen = engine::Screen::Of(m.app);
    const glm::vec2 mid(screen.width() * 0.5f, screen.height() * 0.55f);
    const float yaw = cc->x;
    // The press is held for 0.05 s, about three frames, before the first move, so the button is
    // already down when the drag begins.
    in.InjectMouseButton(0, true, mid);
    m.Seconds(0.05f);
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 20 pixels, one per frame, make a drag of 200 pixels spread over frames and
        // not a single jump.
        in.InjectMouseMove(mid + glm::vec2(20.0f * i, 0));
        m.Seconds(1.0f / 60);
    }
    // Released exactly where the last move ended, so the release adds no movement of its own.
    in.InjectMouseButton(0, false, mid + glm::vec2(200, 0));
    m.Seconds(0.05f);
    // The size of the turn is compared without its sign, so either direction passes.
    EXPECT_GT(std::abs(cc->x - yaw), 5.0f) << "the drag turned the camera";
}

// Thirty in the role window: every name below its own figure and above the next row's heads,
// and the top row under the title, in both orientations.
TEST(MatchAsPlayed, ThirtyFiguresAndNamesNeverCoverEachOther) {
    LocalMatch m(NetworkMode::Offline, 30, 3, 3);
    m.Seconds(1.0f);
    GameManager& gm = m.gm();
    ASSERT_EQ(gm.VisualPlayers, &gm._30Players);
    ASSERT_EQ(m.shownFigures().size(), 30u) << "seed 3 deals the human the crew: all show";
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // The figures are measured only after a short step, so that the new orientation has had
        // frames to take effect.
        AdaptiveManager::main()->SetLandscapeMode(landscape);
        m.Seconds(0.1f);
        auto* cam = dynamic_cast<engine::Camera*>(gm.stageCamera);
        ASSERT_NE(cam, nullptr);
        const float h = landscape ? 720.0f : 1280.0f;  // the picture, in canvas units
        // Viewport coordinates are fractions of the picture with y growing upwards, so a lower row
        // has smaller values.
        auto feet = [&](PreviewFigure* f) { return cam->WorldToViewportPoint(f->transform().position()).y; };
        auto head = [&](PreviewFigure* f) {
            // The head is taken 1.6 above the feet in the figure's own space, so the scale of the
            // figure counts too.
            return cam->WorldToViewportPoint(f->transform().TransformPoint({0, 1.6f, 0})).y;
        };
        for (int i = 0; i < 30; ++i) {
            PreviewFigure* f = gm._30Players[static_cast<size_t>(i)];
            if (i < 10) {
                EXPECT_LT(head(f), 0.8f) << "top row under the title, figure " << i;
            }
            // Figures stand in rows of ten, so figure i + 10 is right below figure i, and the last
            // row has nobody below it.
            if (i >= 20) continue;
            PreviewFigure* below = gm._30Players[static_cast<size_t>(i + 10)];
            // Canvas units are divided by the picture's height to become viewport fractions. With
            // a labelDrop of 20 in landscape, the name ends (14 + 20 + 28) / 720 = 0.086 below the
            // feet.
            const float nameBottom = feet(f) - (14 + f->labelDrop + 28) / h;
            EXPECT_GT(nameBottom, head(below)) << "name of figure " << i << " clear of the row below";
        }
        // Neighbours' names: far enough apart, or at different heights.
        for (int i = 0; i + 1 < 30; ++i) {
            // The last figure of a row has no neighbour to its right: figure 10 starts the next
            // row, so the pair 9 and 10 is skipped.
            if (i % 10 == 9) continue;
            PreviewFigure* a = gm._30Players[static_cast<size_t>(i)];
            PreviewFigure* b = gm._30Players[static_cast<size_t>(i + 1)];
            const float w = landscape ? 1280.0f : 720.0f;
            // A viewport difference times the width gives canvas units: 0.0625 in landscape is 80,
            // which is too close unless the two names hang at least 20 apart in height, while 0.08
            // is 102.4 and passes alone.
            const float apart = (cam->WorldToViewportPoint(b->transform().position()).x -
                                 cam->WorldToViewportPoint(a->transform().position()).x) * w;
            EXPECT_TRUE(std::abs(apart) > 90 || std::abs(a->labelDrop - b->labelDrop) >= 20)
                << "figures " << i << " and " << i + 1 << " are " << apart << " apart";
        }
    }
}

TEST(MatchAsPlayed, NamesMarkThePlayerAndAGhostIsSeeThroughAndNamelessToTheLiving) {
    LocalMatch m(NetworkMode::Offline, 4, 1, 2);
    m.Seconds(5.0f);
    Quiet(m);
    PlayerController* me = PlayerController::manager();
    NameLabels* names = m.app.FindObjectOfType<NameLabels>();
    ASSERT_NE(names, nullptr);
    // Labels are found by the id of the character's object, not by the name they show.
    engine::ui::Text* own = names->LabelOf(me->gameObject().id());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->text, me->_name);
    EXPECT_EQ(own->color, engine::ui::style::kAccent) << "the player's own name stands out";
    ASSERT_NE(names->ring(), nullptr);
    EXPECT_TRUE(names->ring()->gameObject().activeSelf()) << "a ring marks the player's feet";

    PlayerController* bot = nullptr;
    for (PlayerController* p : m.characters())
        if (p != me) bot = p;
    bot->pv->RPC(Msg::YouKilled, MessageTarget::All);
    m.Seconds(3.6f);
    ASSERT_EQ(bot->m_state, State::Ghost);
    engine::CharacterModel* look = bot->myavatar->current();
    ASSERT_NE(look, nullptr);
    EXPECT_LT(look->colored.front()->color().a, 0.6f) << "the ghost is see-through";
    EXPECT_FALSE(look->shadow->activeSelf()) << "and casts no blob";
    // The ghost's label still exists and is only switched off. The human is alive here, which is
    // the case this rule is about.
    EXPECT_FALSE(names->LabelOf(bot->gameObject().id())->gameObject().activeSelf())
        << "the living do not read a ghost's name";
}

// A run seeds its match from a fresh seed; runs then deal the human either role.
TEST(MatchAsPlayed, FreshSeedsDealTheHumanBothRolesAcrossRuns) {
    EXPECT_NE(engine::Random::FreshSeed(), engine::Random::FreshSeed());
    bool imposter = false, crew = false;
    // Stops as soon as both roles have been seen. With one imposter dealt evenly among four, 24
    // runs all miss the human with a chance of 0.75 to the 24th, about 0.001, so a failure by bad
    // luck is rare but possible.
    for (int run = 0; run < 24 && !(imposter && crew); ++run) {
        // Built inside the loop, so each App is gone before the next one sets the shared game
        // state.
        LocalMatch m(NetworkMode::Offline, 4, 1, engine::Random::FreshSeed());
        m.Seconds(0.1f);
        ASSERT_NE(PlayerController::manager(), nullptr);
        if (PlayerController::manager()->imImposter()) {
            imposter = true;
        } else {
            crew = true;
        }
    }
    EXPECT_TRUE(imposter && crew);
}

}  // namespace
