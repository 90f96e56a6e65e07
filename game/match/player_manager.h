#pragma once
// Online match start: one networked copy per client, and only the own copy
// acts. It creates this client's character, on the master client also the
// room's bots, waits until every client is ready, and on the master client
// deals the imposters and starts the match with buffered messages, so a
// client that joins late or rejoins receives the same roles and start.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class App;
class Random;
}  // namespace engine
class PlayerController;

class PlayerManager : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "PlayerManager";

    std::vector<int> allplayer;  ///< actor numbers of the room's participants at start
    int PlayerInGame = 0;
    int spawnpoint = 0;
    std::vector<PlayerController*> playercont;
    std::vector<int> imposterNum;
    int maximposter = 0;

    PlayerController* CreatePlayer(bool again);
    engine::Routine WaitAllReady();
    engine::Routine PickImposter();

    /// One draw of the dealing rule: the first draw of a deal favours index 0.
    static int DrawImposter(engine::Random& random, int n, const std::vector<int>& taken);

    /// Registers the template "PlayerManager" (a networked object with this component).
    static void RegisterTemplate();
    /// Creates this client's own copy over the network.
    static void CreateOwn(engine::App& app);

    void Start() override;
    void Update() override;

private:
    void StartWaiting();
    bool m_own = false;
    bool m_wasMaster = false;
    bool m_dealt = false;
    bool m_waiting = false;
};
