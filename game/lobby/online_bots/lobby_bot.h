#pragma once
// A bot's avatar in the lobby hall of a bot room: a room object that the
// master client walks between the hall's waypoints, pausing now and then;
// every other client sees it through the transform stream. Its name, colour
// and model come from the master's "BotsData".

#include <glm/glm.hpp>
#include <optional>

#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/min_max.h"

class LobbyBot : public LobbyPlayer {
public:
    static constexpr const char* kTemplate = "LobbyBot";

    float stoppingDistance = 1;
    MinMaxFloat stayTime{1.0f, 3.5f};
    MinMaxFloat runTime{2.0f, 6.0f};
    float RunningTime = 0;
    std::optional<glm::vec3> CurrentWaypoint;
    float LastStayTime = 0;
    /// Index of the bot's name in GameData's AiNames.
    int NicknameId = 0;

    bool IsMine() const override { return false; }
    bool IsBot() const override { return true; }

    void UpdateBotValues(int nickname, int skin, int avatar);
    void UpdateWaypoint();
    void OnReachedDestination();

protected:
    bool Moves() const override;
    void StartUp() override;
    void InputStep() override;
    glm::vec3 InputDirection() const override;
};
