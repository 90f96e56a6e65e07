#pragma once
// One level of the Missions campaign: the player's role and start, the bots
// and the ordered missions. Levels are designer data read from the "levels/"
// asset folder (format: assets/levels/README.md).

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"

class Mission;

enum class LevelRole : std::int32_t { Imposter = 0, Crew = 1 };

class PlayerMissionSetup {
public:
    LevelRole role = LevelRole::Crew;
    glm::vec3 spawnPosition{0};
    glm::vec3 spawnRotation{0};  ///< Euler degrees

    LevelRole Role() const { return role; }
    glm::vec3 SpawnPosition() const { return spawnPosition; }
    glm::vec3 SpawnRotation() const { return spawnRotation; }
};

class BotMissionSetup {
public:
    enum class BotType : std::int32_t { Default = 0, Standing = 1 };
    std::int32_t id = 0;
    BotType type = BotType::Default;
    glm::vec3 position{0};  ///< Standing bots only
    glm::vec3 rotation{0};  ///< Standing bots only, Euler degrees

    std::int32_t Id() const { return id; }
    BotType Type() const { return type; }
    glm::vec3 Position() const { return position; }
    glm::vec3 Rotation() const { return rotation; }
};

class Level {
public:
    std::int32_t index = 0;
    PlayerMissionSetup playerSetup;
    bool botCanReport = true;
    std::vector<BotMissionSetup> bots;
    /// Each entry one mission kind with its own fields; they keep per-match state that OnAwake
    /// sets up again at every match start.
    std::vector<std::unique_ptr<Mission>> missions;

    Level();
    ~Level();
    Level(Level&&) noexcept;
    Level& operator=(Level&&) noexcept;

    std::int32_t Index() const { return index; }
    const PlayerMissionSetup& PlayerSetup() const { return playerSetup; }
    bool BotCanReport() const { return botCanReport; }
    const std::vector<BotMissionSetup>& Bots() const { return bots; }
    const std::vector<std::unique_ptr<Mission>>& Missions() const { return missions; }

    /// Parses one level file's text; errors name `file` and the field ("level_03.json:
    /// missions[2].botId: ...").
    static engine::Result<Level> Parse(const std::string& text, const std::string& file);
};
