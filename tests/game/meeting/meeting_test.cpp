/*
 * Runs whole meetings in local matches and checks the voting panel's state and the messages that
 * follow. Meeting sets short phases, starts the game and attaches recorders; tests then send
 * messages through the panel's pv, advance game time with Seconds and read rows, counts and
 * recorders. The waits build on each other: about three seconds until the panel shows, one of
 * discussion, up to six of voting, then about three to the outcome. Tests that need control over
 * the votes replace the requestBotVotes hook before the voting starts.
 */
#include <gtest/gtest.h>

#include "../match/match_flow_support.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/player_ui.h"
#include "game/services/monetization_manager.h"
#include "meeting_support.h"

using matchtest::LocalMatch;
using meetingtest::Heard;
using meetingtest::HeardOn;

namespace {

// An offline match with short phases, played until the role window has closed.
struct Meeting : LocalMatch {
    explicit Meeting(int players = 4, int imposters = 1, std::uint64_t seed = 3)
        : LocalMatch(NetworkMode::Offline, players, imposters, seed) {
        // The waits in the tests are tuned to these two values: 1.1 seconds steps over the
        // discussion and 6.1 over the voting. Change them together.
        GameData::setting()->DisscussionTime = 1;
        GameData::setting()->VotingTime = 6;
        Seconds(5.5f);
        EXPECT_TRUE(GameManager::GameStart());
        Heard& h = HeardOn(vp().gameObject());
        for (const char* n :
             {"imposterejectedLocal", "inocentejectedLocal", "NoEjectedLocal", "ClosePanelLocal"})
            h.Listen(n);
        // The characters get their recorders now, because one that HeardOn added later would start
        // empty and miss what had already arrived.
        for (PlayerController* p : characters()) {
            Heard& c = HeardOn(p->gameObject());
            c.Listen("HideDeadBodyLocal");
            c.Listen("YouKilledAuthorityLocal");
        }
    }
    VotingPanel& vp() { return *VotingPanel::main(); }
    // Dereferences without a check and relies on the constructor having put a recorder on the
    // panel.
    Heard& heard() { return *vp().gameObject().GetComponent<Heard>(); }
    PlayerController& me() { return *PlayerController::manager(); }
    // Filters on the AI flag as it is at the time of the call, in row order. A test that clears
    // the flag on a row must take this list first.
    std::vector<PlayerUI*> bots() {
        std::vector<PlayerUI*> out;
        for (PlayerUI* r : vp().playerUIs)
            if (r->AI) out.push_back(r);
        return out;
    }
    /// Calls a meeting and runs to the start of the voting.
    void CallAndDiscuss() {
        vp().pv->RPC(Msg::EmergencyMeetingRpc, MessageTarget::All, std::string("Me"));
        EXPECT_TRUE(VotingPanel::InMeeting());
        // Together the two waits take 4.15 seconds, so on return roughly a tenth of a second of
        // the voting has already passed.
        Seconds(3.05f);
        EXPECT_TRUE(vp().votingpanel->activeSelf());
        Seconds(1.1f);
        EXPECT_TRUE(vp().votingStarted);
    }
    // Sends the vote message directly, without the buttons or the bots' own choice, so a test can
    // use any voter and target name, even unknown ones.
    void Vote(const std::string& voter, const std::string& target) {
        vp().pv->RPC(Msg::RpcVote, MessageTarget::All, voter, target);
    }
};

TEST(Meeting, RosterRowsCarryTheParticipantsAndTheReporterMark) {
    Meeting m(4, 1);
    VotingPanel& vp = m.vp();
    ASSERT_EQ(vp.playerUIs.size(), 4u);
    EXPECT_TRUE(vp.content->activeSelf());
    EXPECT_FALSE(vp.content30->activeSelf());
    EXPECT_EQ(vp.content->children().size(), 4u);
    for (PlayerController* p : m.characters()) {
        PlayerUI* r = vp.Row(p->_name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->colorindex, p->currentskin);
        EXPECT_EQ(r->imposter, p->imImposter());
        EXPECT_EQ(r->AI, p->AI);
        EXPECT_EQ(r->colorui->color, m.d->skincolors[static_cast<size_t>(p->currentskin)].rgba);
    }
    VotingPanel::hooks().requestBotVotes = [] {};  // the bots wait for the close
    m.CallAndDiscuss();
    // A second call crossing the first changes nothing.
    vp.pv->RPC(Msg::DeadbodyRpc, MessageTarget::All, m.bots().front()->_name);
    // Long enough for a restarted meeting to bring up its panel again, yet short enough to stay
    // inside the six seconds of voting that are already running.
    m.Seconds(3.1f);
    EXPECT_EQ(VotingPanel::reportername(), "Me");
    EXPECT_TRUE(vp.votingStarted);
    EXPECT_TRUE(vp.Row("Me")->reporter());
    EXPECT_TRUE(vp.Row("Me")->reportui->activeSelf());
    // "ActivatePanel" has made the living rows and the skip button pressable.
    for (PlayerUI* r : vp.playerUIs) EXPECT_TRUE(r->but->interactable);
    EXPECT_TRUE(vp.skipvote->interactable);
    // With a start position of 0, rfind can match only at the very beginning, so this checks the
    // prefix and leaves the remaining time open.
    EXPECT_EQ(vp.TimeCount->text.rfind("Voting Ends in: ", 0), 0u);
}

TEST(Meeting, MoreThanTenUseTheSecondTemplateAndContainer) {
    Meeting m(12, 2);
    EXPECT_EQ(m.vp().playerUIs.size(), 12u);
    EXPECT_FALSE(m.vp().content->activeSelf());
    EXPECT_TRUE(m.vp().content30->activeSelf());
    EXPECT_EQ(m.vp().content30->children().size(), 12u);
}

// The master's tally, from the counts as they stand when the result runs.
struct TallyCase {
    const char* label;
    // Votes received by each row, in the order of playerUIs. It needs one entry per player, four
    // for the match the test builds.
    std::vector<int> against;
    int skips;
    int ejectedRow;  // -1: no one
};

class Tally : public ::testing::TestWithParam<TallyCase> {};

// Writes the counts straight into the panel and calls FinalResult, so no meeting or voter is
// needed. For {1, 0, 3, 0} with 2 skips, row 2 leads alone with 3, which is more than 2, and is
// ejected. For {0, 2, 1, 0} with 2 skips the top only equals the skips, so no one is.
TEST_P(Tally, EjectsOnlyAClearTopAboveTheSkips) {
    const TallyCase& c = GetParam();
    Meeting m(4, 1);
    VotingPanel& vp = m.vp();
    vp.voteCountAgaist = c.against;
    vp.skipvoteCount = c.skips;
    vp.FinalResult();
    if (c.ejectedRow < 0) {
        EXPECT_EQ(m.heard().Count("NoEjectedLocal"), 1);
        // The message is recorded at once, but the text is read only after this wait.
        m.Seconds(2.5f);
        EXPECT_EQ(m.gm().noejectedtxt->text, "No one ejected(skipped)");
        // Leaves before the row lookup below, which -1 cannot index.
        return;
    }
    const PlayerUI& row = *vp.playerUIs[static_cast<size_t>(c.ejectedRow)];
    const std::string msg = row.imposter ? "imposterejectedLocal" : "inocentejectedLocal";
    // Has to be an ASSERT: got.back() on the next line needs at least one entry.
    ASSERT_EQ(m.heard().Count(msg), 1);
    EXPECT_EQ(m.heard().got.back().second, row._name);
    m.Seconds(2.5f);
    EXPECT_EQ(m.gm().imposterejectedtxt->text,
              row._name + (row.imposter ? " was an imposter" : " was not imposter"));
}

// The label becomes part of the test's name, so each one must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Meeting, Tally,
                         ::testing::Values(TallyCase{"no_votes", {0, 0, 0, 0}, 0, -1},
                                           TallyCase{"tie_at_top_no_skips", {2, 0, 2, 0}, 0, -1},
                                           TallyCase{"skips_equal_top", {0, 2, 1, 0}, 2, -1},
                                           TallyCase{"skips_above_top", {0, 1, 0, 0}, 2, -1},
                                           TallyCase{"clear_top", {1, 0, 3, 0}, 2, 2},
                                           TallyCase{"single_vote_no_skips", {0, 0, 0, 1}, 0, 3}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(Meeting, OwnVoteEveryoneVotedClosesAtOnceAndTheEjectedDiesWithoutABody) {
    Meeting m(4, 1);
    VotingPanel& vp = m.vp();
    // The bots vote for the human as soon as the voting starts.
    VotingPanel::hooks().requestBotVotes = [&] {
        // Three bots vote here, which leaves the human's vote as the only one still open.
        for (PlayerUI* b : m.bots()) vp.AIVoteAgainst(b->_name, "Me");
    };
    m.CallAndDiscuss();
    EXPECT_FALSE(vp.closed());  // the human has not voted yet
    PlayerUI& mine = *vp.Row("Me");
    // Voting takes two presses: the row's button brings up VoteConfirm, and pressing that casts
    // the vote.
    ASSERT_TRUE(mine.but->Press());
    EXPECT_TRUE(mine.VoteConfirm->gameObject().activeSelf());
    ASSERT_TRUE(mine.VoteConfirm->Press());  // a vote for oneself is allowed
    m.Seconds(0.05f);
    EXPECT_TRUE(vp.closed()) << "everyone voted: the voting closes before its time";
    // More than four of the six seconds are left, so the close did not come from the timer running
    // out.
    EXPECT_GT(vp.timer, 4.0f);
    // Three bots and the human make four votes, all of them for "Me", which is why the row also
    // holds four icons.
    EXPECT_EQ(vp.voteCountAgaist[0] + vp.voteCountAgaist[1] + vp.voteCountAgaist[2] +
                  vp.voteCountAgaist[3],
              4);
    // The voter icons under the row are revealed at the close.
    ASSERT_EQ(mine.voterui.size(), 4u);
    for (auto* icon : mine.voterui) EXPECT_TRUE(icon->activeSelf());
    EXPECT_FALSE(mine.but->interactable);
    m.Seconds(3.1f);
    EXPECT_FALSE(VotingPanel::InMeeting());
    EXPECT_EQ(VotingPanel::votingCalled(), 1);
    EXPECT_FALSE(vp.votingpanel->activeSelf());
    // The test does not fix who the imposter is, so the expected message is chosen from the row's
    // own flag.
    const std::string outcome = mine.imposter ? "imposterejectedLocal" : "inocentejectedLocal";
    EXPECT_EQ(m.heard().Count(outcome), 1);
    EXPECT_EQ(HeardOn(m.me().gameObject()).Count("YouKilledAuthorityLocal"), 1);
    // Nobody else dies.
    for (PlayerController* p : m.characters()) {
        if (p == &m.me()) continue;
        EXPECT_EQ(HeardOn(p->gameObject()).Count("YouKilledAuthorityLocal"), 0);
    }
}

TEST(Meeting, ANonVoterSkipsAndTheBotsVoteAtTheCloseAndBodiesGo) {
    Meeting m(5, 1);
    VotingPanel& vp = m.vp();
    VotingPanel::hooks().requestBotVotes = [] {};  // the bots wait for the close
    // A bot died before the meeting: its body is removed afterwards, it neither votes nor is voted.
    PlayerUI* deadRow = m.bots().front();
    PlayerController* dead = nullptr;
    for (PlayerController* p : m.characters())
        if (p->_name == deadRow->_name) dead = p;
    ASSERT_NE(dead, nullptr);
    // Character and row are updated separately: SetImAlive changes the character, and the
    // PlayerDead message marks its row in the panel.
    dead->SetImAlive(false);
    vp.pv->RPC(Msg::PlayerDead, MessageTarget::All, dead->_name);
    EXPECT_TRUE(deadRow->deadui->activeSelf());
    m.CallAndDiscuss();
    EXPECT_FALSE(deadRow->but->interactable);
    // Runs out the six seconds of voting, so the missing votes are filled in at the close.
    m.Seconds(6.1f);
    ASSERT_TRUE(vp.closed());
    EXPECT_TRUE(vp.Row("Me")->Ivoted());
    // Of five participants one is dead, which leaves three bots and the human. Hence three bot
    // votes, and four votes in all once row counts and skips are added up.
    int voted = 0, total = 0;
    for (PlayerUI* b : m.bots()) {
        if (b->isdead()) {
            EXPECT_FALSE(b->Ivoted());
            continue;
        }
        EXPECT_TRUE(b->Ivoted()) << b->_name;
        voted += b->Ivoted();
    }
    for (int n : vp.voteCountAgaist) total += n;
    EXPECT_EQ(voted, 3);
    EXPECT_GE(vp.skipvoteCount, 1);  // at least the human's
    EXPECT_EQ(total + vp.skipvoteCount, 4);
    EXPECT_EQ(vp.voterui.size(), static_cast<size_t>(vp.skipvoteCount));
    m.Seconds(3.1f);
    EXPECT_EQ(HeardOn(dead->gameObject()).Count("HideDeadBodyLocal"), 1);
    for (PlayerController* p : m.characters()) {
        if (p == dead) continue;
        EXPECT_EQ(HeardOn(p->gameObject()).Count("HideDeadBodyLocal"), 0);
    }
    // The bots choose freely, so the test cannot tell which outcome comes, only that exactly one
    // of the three is announced.
    EXPECT_EQ(m.heard().Count("imposterejectedLocal") + m.heard().Count("inocentejectedLocal") +
                  m.heard().Count("NoEjectedLocal"),
              1);
}

TEST(Meeting, AVoteArrivingAfterTheCloseIsCountedButItsIconStaysHidden) {
    Meeting m(4, 1);
    VotingPanel& vp = m.vp();
    VotingPanel::hooks().requestBotVotes = [] {};
    // One bot row stands in for a remote human whose vote is still on its way.
    const std::vector<PlayerUI*> bots = m.bots();
    PlayerUI& late = *bots.front();
    // Without the flag the row is not given a vote at the close, as the Ivoted check after it
    // shows.
    late.AI = false;
    const std::vector<PlayerUI*> others = {bots[1], bots[2]};
    m.CallAndDiscuss();
    // This is the human's vote, the first of the two the target is sure to have at the end.
    vp.VoteAgainst(others[0]->_name);
    m.Seconds(6.0f);
    ASSERT_TRUE(vp.closed());
    EXPECT_FALSE(late.Ivoted());
    // Stays within the pause between the close and the result, so the late vote comes in while the
    // counts can still change.
    m.Seconds(0.5f);
    m.Vote(late._name, others[0]->_name);
    PlayerUI& target = *others[0];
    ASSERT_TRUE(late.Ivoted());
    // back() is the newest icon, the one the late vote has just added.
    EXPECT_FALSE(target.voterui.back()->activeSelf());
    // The result counts it: two for the target beat whatever the two bots did only if they split.
    const size_t row = static_cast<size_t>(
        std::find(vp.playerUIs.begin(), vp.playerUIs.end(), &target) - vp.playerUIs.begin());
    // The human's vote and the late one make two; the remaining bots may have added more, so this
    // is a lower bound.
    EXPECT_GE(vp.voteCountAgaist[row], 2);
}

TEST(Meeting, AVoteFromSomeoneWhoVotedIsIgnoredAndUnknownNamesChangeNothing) {
    Meeting m(4, 1);
    VotingPanel& vp = m.vp();
    VotingPanel::hooks().requestBotVotes = [] {};
    m.CallAndDiscuss();
    const std::string a = m.bots()[0]->_name, b = m.bots()[1]->_name;
    m.Vote(a, b);
    // Only the first vote from a may count. The repeat, the switch to a skip, the unknown voter
    // and the unknown target must leave the total at 1 and the skips at 0.
    m.Vote(a, b);
    m.Vote(a, "skipvote");
    m.Vote("nobody", b);
    m.Vote(b, "nobody");
    int total = 0;
    for (int n : vp.voteCountAgaist) total += n;
    EXPECT_EQ(total, 1);
    EXPECT_EQ(vp.skipvoteCount, 0);
    // The vote for an unknown name adds to no count, but it still uses up the voter's turn.
    EXPECT_TRUE(vp.Row(b)->Ivoted());
    vp.pv->RPC(Msg::PlayerDead, MessageTarget::All, std::string("nobody"));
    for (PlayerUI* r : vp.playerUIs) EXPECT_FALSE(r->isdead());
}

TEST(Meeting, ADeadPlayerNeverGetsPressableButtonsAndChatsOnlyToItself) {
    Meeting m(6, 2);  // the human's death does not decide the match
    VotingPanel& vp = m.vp();
    VotingPanel::hooks().requestBotVotes = [] {};
    m.me().SetImAlive(false);
    vp.pv->RPC(Msg::PlayerDead, MessageTarget::All, std::string("Me"));
    // Returns the recorder that the constructor attached, so this only adds one more name to it.
    Heard& sent = HeardOn(vp.gameObject());
    sent.Listen("SendMsgLocal");
    m.CallAndDiscuss();
    for (PlayerUI* r : vp.playerUIs) EXPECT_FALSE(r->but->interactable);
    EXPECT_FALSE(vp.skipvote->interactable);
    vp.field->SetText("I saw it");
    vp.SendChat(vp.field, false);
    // Nothing is sent out, yet one bubble appears: a dead player's line is shown in its own chat
    // only.
    EXPECT_EQ(sent.Count("SendMsgLocal"), 0);
    ASSERT_EQ(vp.chat->bubbles().size(), 1u);
    EXPECT_EQ(vp.chat->bubbles()[0]->Msg->text, "I saw it");
    EXPECT_TRUE(vp.field->text().empty());
    vp.SendChat(vp.field, false);  // an empty box sends nothing
    EXPECT_EQ(vp.chat->bubbles().size(), 1u);
    m.Seconds(6.2f);
    EXPECT_FALSE(vp.Row("Me")->Ivoted());  // the dead never vote, not even the skip at the close
}

TEST(Meeting, FreePlayReturnsStraightToPlayAndTheCountdownIsDisarmed) {
    // Built on LocalMatch directly, because Meeting sets up an offline match and expects
    // GameStart() to be true.
    LocalMatch m(NetworkMode::FreePlay, 1, 0);
    GameData::setting()->DisscussionTime = 1;
    GameData::setting()->VotingTime = 2;
    m.Seconds(5.5f);
    VotingPanel& vp = *VotingPanel::main();
    HeardOn(vp.gameObject()).Listen("NoEjectedLocal");
    vp.pv->RPC(Msg::EmergencyMeetingRpc, MessageTarget::All, std::string("Me"));
    // One term for each phase: the wait for the panel, one second of discussion, two of voting,
    // and the return to play, 8.4 seconds in all.
    m.Seconds(3.1f + 1.1f + 2.1f + 2.1f);
    EXPECT_FALSE(vp.votingpanel->activeSelf());
    EXPECT_FALSE(GameManager::inloading());
    EXPECT_FALSE(vp.startvotingdelay);
    EXPECT_FALSE(vp.votingStarted);
    // Longer than the one-second discussion, so a countdown that was still armed would have
    // started the voting by now.
    m.Seconds(3);
    EXPECT_FALSE(vp.votingStarted);  // nothing ticks between meetings
    EXPECT_EQ(HeardOn(vp.gameObject()).Count("NoEjectedLocal"), 0);
}

}  // namespace

namespace {

// Reports an advertisement as ready every time, so that only the meeting count and the room size
// decide whether one is shown.
class CountingAds : public AdService {
public:
    int shown = 0;
    bool IsInterstitialReady(std::string_view) override { return true; }
    void ShowInterstitial(std::string_view) override { ++shown; }
};

// After a meeting: every second meeting with up to 10 characters, every fourth with more.
TEST(Meeting, AdvertisingCadenceFollowsTheMeetingCountAndTheRoomSize) {
    // One size on each side of the limit of ten.
    for (const int players : {4, 12}) {
        Meeting m(players, players > 10 ? 2 : 1);
        CountingAds ads;
        // The match scene made the run's one manager.
        ASSERT_NE(MonetizationManager::Instance(), nullptr);
        MonetizationManager& mm = *MonetizationManager::Instance();
        mm.SetAdService(&ads);
        std::vector<int> shownAt;
        for (int called = 1; called <= 8; ++called) {
            // votingCalled() gives access to the counter itself, so the test can set it instead of
            // playing eight meetings. At 2, the room of four gets an advertisement and the room of
            // twelve does not; at 4, both do.
            VotingPanel::votingCalled() = called;
            const int before = ads.shown;
            m.vp().showAd();
            if (ads.shown > before) shownAt.push_back(called);
        }
        EXPECT_EQ(shownAt, (players > 10 ? std::vector<int>{4, 8} : std::vector<int>{2, 4, 6, 8}))
            << players;
        // Detaches the service before ads goes out of scope at the end of this round, so the
        // manager keeps no pointer to a destroyed object.
        mm.SetAdService(nullptr);
    }
}

}  // namespace
