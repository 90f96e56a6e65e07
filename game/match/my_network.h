#pragma once
// The match-side view of the room: participant counts, the crew's task
// target, the ready rules and the writers of the local player's status keys.
// Outside Online there is no room: writers do nothing, counts come from the
// offline match description, and this client is master.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "game/match/network_mode.h"

class MyNetwork : public engine::Component {
public:
    NetworkMode mode = NetworkMode::Online;
    int BotCountFreeplay = 9;

    // Statics of the current App.
    static MyNetwork*& net();
    static std::string& NickName();
    static bool& IsMasterClient();
    static int& MaxTask();
    /// The task manager's local progress, used when the room has none.
    static std::function<int()>& LocalTaskProgress();
    /// Whether the local human's character is alive; the character installs it.
    static std::function<bool()>& LocalCharacterAlive();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int PlayerCount() const;
    int ImposterCount() const;
    int TaskProgress() const;
    void CalaculateMaxTask();

    void SetProperty(bool v);
    void SetAliveStatus();
    void SetImposterStatus(bool v);
    void SetBodyStatus(bool v);

    bool AllPlayersReady() const;
    bool IsMeReady() const;
};
