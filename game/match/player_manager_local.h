#pragma once
// Offline, free play and missions: every participant is a plain local
// character made here. The human stands at spawn index 0, the bots after it;
// roles are dealt at once and the match starts half a second later. With
// `localBot()` set (the headless simulator) the local character is a bot too.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class PlayerController;

class PlayerManagerLocal : public engine::Component {
public:
    std::string characterTemplate = "PlayerController";
    std::vector<PlayerController*> Ai;
    PlayerController* player = nullptr;
    int spawnpoint = 0;
    int ImposterCount = 3;
    bool AI = false;
    std::vector<engine::Transform*> spawnPoints;
    std::vector<int> chosen;

    static bool& ispause();
    /// Per App: the local character is played by the bot brain like every other one (headless
    /// matches with no human). Read when the characters are spawned.
    static bool& localBot();

    PlayerController* CreatePlayer();
    int ChoseRandom();
    void PauseAi(bool v);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void BuildSpawnList(std::vector<bool>& follows, std::vector<int>& ids);
    void MakeImposter(PlayerController& pc);
    void HumanImposter();
    void MakeLocalBot(PlayerController& pc, int index);
    engine::GameObject* m_ownSpawns = nullptr;
};
