#pragma once
// Designer values a simulator run varies: any field of the game data file by
// its name, and the bot template's designer values. A run applies them to its
// own copy of the designer data, so the shipped file is never touched.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"

class GameData;

namespace sim {

/// One designer value: `name` is a field of gamedata.json, either a dotted path to one field
/// ("defaultsetting10offline.TaskMultiplier", "OfflineAiSetting10.1.AiKillRatio") or a bare
/// name that sets every field of that name ("TaskMultiplier", "AiKillRatio"); or one of the
/// bot template's values (`TaskDurationAI`, `MaxNodeDistance`).
struct Param {
    std::string name;
    double value = 0;
};

/// "NAME=V1,V2,..." into a name and its values; the error says what is wrong.
engine::Result<std::pair<std::string, std::vector<double>>> ParseParamList(const std::string& text);

/// Whether `name` is one of the bot template's values rather than a game data field.
bool IsBotParam(const std::string& name);

/// What a run plays with: the designer data (null: the file as shipped) and the bot values.
struct Design {
    std::shared_ptr<const GameData> data;
    float taskDurationAI = -1;   // < 0: the template's own
    float maxNodeDistance = -1;  // < 0: the template's own
};

/// The designer data of `gameDataText` with `params` applied, parsed and checked as the game
/// loads it. Fails on an unknown name, a value of the wrong kind (a fraction for a whole number)
/// or data the game would refuse.
engine::Result<Design> MakeDesign(const std::string& gameDataText, const std::vector<Param>& params);

/// The shipped designer data file's text (from `assetsDir`, or the assets folder of this build
/// or run when empty).
engine::Result<std::string> ShippedGameDataText(const std::filesystem::path& assetsDir = {});

/// Whether the match map under `assetsDir` (empty: the default folder) loads without an error.
/// The game falls back to a small built-in map when it does not; figures measured on that map
/// say nothing about the shipped one, so the simulator refuses to play.
engine::Result<bool> CheckShippedMap(const std::filesystem::path& assetsDir = {});

}  // namespace sim
