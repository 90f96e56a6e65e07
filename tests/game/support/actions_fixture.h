#pragma once
// A character scene with the match HUD and a meeting object that records
// the roster messages it receives.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/actions/action_hud.h"
#include "game/actions/input_manager.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/player/character_hooks.h"
#include "game/support/character_fixture.h"

/// The roster side of the meeting object: remembers who was reported dead, alive, disconnected.
class RosterLog : public engine::Component {
public:
    std::vector<std::string> dead, alive, disconnected, connected;
    void PlayerDeadLocal(const std::string& n) { dead.push_back(n); }
    void PlayerAliveLocal(const std::string& n) { alive.push_back(n); }
    void PlayerDisconnectedLocal(const std::string& n) { disconnected.push_back(n); }
    void PlayerConnectedLocal(const std::string& n) { connected.push_back(n); }
    void PlayerImposterLocal(const TransferMsg&) {}
    void Awake() override {
        ReceiveMessage(*this, Msg::PlayerDead, &RosterLog::PlayerDeadLocal);
        ReceiveMessage(*this, Msg::PlayerAlive, &RosterLog::PlayerAliveLocal);
        ReceiveMessage(*this, Msg::PlayerDisconnected, &RosterLog::PlayerDisconnectedLocal);
        ReceiveMessage(*this, Msg::PlayerConnected, &RosterLog::PlayerConnectedLocal);
        ReceiveMessage(*this, Msg::PlayerImposter, &RosterLog::PlayerImposterLocal);
    }
};

struct ActionsFixture : CharacterFixture {
    MyPV* meeting = nullptr;
    RosterLog* roster = nullptr;
    InputManager* hud = nullptr;

    ActionsFixture() {
        engine::GameObject& m = app.CreateObject("VotingPanel");
        meeting = &m.AddComponent<MyPV>();
        meeting->mode = NetworkMode::Offline;
        roster = &m.AddComponent<RosterLog>();
        CharacterHooks::Of(app).meetingPV = [this] { return meeting; };
        hud = &ActionHud::Build(app, nullptr, nullptr, meeting);
    }

    /// Lets the characters start, then switches their input on (which empties the reaches).
    void Begin(std::initializer_list<PlayerController*> list) {
        Frames(2);
        for (PlayerController* pc : list) pc->SetCanInput(true);
        Frames(2);
    }
    /// Teleports a character; the body takes the pose at once, so its own walk starts there.
    void Place(PlayerController& pc, glm::vec3 at) {
        pc.MainBody->transform().SetPosition(at);
        engine::PhysicsWorld::Of(app).SyncTransforms();
    }
    /// Advances by `seconds` in whole frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
};
