/*
 * Starts local matches and steps them through simulated time to check how play begins: who is
 * spawned where, how roles are dealt, when the role window opens and closes, and when characters
 * may move. Most tests build a LocalMatch, advance it with Seconds, then read the spawner, the
 * game manager and the characters. What they see depends on the time already stepped, so waits and
 * checks can't be reordered freely. The final test needs no match and lays out objects on a bare
 * App.
 */
#include <gtest/gtest.h>

#include "game/actions/input_manager.h"
#include "game/camera/camera_control.h"

#include <set>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scene/material.h"
#include "engine/scene/renderers.h"
#include "game/match/arrange_players.h"
#include "game/match/messages.h"
#include "game/match/mission_setup.h"
#include "game/match/my_pv.h"
#include "match_flow_support.h"

using matchtest::LocalMatch;

namespace {

// Offline, 10 players, 2 imposters: whoever the draw makes imposter, the
// counts, places, names and colours hold, and the human is imposter in about
// half of the matches.
TEST(MatchStart, OfflineTenPlayersSpawnNameColourAndDealTwoImposters) {
    int humanImposter = 0;
    constexpr int kSeeds = 12;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
        LocalMatch m(NetworkMode::Offline, 10, 2, seed, /*skin*/ 3);
        // A tenth of a second is enough for spawning and dealing, yet ends before the role window
        // opens, so input is still off below.
        m.Seconds(0.1f);
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        PlayerManagerLocal& s = m.spawner();
        ASSERT_EQ(m.characters().size(), 10u);
        ASSERT_EQ(s.Ai.size(), 9u);
        ASSERT_NE(s.player, nullptr);
        EXPECT_EQ(s.player->spawnpoint, m.gm().spawnPoints[0]);
        EXPECT_EQ(s.player->_name, "Me");
        EXPECT_TRUE(s.player->pv->IsMine);
        EXPECT_FALSE(s.player->AI);
        // The last avatar index is kept from the bots: with a count of 5 they could get 0 to 3.
        const int lastModel = m.d->AvatarCount() - 1;
        for (size_t i = 0; i < s.Ai.size(); ++i) {
            PlayerController& b = *s.Ai[i];
            // The human holds point 0, so bots are shifted by one: Ai[0] stands on point 1 and
            // Ai[8] on point 9. Their names are read with the same shift.
            EXPECT_EQ(b.spawnpoint, m.gm().spawnPoints[i + 1]);
            EXPECT_EQ(b._name, m.d->AiNames[i + 1]);
            // The human's colour 3 is skipped: 0, 1, 2, 4, 5, ...
            EXPECT_EQ(b.currentskin, static_cast<int>(i < 3 ? i : i + 1));
            EXPECT_LT(b.currentavatar, lastModel);
            EXPECT_TRUE(b.AI && b.AIFollow && b.pv->AI);
            EXPECT_FALSE(b.pv->IsMine);
            EXPECT_FALSE(b.CanInput());
        }
        EXPECT_EQ(m.imposters(), 2);
        humanImposter += s.player->imImposter() ? 1 : 0;
    }
    // Over the twelve fixed seeds the human must be imposter at least once and crew at least once.
    // This catches a draw that always or never picks the human, not a mildly uneven one.
    EXPECT_GT(humanImposter, 0);
    EXPECT_LT(humanImposter, kSeeds);
}

TEST(MatchStart, RoleWindowOpensAfterHalfASecondAndPlayStartsFourSecondsLater) {
    LocalMatch m(NetworkMode::Offline, 10, 2);
    // The waits straddle both deadlines. The window is still closed at 0.4 s and open at 0.6 s; it
    // is still open at 4.1 s and closed at 4.7 s. Changing either delay in the game means changing
    // these steps too.
    m.Seconds(0.4f);
    EXPECT_FALSE(GameManager::inloading());
    m.Seconds(0.2f);
    ASSERT_TRUE(GameManager::inloading());
    EXPECT_EQ(VotingPanel::main()->startCount(), 1);
    EXPECT_EQ(VotingPanel::main()->roster.size(), 10u);
    EXPECT_TRUE(m.gm().playerwindow->activeSelf());
    EXPECT_FALSE(GameManager::GameStart());
    for (PlayerController* p : m.characters()) EXPECT_FALSE(p->CanInput());
    m.Seconds(3.5f);
    EXPECT_EQ(m.gm().impostercounttxt->text, "2 imposters");  // typed out by now
    EXPECT_TRUE(GameManager::inloading());
    m.Seconds(0.6f);
    EXPECT_FALSE(GameManager::inloading());
    EXPECT_TRUE(GameManager::GameStart());
    EXPECT_FALSE(m.gm().playerwindow->activeSelf());
    for (PlayerController* p : m.characters()) EXPECT_TRUE(p->CanInput()) << p->_name;
    EXPECT_TRUE(m.shownFigures().empty());
}

