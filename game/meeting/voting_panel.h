#pragma once
// The meeting panel's object as far as the match start and end need it: its
// dispatcher, the roster built when the match starts, and the receivers of
// "StartGame" and "GameOver". Meetings, voting and chats extend this class.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/match/transfer_msg.h"

class MyPV;
class PlayerController;

class VotingPanel : public engine::Component {
public:
    static VotingPanel*& main();

    struct RosterEntry {
        std::string name;
        bool imposter = false;
        bool dead = false;
        int color = 0;
        int avatar = 0;
    };
    std::vector<RosterEntry> roster;
    MyPV* pv = nullptr;

    /// Online: waits for this client's own readiness, then starts.
    void StartGame();
    void StartGameLocal();
    void GameOverLocal(bool impwin);
    void PlayerImposterLocal(const TransferMsg& m);
    void PlayerDeadLocal(const std::string& name);
    void PlayerAliveLocal(const std::string& name);
    void PlayerConnectedLocal(const std::string& name);

    RosterEntry* Entry(const std::string& name);
    /// How often the match start has run on this client (a rejoin runs it again).
    int startCount() const { return m_starts; }

    void Awake() override;
    void OnDestroy() override;

private:
    bool m_rosterBuilt = false;
    int m_starts = 0;
};
