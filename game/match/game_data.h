#pragma once
// The designer data asset and the process-wide values every match reads.
// The asset is loaded once per App from assets/data/gamedata.json; the
// process-wide values are per-App statics reached through static accessors.

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "game/match/game_setting.h"
#include "game/match/network_mode.h"

namespace engine {
class App;
}

/// One entry of the player colour palette.
struct PlayerColor {
    std::string name;
    glm::vec4 rgba{1};
};

class GameData {
public:
    static constexpr std::string_view kAssetPath = "data/gamedata.json";

    // Designer fields. Material, rig and controller lists hold names that the
    // renderer and animation resolve; their index is the avatar index.
    std::vector<std::string> skin;
    std::vector<std::string> previewskin;
    std::vector<std::string> ghostskin;
    std::vector<PlayerColor> skincolors;
    std::vector<std::string> AiNames;
    std::vector<std::string> RandomRoomsNames;
    std::vector<std::string> RegionsList;
    std::vector<OfflineAiSet> OfflineAiSetting10;
    int ImposterCountTest = 2;
    /// Imposters of the 30-player quick offline match (the file's value, else ImposterCountTest).
    int ImposterCountTest30 = 2;
    std::vector<int> Max_CCU;
    int BotCountOffline = 0;
    int ImposterCountOffline = 10;
    std::vector<std::string> animators;
    std::vector<std::string> fall_animator;
    std::vector<std::string> dead_anim;
    std::vector<std::string> charavatar;
    GameSetting defaultsettingFreePlay;
    GameSetting defaultsetting10online;
    GameSetting defaultsetting30online;
    GameSetting defaultsetting10offline;
    GameSetting defaultsetting30offline;
    GameSetting defaultsettingMissions;
    bool CustomAiSkin = false;
    int BotCount = 0;
    std::vector<int> Ai_colors;
    std::vector<int> Ai_Avatars;
    std::vector<bool> Ai_imposter;
    int TimeOut = 30;

    /// Imposters of a quick offline match of that many players.
    int QuickImposterCount(int players) const {
        return players > 10 ? ImposterCountTest30 : ImposterCountTest;
    }
    /// Number of avatar models.
    int AvatarCount() const { return static_cast<int>(charavatar.size()); }

    /// Parses the asset; the error names the offending field.
    static engine::Result<GameData> FromJson(std::string_view text);
    /// A small complete asset used when the file cannot be read, so the game still runs.
    static GameData BuiltIn();
    /// The App's asset, loaded on first use (a bad file is logged and BuiltIn() used).
    static GameData& Asset(engine::App& app);
    /// Makes `asset` the App's designer data instead of the file (tools that vary designer values).
    static void Use(engine::App& app, GameData asset);
    /// Asset(app) is BuiltIn() because the file could not be used (measuring tools refuse it).
    static bool AssetIsBuiltIn(engine::App& app);

    // Process-wide values of the current App.
    static NetworkMode& mode();
    /// The settings record in force: one of the six records of `data()`, never a copy.
    static GameSetting*& setting();
    static GameData*& data();
    static std::string& NickName();
    static int& currentSkin();
    static int& currentAvatar();
    static int& AiKillRatio();
    static int& AiTaskSubmitRatio();
};
