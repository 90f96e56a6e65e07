#pragma once
// The eight mission kinds a level can hold. Each watches one piece of match
// state; only ReportBody (a body laid at the start) and Vote (the bots'
// votes) feed back into the match.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "game/missions/mission.h"

namespace engine {
class GameObject;
}
class TaskTrigger;
class VentTrigger;

/// Any meeting starting (the emergency button or a body report).
class Emergency : public Mission {
public:
    bool IsCompleted() override;
    engine::Transform* GetIndicatorTarget() override;
    void OnAwake() override;
    Kind kind() const override { return Kind::Emergency; }

private:
    engine::GameObject* EmergnecyMeeting = nullptr;
};

/// The player hiding in the vent network at vent `hatchId`.
class GoHatch : public Mission {
public:
    std::int32_t hatchId = 0;
    bool IsCompleted() override;
    engine::Transform* GetIndicatorTarget() override { return IndicatorTarget; }
    void OnAwake() override;
    Kind kind() const override { return Kind::GoHatch; }
    bool needsImposter() const override { return true; }

private:
    engine::Transform* IndicatorTarget = nullptr;
};

/// The player walking within 2 units of `position`.
class GoTo : public Mission {
public:
    static constexpr float kReach = 2.0f;
    glm::vec3 position{0};
    bool IsCompleted() override;
    engine::Transform* GetIndicatorTarget() override { return IndicatorTarget; }
    void OnAwake() override;
    Kind kind() const override { return Kind::GoTo; }

private:
    engine::Transform* IndicatorTarget = nullptr;
};

/// The bot `botId` dying.
class HitCrew : public Mission {
public:
    std::int32_t botId = 0;
    bool IsCompleted() override;
    engine::Transform* GetIndicatorTarget() override;
    void OnAwake() override { bot.Clear(); }
    Kind kind() const override { return Kind::HitCrew; }
    int namedBot() const override { return botId; }
    bool needsImposter() const override { return true; }
    PlayerController* Bot() { return bot.Get(botId); }

private:
    CachedBot bot;
};

/// The player opening the sabotage panel; moves on when it closes. The fields steer the
/// tutorial's pointer only.
class MakeSabotage : public Mission {
public:
    bool isLightSabotage = false;
    std::string roomName;
    bool IsLightSabotage() const { return isLightSabotage; }
    const std::string& RoomName() const { return roomName; }
    bool IsCompleted() override;
    bool CanMoveNext() override { return !IsCompleted(); }
    Kind kind() const override { return Kind::MakeSabotage; }
    bool needsImposter() const override { return true; }
};

/// The player opening any task mini-game (the station is the indicator's target); moves on when
/// it closes.
class MakeTask : public Mission {
public:
    std::int32_t taskIndex = 0;
    bool IsCompleted() override;
    bool CanMoveNext() override { return !IsCompleted(); }
    engine::Transform* GetIndicatorTarget() override;
    void OnAwake() override;
    Kind kind() const override { return Kind::MakeTask; }

private:
    TaskTrigger* taskTrigger = nullptr;
};

/// The body of bot `botId` reported by the player, or removed.
class ReportBody : public Mission {
public:
    std::int32_t botId = 0;
    bool deadOnStart = false;
    bool IsCompleted() override;
    engine::Transform* GetIndicatorTarget() override;
    void OnAwake() override;
    Kind kind() const override { return Kind::ReportBody; }
    int namedBot() const override { return botId; }
    PlayerController* Bot() { return bot.Get(botId); }

private:
    CachedBot bot;
};

/// A meeting reaching its voting phase; moves on once the player can move again. While it is
/// current every bot votes against `againstBotId`.
class Vote : public Mission {
public:
    std::int32_t againstBotId = 0;
    bool IsCompleted() override;
    bool CanMoveNext() override;
    engine::Transform* GetIndicatorTarget() override;
    void OnAwake() override;
    Kind kind() const override { return Kind::Vote; }
    int namedBot() const override { return againstBotId; }
    /// The display name of the bot voted against, looked up afresh each call (empty: no such bot).
    std::string GetVoteName() const;

private:
    engine::GameObject* EmergnecyMeeting = nullptr;
};