// A crewmate sees all ten figures; an imposter sees only the imposters.
TEST(MatchStart, RoleWindowShowsEveryoneToCrewAndOnlyImpostersToImposters) {
    bool sawImposter = false, sawCrew = false;
    // The human's role depends on the seed, so matches are tried until both roles have come up,
    // eight at most. The check after the loop fails if one branch never ran.
    for (std::uint64_t seed = 1; seed <= 8 && !(sawImposter && sawCrew); ++seed) {
        LocalMatch m(NetworkMode::Offline, 10, 2, seed);
        m.Seconds(0.6f);
        const bool imp = m.spawner().player->imImposter();
        const auto shown = m.shownFigures();
        EXPECT_EQ(m.gm().imposter->activeSelf(), imp);
        EXPECT_EQ(m.gm().crewmate->activeSelf(), !imp);
        if (imp) {
            sawImposter = true;
            std::set<std::string> imposters;
            for (PlayerController* p : m.characters())
                if (p->imImposter()) imposters.insert(p->_name);
            // Compared as sets because the order in which the figures stand doesn't matter, only
            // whose names they carry.
            EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), imposters);
        } else {
            sawCrew = true;
            EXPECT_EQ(shown.size(), 10u);
        }
    }
    EXPECT_TRUE(sawImposter && sawCrew);
}

// The match characters' eyes are masked to the vision shape; the windows' figures stand on a
// stage with no such shape, so theirs must be their own, unmasked.
TEST(MatchStart, WindowFiguresKeepTheirEyesWhileTheVisionMaskIsOn) {
    LocalMatch m(NetworkMode::Offline, 10, 2, 1);
    m.Seconds(0.6f);
    // The mask is on seen from above.
    InputManager::manager()->cam->SetCam_mode(CamMode::TopDown);
    m.Seconds(0.05f);
    // Walks the whole tree below the root with an explicit stack and collects the eye materials by
    // name. The eyes may sit at any depth, and the order of the result has no meaning.
    auto eyesUnder = [](engine::GameObject& root) {
        std::vector<engine::MaterialPtr> out;
        std::vector<engine::GameObject*> todo{&root};
        while (!todo.empty()) {
            engine::GameObject* o = todo.back();
            todo.pop_back();
            for (engine::GameObject* c : o->children()) todo.push_back(c);
            if (auto* r = o->GetComponent<engine::MeshRenderer>();
                r && r->sharedMaterial && r->sharedMaterial->name() == "character eyes")
                out.push_back(r->sharedMaterial);
        }
        return out;
    };
    const auto characterEyes = eyesUnder(m.spawner().player->gameObject());
    ASSERT_FALSE(characterEyes.empty());
    // A precondition for the rest: if the mask were off, the figures' zero comparison value would
    // prove nothing about them being spared from it.
    ASSERT_NE(characterEyes.front()->GetInt(engine::kStencilComp), 0) << "the vision mask is on";
    int figures = 0;
    for (PreviewFigure* f : *m.gm().VisualPlayers)
        for (const engine::MaterialPtr& eyes : eyesUnder(f->gameObject())) {
            ++figures;
            EXPECT_EQ(eyes->GetInt(engine::kStencilComp), 0);
        }
    // Without this the test would pass when no figure had eyes to look at, since the loop body
    // would never run.
    EXPECT_GT(figures, 0);
}

TEST(MatchStart, ThirtyPlayersUseTheThirtyFigureSet) {
    LocalMatch m(NetworkMode::Offline, 30, 3);
    m.Seconds(0.6f);
    ASSERT_EQ(m.characters().size(), 30u);
    // VisualPlayers points at the set in use, so comparing addresses shows which one was chosen,
    // whatever it holds.
    EXPECT_EQ(m.gm().VisualPlayers, &m.gm()._30Players);
    EXPECT_TRUE(m.gm()._30player->activeSelf());
    EXPECT_FALSE(m.gm()._10player->activeSelf());
    EXPECT_EQ(m.imposters(), 3);
}

TEST(MatchStart, FreePlayDealsNoRolesBotsStandAndTheMatchNeverEnds) {
    LocalMatch m(NetworkMode::FreePlay, 10, 2);
    m.Seconds(0.6f);
    EXPECT_TRUE(m.gm().freeplay->activeSelf());
    EXPECT_EQ(m.shownFigures().size(), 1u);
    EXPECT_EQ(m.imposters(), 0);
    PlayerManagerLocal& s = m.spawner();
    EXPECT_EQ(s.player->spawnpoint, m.gm().freeplayspawnPoints[0]);
    for (PlayerController* b : s.Ai) EXPECT_FALSE(b->AIFollow);
    // Waits past the time the role window takes, about 4.5 s from the start, so that an end of the
    // match could be noticed at all.
    m.Seconds(5);
    ASSERT_TRUE(GameManager::GameStart());
    // No imposter alive and every crewmate dead: still no end in free play.
    for (PlayerController* p : m.characters()) p->SetImAlive(false);
    auto& c = m.counter();
    m.Seconds(3);
    EXPECT_FALSE(GameManager::GameEnd());
    EXPECT_TRUE(c.results.empty());
}

