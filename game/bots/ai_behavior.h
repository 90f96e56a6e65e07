#pragma once
// The brain of a bot character. Each frame it picks where to walk and what to
// do: visit task stations (counting a task now and then), hunt a sensed
// crewmate once the kill cooldown is over (imposters), walk to a sensed body
// and report it (crewmates), and vote during meetings. It steers the
// character exactly as a human would, through AIControl and the character's
// own kill and report actions.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "game/player/character_hooks.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine
class AiAvoidance;
class AiTrigger;
class PlayerController;
class WaypointManager;

enum class BotTaskState { Open = 0, Finish = 1 };

class AIBehavior : public CharacterBrain {
public:
    static constexpr int kStandPoints = 10;
    static constexpr float kReportReach = 2.0f;
    static constexpr float kKillReach = 1.5f;
    static constexpr float kBotTurnSpeed = 800;
    static constexpr float kPauseOnHit = 0.5f;
    static constexpr float kOffPathSlack = 0.05f;
    static constexpr float kBackToMesh = 4.0f;
    static constexpr float kStandPointReach = 2.0f;
    static constexpr float kOffMeshReach = 8.0f;

    engine::Transform* MainBody = nullptr;
    PlayerController* cont = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    AiTrigger* _detector = nullptr;
    AiAvoidance* avoidance = nullptr;
    float MaxNodeDistance = 2;
    float TaskDurationAI = 20;
    std::vector<BotTaskState> triggers;
    int currenttask = 0;
    int currentIndex = 0;
    glm::vec3 currentNodeTarget{0};
    glm::vec3 _AIdir{0};
    WaypointManager* way = nullptr;
    bool startpatrol = false;
    bool AiInTask = false;
    float staytasktime = 0;
    bool AikillCoolDown = false;
    float cooldowntimer = 0;
    bool Aikiller = false;
    bool AiReporter = false;
    bool AiStartKilling = false;
    PlayerController* aiImpTarget = nullptr;
    bool Aivoting = false;
    bool imImposter = false;
    bool ImAlive = true;
    bool CanInput = false;
    bool hit = false;

    // CharacterBrain
    void Init(PlayerController& character) override;
    void Step() override { AiExecute(); }
    void ResetBrain() override { ResetAI(); }
    void KillFinished() override { AiStartKilling = false; }
    void RestartKillCooldown() override { StartKillCooldown(); }
    void CancelKillCooldown() override;

    void Initalize();
    void ParametersUpdate(bool = false);
    void AiExecute();
    void PlayerTrig();
    void GetRandomTasks();
    int ReturnUnFinishTask(int j);
    void FinishTask();
    void StartKillCooldown();
    void ResetAI();
    void PutVote();
    bool IsBotAllowedToReport() const;
    void playerhit();
    void NextWayPoint(int v);
    void Delay(std::function<void()> action, float seconds);

    /// Where the body stands, and the horizontal distance from it to a point.
    glm::vec3 BodyPosition() const;
    float FlatDistance(const glm::vec3& p) const;
    /// Where a character is found: its walking body alive, its corpse dead.
    static glm::vec3 BodyOf(const PlayerController& pc);
    int patrolNode() const { return m_node; }

private:
    int StationCount() const;
    glm::vec3 StandPoint(int station, int point) const;
    void Walk();
    void Patrol();
    bool TargetExists();
    bool m_subscribed = false;
    const PlayerController* m_noted = nullptr;
    std::uint64_t m_notedObject = 0;
    int m_node = 0;
};
