/*
 * Turns a menu choice into the process-wide mode and settings record that a match reads. MenuStart
 * has to run first, since it adopts the game data that the other entries fetch through Data(). The
 * local entries write their values and then load the match scene, while the online ones only
 * choose or fill a settings record and leave scene loading to their caller.
 */
#include "game/match/mode_selection.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace ModeSelection {
namespace {

// Logs and returns null until MenuStart has set the pointer; the local entries then return without
// changing the mode or loading a scene.
GameData* Data() {
    GameData* d = GameData::data();
    if (!d) engine::log::Error("match entry used before the menu adopted the game data");
    return d;
}

void LoadMatch() { engine::App::Current().LoadScene(SceneIndex::Match); }

}  // namespace

void MenuStart(GameData& asset) {
    engine::Prefs& prefs = engine::App::Current().prefs();
    GameData::data() = &asset;
    GameData::setting() = &asset.defaultsettingFreePlay;
    GameData::NickName() = prefs.GetString("PlayerName");
    GameData::currentSkin() = prefs.GetInt("currentSkin", 0);
    GameData::currentAvatar() = prefs.GetInt("currentAvatar", 0);
}

void MenuActivated() { GameData::mode() = NetworkMode::Online; }

void OfflineStart(int players, int imposters, GameSetting& record) {
    GameData* d = Data();
    if (!d) return;
    // The local player takes one of the places: 10 players give 9 bots.
    d->BotCountOffline = players - 1;
    d->ImposterCountOffline = imposters;
    GameData::mode() = NetworkMode::Offline;
    GameData::setting() = &record;
    if (d->OfflineAiSetting10.empty()) {
        engine::log::Error("game data has no OfflineAiSetting10 entries; bot tuning left as it is");
    } else {
        const int last = static_cast<int>(d->OfflineAiSetting10.size()) - 1;
        // Entry 0 is for one imposter, and the clamp keeps other counts inside the table. With
        // three entries, 2 imposters use index 1, while 5 use index 2 and 0 uses index 0.
        const OfflineAiSet& e = d->OfflineAiSetting10[std::clamp(imposters - 1, 0, last)];
        // This overwrites the caller's record itself, so the value stays there for later matches
        // that use the same record. The two ratios go to process-wide values instead.
        record.KillCoolDown = e.KillCoolDown;
        GameData::AiKillRatio() = e.AiKillRatio;
        GameData::AiTaskSubmitRatio() = e.AiTaskSubmitRatio;
    }
    // Loading comes last, so that the mode, counts and settings are in place before the match
    // scene reads them.
    LoadMatch();
}

void QuickOffline(int players) {
    GameData* d = Data();
    if (!d) return;
    GameSetting& record = players <= 10 ? d->defaultsetting10offline : d->defaultsetting30offline;
    OfflineStart(players, d->QuickImposterCount(players), record);
}

void RoomListOffline(int players, int imposters) {
    GameData* d = Data();
    if (!d) return;
    GameSetting& record = players <= 10 ? d->defaultsetting10offline : d->defaultsetting30offline;
    OfflineStart(players, imposters, record);
}

void FreePlay() {
    GameData* d = Data();
    if (!d) return;
    GameData::mode() = NetworkMode::FreePlay;
    GameData::setting() = &d->defaultsettingFreePlay;
    LoadMatch();
}

void Missions() {
    GameData* d = Data();
    if (!d) return;
    GameData::mode() = NetworkMode::Missions;
    GameData::setting() = &d->defaultsettingMissions;
    LoadMatch();
}

GameSetting& HostRoom(int maxPlayers) {
    GameData& d = *Data();
    GameSetting& record = maxPlayers <= 10 ? d.defaultsetting10online : d.defaultsetting30online;
    GameData::setting() = &record;
    return record;
}

// Leaves GameData::setting() alone, so a following JoinedRoom writes into whichever record was
// current before.
GameSetting& OnlineWithBotsRoom() { return Data()->defaultsetting30online; }

void JoinedRoom(const PublishedSettings& p) {
    GameData::mode() = NetworkMode::Online;
    GameSetting* s = GameData::setting();
    if (!s) {
        engine::log::Error("joined a room before a settings record was chosen; room values not taken");
        return;
    }
    // A value the room did not publish leaves the record's own value standing.
    if (p.speedmultiple) s->speedmultiple = *p.speedmultiple;
    if (p.DisscussionTime) s->DisscussionTime = *p.DisscussionTime;
    if (p.VotingTime) s->VotingTime = *p.VotingTime;
    if (p.EmergencyCooldown) s->EmergencyCooldown = *p.EmergencyCooldown;
    if (p.KillCoolDown) s->KillCoolDown = *p.KillCoolDown;
    if (p.SabotageCooldown) s->SabotageCooldown = *p.SabotageCooldown;
}

}  // namespace ModeSelection
