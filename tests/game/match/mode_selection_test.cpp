/*
 * Checks how the menu's choices set the mode, the current settings record and the scene to load.
 * The records live in the asset and GameData::setting() points at one of them, so a value written
 * by one choice is still there for later ones. Tests run MenuStart before making a choice, then
 * read GameData and the asset. The registered scenes are empty apart from a load counter, so no
 * match is played.
 */
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "game/match/game_data.h"
#include "game/match/mode_selection.h"

namespace {

// A fresh client: its own App with in-memory preferences, the shipped asset and
// a match scene that records being loaded.
class ModeSelectionTest : public ::testing::Test {
protected:
    ModeSelectionTest() : scope(app) {
        app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
        app.RegisterScene(SceneIndex::Match, "match", [this](engine::App&) { ++matchLoads; });
        asset = &GameData::Asset(app);
    }
    void Frame() { app.Step(1.0f / 60); }

    engine::App app;
    // Declared after app, so it is entered once the App exists and left before the App is
    // destroyed.
    engine::App::Scope scope;
    GameData* asset = nullptr;
    int matchLoads = 0;
};

}  // namespace

TEST_F(ModeSelectionTest, FreshProcessStartsOnlineWithColourAndAvatarZero) {
    EXPECT_EQ(GameData::mode(), NetworkMode::Online);
    // There is no current record until MenuStart picks the free-play one, so code running earlier
    // must expect null.
    EXPECT_EQ(GameData::setting(), nullptr);
    ModeSelection::MenuStart(*asset);
    EXPECT_EQ(GameData::currentSkin(), 0);
    EXPECT_EQ(GameData::currentAvatar(), 0);
    EXPECT_EQ(GameData::NickName(), "");
    EXPECT_EQ(GameData::setting(), &asset->defaultsettingFreePlay);
    EXPECT_EQ(GameData::data(), asset);
}

TEST_F(ModeSelectionTest, MenuStartReadsStoredIdentity) {
    // Stored before MenuStart, which is the step that reads the preferences into GameData.
    app.prefs().SetString("PlayerName", "Nemo");
    app.prefs().SetInt("currentSkin", 5);
    app.prefs().SetInt("currentAvatar", 2);
    ModeSelection::MenuStart(*asset);
    EXPECT_EQ(GameData::NickName(), "Nemo");
    EXPECT_EQ(GameData::currentSkin(), 5);
    EXPECT_EQ(GameData::currentAvatar(), 2);
}

TEST_F(ModeSelectionTest, RoomListOfflinePicksTheRecordBySize) {
    ModeSelection::MenuStart(*asset);
    ModeSelection::RoomListOffline(10, 1);
    EXPECT_EQ(GameData::setting(), &asset->defaultsetting10offline);
    EXPECT_EQ(GameData::mode(), NetworkMode::Offline);
    // The human takes one place, so a size of 10 gives 9 bots and 30 gives 29.
    EXPECT_EQ(asset->BotCountOffline, 9);
    EXPECT_EQ(asset->ImposterCountOffline, 1);
    ModeSelection::RoomListOffline(30, 3);
    EXPECT_EQ(GameData::setting(), &asset->defaultsetting30offline);
    EXPECT_EQ(asset->BotCountOffline, 29);
    Frame();
    EXPECT_EQ(matchLoads, 1);  // loads happen at the end of the frame, once
}

TEST_F(ModeSelectionTest, ImposterCountIsClampedIntoTheTuningList) {
    ModeSelection::MenuStart(*asset);
    asset->OfflineAiSetting10 = {{1, 11, 21}, {2, 12, 22}, {3, 13, 23}};
    struct Case {
        int imposters;
        int entry;
    };
    // The entry is the imposter count minus one, held within the list. With three entries, 4 gives
    // index 3 and is cut to 2, 0 and -3 fall below zero and become 0, and 2 gives 1.
    for (Case c : {Case{4, 2}, Case{0, 0}, Case{-3, 0}, Case{2, 1}}) {
        ModeSelection::RoomListOffline(10, c.imposters);
        const OfflineAiSet& e = asset->OfflineAiSetting10[c.entry];
        EXPECT_EQ(GameData::setting()->KillCoolDown, e.KillCoolDown) << c.imposters;
        EXPECT_EQ(GameData::AiKillRatio(), e.AiKillRatio) << c.imposters;
        EXPECT_EQ(GameData::AiTaskSubmitRatio(), e.AiTaskSubmitRatio) << c.imposters;
    }
}

TEST_F(ModeSelectionTest, OfflineKillCooldownOverrideStaysInTheRecord) {
    ModeSelection::MenuStart(*asset);
    ModeSelection::QuickOffline(10);  // ImposterCountTest = 2: the second entry
    const float second = asset->OfflineAiSetting10[1].KillCoolDown;
    // The tuned cooldown is written into the shared record itself, so it outlasts the visits to
    // free play and the menu below.
    EXPECT_EQ(asset->defaultsetting10offline.KillCoolDown, second);
    ModeSelection::FreePlay();
    ModeSelection::MenuActivated();
    EXPECT_EQ(GameData::mode(), NetworkMode::Online);
    ModeSelection::QuickOffline(10);
    EXPECT_EQ(GameData::setting()->KillCoolDown, second);
}

TEST_F(ModeSelectionTest, JoiningCopiesPublishedValuesIntoTheCurrentRecord) {
    ModeSelection::MenuStart(*asset);  // current record: free play
    // A copy, not a pointer: JoinedRoom writes into this same record, and the untouched fields
    // need their old values to compare with.
    const GameSetting before = asset->defaultsettingFreePlay;
    PublishedSettings p;
    p.speedmultiple = 1.5f;
    p.DisscussionTime = 42;
    p.VotingTime = 77;
    p.EmergencyCooldown = 9;
    p.KillCoolDown = 12;
    // SabotageCooldown absent from the room: the record keeps its own.
    ModeSelection::JoinedRoom(p);
    EXPECT_EQ(GameData::mode(), NetworkMode::Online);
    const GameSetting& fp = asset->defaultsettingFreePlay;
    EXPECT_EQ(fp.speedmultiple, 1.5f);
    EXPECT_EQ(fp.VotingTime, 77);
    EXPECT_EQ(fp.SabotageCooldown, before.SabotageCooldown);
    EXPECT_EQ(fp.DoorLockTime, before.DoorLockTime);  // never published
    EXPECT_EQ(fp.TaskMultiplier, before.TaskMultiplier);

    // A following free-play match plays with the room's values.
    ModeSelection::FreePlay();
    EXPECT_EQ(GameData::setting(), &asset->defaultsettingFreePlay);
    EXPECT_EQ(GameData::setting()->DisscussionTime, 42);
}

TEST_F(ModeSelectionTest, HostingPicksTheOnlineRecordBySize) {
    ModeSelection::MenuStart(*asset);
    EXPECT_EQ(&ModeSelection::HostRoom(10), &asset->defaultsetting10online);
    EXPECT_EQ(GameData::setting(), &asset->defaultsetting10online);
    EXPECT_EQ(&ModeSelection::HostRoom(30), &asset->defaultsetting30online);
    // The current record is already the thirty-player one here, the same that OnlineWithBotsRoom
    // returns; the call must leave the pointer as it is.
    GameSetting* current = GameData::setting();
    EXPECT_EQ(&ModeSelection::OnlineWithBotsRoom(), &asset->defaultsetting30online);
    EXPECT_EQ(GameData::setting(), current);
}
