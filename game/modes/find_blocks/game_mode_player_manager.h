#pragma once
// The find-blocks spawner: decides the local player's side for this match
// (the sides alternate per device), creates the local player's character and,
// on the master client, the bots that fill the match.

#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "game/match/singleton.h"

namespace engine {
class Transform;
}
class BaseCharacter;

class GameModePlayerManager : public Singleton<GameModePlayerManager> {
public:
    static constexpr std::string_view kTypeName = "GameModePlayerManager";
    static constexpr std::string_view kIsEnemyKey = "FindBlocks_IsEnemy";
    static constexpr std::string_view kTemplate = "FindBlocksPlayer";

    engine::Transform* m_SpawnPointsParent = nullptr;
    engine::Transform* m_EnemySpawnPoint = nullptr;
    int m_BotCount = 10;
    std::vector<engine::Transform*> m_SpawnPoints;
    std::vector<BaseCharacter*> Players;

    BaseCharacter* LocalPlayer() const { return m_LocalPlayer; }
    engine::Transform* EnemySpawnPoint() const { return m_EnemySpawnPoint; }
    /// Whether spawning is done (the characters exist).
    bool Spawned() const { return m_Spawned; }

    BaseCharacter* CreatePlayer(engine::Transform& spawnPoint);
    /// A character that arrives after spawning (another client's, over the network) joins
    /// Players, so the rules and the list count it too.
    void NoteArrived(BaseCharacter& character);
    /// A character that goes (its owner left) leaves Players.
    void NoteGone(BaseCharacter& character);
    bool Has(const BaseCharacter* character) const;
    BaseCharacter* SpawnLocalPlayer(engine::Transform& spawnPoint);

    void Awake() override;
    void Start() override;

private:
    bool IsEnemy() const;
    void SetIsEnemy(bool enemy);
    engine::Routine Spawn();
    void SpawnAll();
    BaseCharacter* CreateBot(engine::Transform& spawnPoint, bool enemy);
    BaseCharacter* CreateCharacter(engine::Transform& spawnPoint, bool roomObject);

    BaseCharacter* m_LocalPlayer = nullptr;
    bool m_Spawned = false;
};