TEST(MatchStart, MissionsStartPlayAtOnceWithTheLevelsBots) {
    LocalMatch m(NetworkMode::Missions, 10, 2);
    m.Seconds(0.6f);
    PlayerManagerLocal& s = m.spawner();
    const MissionSetup& level = MissionSetup::Current(m.app);
    // The number of bots comes from the level's list; the ten players passed to LocalMatch don't
    // decide it.
    ASSERT_EQ(s.Ai.size(), level.bots.size());
    ASSERT_FALSE(s.Ai.empty());
    for (size_t i = 0; i < s.Ai.size(); ++i) EXPECT_EQ(s.Ai[i]->AIFollow, !level.bots[i].standing);
    EXPECT_EQ(m.imposters(), level.playerImposter ? 1 : 0);
    EXPECT_TRUE(GameManager::GameStart());  // no role window in missions
    EXPECT_FALSE(GameManager::inloading());
}

TEST(MatchStart, KeysPAndUPauseAndResumeTheBots) {
    LocalMatch m(NetworkMode::Offline, 10, 2);
    // The injected keys need an input system, which this test adds itself.
    m.app.AddSystem<engine::InputSystem>(m.app);
    m.Seconds(5);
    ASSERT_TRUE(GameManager::GameStart());
    auto& in = engine::Input::Of(m.app);
    in.InjectKey(engine::Key::P, true);
    m.Seconds(0.05f);
    EXPECT_TRUE(PlayerManagerLocal::ispause());
    for (PlayerController* b : m.spawner().Ai) EXPECT_FALSE(b->CanInput());
    EXPECT_TRUE(m.spawner().player->CanInput());
    // P is released before U goes down, so the pause key is no longer held while resuming is
    // checked.
    in.InjectKey(engine::Key::P, false);
    in.InjectKey(engine::Key::U, true);
    m.Seconds(0.05f);
    EXPECT_FALSE(PlayerManagerLocal::ispause());
    for (PlayerController* b : m.spawner().Ai) EXPECT_TRUE(b->CanInput());
}

TEST(MatchStart, MakeMeImposterLocalLeavesTheHumansOwnFlagToTheSpawner) {
    // No imposters are dealt, so the bot's flag can only turn true through the messages sent
    // below.
    LocalMatch m(NetworkMode::Offline, 10, 0);
    m.Seconds(0.1f);
    PlayerController& me = *m.spawner().player;
    const bool before = me.imImposter();
    me.pv->RPC(Msg::MakeMeImposter, MessageTarget::AllBuffered);
    EXPECT_EQ(me.imImposter(), before);
    PlayerController& bot = *m.spawner().Ai[0];
    int changes = 0;
    // The message is sent to the bot twice, but the flag goes from false to true once. A repeated
    // delivery must not notify subscribers again.
    bot.OnImposterChange().Subscribe([&](bool) { ++changes; });
    bot.pv->RPC(Msg::MakeMeImposter, MessageTarget::AllBuffered);
    bot.pv->RPC(Msg::MakeMeImposter, MessageTarget::AllBuffered);
    EXPECT_TRUE(bot.imImposter());
    EXPECT_EQ(changes, 1);
}

TEST(ArrangePlayers, SpreadsActiveChildrenAroundTheMiddleSlot) {
    engine::App app;
    engine::App::Scope scope(app);
    engine::GameObject& row = app.CreateObject("Row");
    auto& a = row.AddComponent<ArrangePlayers>();
    // Offsets per slot: x follows the sign of the slot, while y and z grow with its distance from
    // the middle. Slot -2 lands at (-4, 1, 12) with a yaw of 160 degrees, slot 1 at (2, 0.5, 11)
    // with 190.
    a.pos = {2, 0.5f, 1};
    a.posOffset = {0, 0, 10};
    a.rot = {0, 180, 0};
    a.rotY_offset = 10;
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(&app.CreateObject("Kid", &row));
    kids[1]->SetActive(false);  // hidden figures take no slot
    // Runs after the hidden child is switched off, because the slots are given out from the
    // children active at this moment.
    a.Adaption(true);
    // Four active: h = 2, slots -2, -1, 0, 1.
    const int expectSlot[] = {-2, 0, -1, 0, 1};
    // Child 1 is hidden and left out; its 0 in the table is a filler that is never read.
    for (int i : {0, 2, 3, 4}) {
        const float s = static_cast<float>(expectSlot[i]);
        const glm::vec3 p = kids[static_cast<size_t>(i)]->transform().localPosition();
        EXPECT_NEAR(p.x, 2 * s, 1e-5f) << i;
        EXPECT_NEAR(p.y, 0.5f * std::abs(s), 1e-5f) << i;
        EXPECT_NEAR(p.z, 10 + std::abs(s), 1e-5f) << i;
        const glm::quat want = engine::QuatFromEuler({0, 180 + 10 * s, 0});
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1 instead of the components.
        EXPECT_NEAR(
            std::abs(glm::dot(kids[static_cast<size_t>(i)]->transform().localRotation(), want)), 1,
            1e-5f)
            << i;
    }
}

}  // namespace
