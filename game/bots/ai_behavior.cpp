/*
 * Runs a bot's decisions one frame at a time: AiExecute picks a target point, settles the kill,
 * the cooldown and the stay at a station, and ends in Walk, which turns the agent's path into a
 * direction for the character. Hunts and reports begin in PlayerTrig, which runs when the sensed
 * list changes, a station is finished or the kill cooldown ends, and which leaves its choice in
 * aiImpTarget with Aikiller or AiReporter set. AiExecute follows that choice over later frames
 * until it is done or void. Init comes first, since it fills the station list and copies the
 * character's state.
 */
#include "game/bots/ai_behavior.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "game/bots/ai_trigger.h"
#include "game/bots/bot_hooks.h"
#include "game/bots/waypoint_manager.h"
#include "game/map/match_map_scene.h"
#include "game/match/game_data.h"
#include "game/player/player_controller.h"

namespace {
float KillCoolDown() { return GameData::setting() ? GameData::setting()->KillCoolDown : 30.0f; }
float VotingTime() { return GameData::setting() ? GameData::setting()->VotingTime : 30.0f; }

}  // namespace

// Asked before a hunt or report goes on, because aiImpTarget may point to a freed character. Once
// the object id is noted the pointer is only compared, not dereferenced.
bool AIBehavior::TargetExists() {
    if (!aiImpTarget) return false;
    // The target's object is noted when it is first seen (it is alive then); later frames look
    // the object up by id, so a hunt costs no search of the scene per frame.
    if (aiImpTarget != m_noted) {
        m_noted = aiImpTarget;
        m_notedObject = aiImpTarget->gameObject().id();
    }
    engine::GameObject* o = app().ObjectById(m_notedObject);
    return o && o->GetComponent<PlayerController>() == aiImpTarget;
}

void AIBehavior::Init(PlayerController& character) {
    cont = &character;
    if (!MainBody && character.MainBody) MainBody = &character.MainBody->transform();
    Initalize();
}

glm::vec3 AIBehavior::BodyPosition() const {
    return MainBody ? MainBody->position() : transform().position();
}

// Height is dropped, so a target above or below the body's origin can still be reached.
float AIBehavior::FlatDistance(const glm::vec3& p) const {
    glm::vec3 d = BodyPosition() - p;
    d.y = 0;
    return glm::length(d);
}

glm::vec3 AIBehavior::BodyOf(const PlayerController& pc) {
    if (!pc.ImAlive() && pc.Deadbody) return pc.Deadbody->transform().position();
    if (pc.MainBody) return pc.MainBody->transform().position();
    return pc.transform().position();
}

int AIBehavior::StationCount() const {
    const BotHooks& h = BotHooks::Of(app());
    if (h.stationCount) return h.stationCount();
    const MatchMapScene* map = MatchMapScene::Find(app());
    return map ? static_cast<int>(map->map().stations.size()) : 0;
}

// A point from the hook is returned untouched; only the map's own point is moved onto the mesh,
// and it keeps its height. For the map, a station out of range yields the body's own position,
// which is distance 0 and so counts as arrived.
glm::vec3 AIBehavior::StandPoint(int station, int point) const {
    const BotHooks& h = BotHooks::Of(app());
    if (h.standPoint) return h.standPoint(station, point);
    const MatchMapScene* map = MatchMapScene::Find(app());
    if (!map || station < 0 || station >= static_cast<int>(map->map().stations.size()))
        return BodyPosition();
    glm::vec3 p = map->map().stations[static_cast<size_t>(station)].GetPosition(point);
    // A stand point behind a console or too close to a wall would be reached by no path; the
    // nearest walkable point stands in for it.
    const auto& mesh = engine::Navigation::Of(app()).mesh();
    glm::vec3 on;
    if (mesh && mesh->SamplePosition(p, kStandPointReach, on)) p = glm::vec3(on.x, p.y, on.z);
    return p;
}

// The station states are copied here once, so a station finished elsewhere later stays Open for
// this bot. They must be filled before GetRandomTasks, which would find nothing to choose from and
// start a patrol.
void AIBehavior::Initalize() {
    auto& rnd = app().random();
    const BotHooks& h = BotHooks::Of(app());
    const int n = StationCount();
    triggers.assign(static_cast<size_t>(n), BotTaskState::Open);
    for (int i = 0; i < n; ++i)
        if (h.stationFinished && h.stationFinished(i))
            triggers[static_cast<size_t>(i)] = BotTaskState::Finish;
    GetRandomTasks();

    AikillCoolDown = true;
    cooldowntimer = KillCoolDown();

    if (agent) {
        agent->gameObject().SetActive(true);
        agent->updateRotation = false;
        agent->updatePosition = true;
        agent->avoidancePriority = 100;
        // The body walks; the agent only plans from where the body stands.
        agent->Stop();
        agent->SetEnabled(true);
    }
    if (_detector) {
        _detector->gameObject().SetActive(true);
        _detector->ai = this;
    }
    if (avoidance) avoidance->gameObject().SetActive(true);

    // Random offsets keep bots on the same route from moving in lockstep: with the default of 2,
    // arrival counts from 2 to 3 units away, and speed falls to between 75% and 100%.
    MaxNodeDistance += rnd.Range(0.0f, 1.0f);
    if (cont) cont->Speed *= rnd.Range(0.75f, 1.0f);
    if (agent) agent->radius += rnd.Range(-0.1f, 0.2f);

    if (MatchMapScene* map = MatchMapScene::Find(app())) {
        auto graphs = WaypointManager::BindMap(*map);
        if (!graphs.empty())
            way = graphs[static_cast<size_t>(rnd.Range(0, static_cast<int>(graphs.size())))];
    }
    if (cont) cont->turnSpeed = kBotTurnSpeed;

    ParametersUpdate();
    // Keeps a second Initalize from subscribing the same handlers again.
    if (cont && !m_subscribed) {
        m_subscribed = true;
        cont->OnAliveChange().Subscribe([this](bool v) { ParametersUpdate(v); });
        cont->OnImposterChange().Subscribe([this](bool v) { ParametersUpdate(v); });
        cont->OnVariableChange().Subscribe([this](bool v) { ParametersUpdate(v); });
    }
}

// The event's value is ignored and all three flags are read afresh, so one handler serves all
// three events.
void AIBehavior::ParametersUpdate(bool) {
    if (!cont) return;
    imImposter = cont->imImposter();
    ImAlive = cont->ImAlive();
    CanInput = cont->CanInput();
}

// With no stations the choice is -1: the bot goes on patrol, currentIndex becomes 0 so that it
// stays usable as an index, and currenttask keeps -1 so that FinishTask marks nothing.
void AIBehavior::GetRandomTasks() {
    const int n = StationCount();
    const int a = n > 0 ? ReturnUnFinishTask(app().random().Range(0, n)) : -1;
    currenttask = currentIndex = a;
    AiInTask = false;
    staytasktime = TaskDurationAI;
    startpatrol = a == -1;
    if (startpatrol) currentIndex = 0;
    // The new station is the target at once, so this step's arrival check does not see the old one.
    if (!startpatrol && !Aikiller && !AiReporter)
        currentNodeTarget = StandPoint(currentIndex, Index % kStandPoints);
}

// Returns j if it is open, else the first open station, else a random one, so a bot that has done
// them all keeps visiting. With states Finish, Open, Open, j = 0 gives 1 and j = 2 gives 2.
int AIBehavior::ReturnUnFinishTask(int j) {
    const int n = static_cast<int>(triggers.size());
    if (n == 0) return -1;
    if (j >= 0 && j < n && triggers[static_cast<size_t>(j)] != BotTaskState::Finish) return j;
    for (int i = 0; i < n; ++i)
        if (triggers[static_cast<size_t>(i)] != BotTaskState::Finish) return i;
    return app().random().Range(0, n);
}

// The target is set first because the kill and arrival checks measure against it; Walk comes last
// and uses the result. The early returns for blocked input and for a bump skip all of that, so the
// cooldown and the station stay stand still meanwhile.
void AIBehavior::AiExecute() {
    if (!cont) return;
    const float dt = app().time().deltaTime();
    const BotHooks& h = BotHooks::Of(app());
    if (h.matchOver && h.matchOver()) {
        // The match is decided: a bot takes no more actions (and stands where it is).
        cont->AIControl(glm::vec3(0));
        return;
    }
    if (!CanInput) {
        // Aivoting is cleared as soon as one delayed vote is scheduled, so later frames add no
        // more. The max keeps the range valid for a short voting time: 0.3 gives 0.5 to 0.5.
        if (Aivoting && ImAlive && h.votingStarted && h.votingStarted()) {
            Delay([this] { PutVote(); }, app().random().Range(0.5f, std::max(0.5f, VotingTime())));
            Aivoting = false;
        }
        return;
    }
    if (hit) return;

    if (Aikiller || AiReporter) {
        if (!TargetExists()) {
            Aikiller = AiReporter = false;
            aiImpTarget = nullptr;
        } else {
            currentNodeTarget = BodyOf(*aiImpTarget);
            if (AiReporter) {
                // The walk to a body is void once the target lives, the bot has died or the body
                // is removed. On arrival it ends even if reports are forbidden, or the bot would
                // stay beside the body.
                bool end = aiImpTarget->ImAlive() || !ImAlive ||
                           (h.bodyHidden && h.bodyHidden(*aiImpTarget));
                if (FlatDistance(currentNodeTarget) < kReportReach) {
                    if (IsBotAllowedToReport()) {
                        if (h.reportBody)
                            h.reportBody(*cont, *aiImpTarget);
                        else
                            engine::log::Warn("bot '{}' found a body but nobody takes reports",
                                              cont->_name);
                    }
                    end = true;
                }
                if (end) {
                    AiReporter = false;
                    aiImpTarget = nullptr;
                }
            }
        }
    } else if (!startpatrol) {
        currentNodeTarget = StandPoint(currentIndex, Index % kStandPoints);
    } else {
        Patrol();
    }

    // The character's own victim choice must match the hunted target, because youKiller acts on
    // that choice and not on aiImpTarget. Without both hooks no kill starts.
    if (imImposter && ImAlive && !AikillCoolDown && !AiStartKilling && Aikiller && aiImpTarget) {
        if (!aiImpTarget->ValidVictim()) {
            // Dead, dying under another imposter's kill, or an imposter after all.
            Aikiller = false;
            aiImpTarget = nullptr;
        } else if (FlatDistance(BodyOf(*aiImpTarget)) < kKillReach && cont->cankill() &&
                   h.chosenVictim && h.chosenVictim(*cont) == aiImpTarget && h.youKiller) {
            // A kill that did not start (its victim was taken first) leaves the bot free to go on.
            AiStartKilling = h.youKiller(*cont);
            Aikiller = false;
            aiImpTarget = nullptr;
        }
    }

    // The flag drops before PlayerTrig is called, because an imposter picks no victim while it is
    // set.
    if (imImposter && AikillCoolDown) {
        cooldowntimer -= dt;
        if (cooldowntimer <= 0) {
            AikillCoolDown = false;
            cooldowntimer = KillCoolDown();
            PlayerTrig();
        }
    }

    if (AiInTask) {
        staytasktime -= dt;
        if (staytasktime <= 0) {
            AiInTask = false;
            FinishTask();
        }
    }

    if (!startpatrol && !AiInTask && !Aikiller && !AiReporter &&
        FlatDistance(currentNodeTarget) < MaxNodeDistance) {
        AiInTask = true;
        staytasktime = TaskDurationAI;
    }

    Walk();
}

// Moves on to the next node once the current one is within MaxNodeDistance and wraps at the end:
// with 3 nodes the order is 0, 1, 2, 0.
void AIBehavior::Patrol() {
    if (!way || way->Count() == 0) {
        // No graph to follow: back to the stations.
        GetRandomTasks();
        // GetRandomTasks asks for a patrol again when there are no stations; it is refused here,
        // as there is no graph to walk.
        if (startpatrol) startpatrol = false;
        currentNodeTarget = StandPoint(std::max(currentIndex, 0), Index % kStandPoints);
        return;
    }
    currentNodeTarget = way->GetNodePosition(m_node);
    if (FlatDistance(currentNodeTarget) < MaxNodeDistance) {
        if (++m_node >= way->Count()) m_node = 0;
        currentNodeTarget = way->GetNodePosition(m_node);
    }
}

// Steers by the path planned in an earlier frame, then asks for a new one from the body's present
// position. Off the mesh the last direction is kept as long as it is not zero.
void AIBehavior::Walk() {
    const glm::vec3 body = BodyPosition();
    if (agent && agent->isOnNavMesh()) {
        if (agent->remainingDistance() > agent->stoppingDistance) {
            const auto& corners = agent->path().corners;
            if (corners.size() < 2) {
                // A degenerate path: stand still this frame, and still ask again below, or the
                // bot would never get a path back.
                agent->ResetPath();
                _AIdir = glm::vec3(0);
            } else {
                _AIdir = corners[1] - body;
                // A body pressed past the mesh edge (into a wall corner) first heads back to the
                // mesh point the path starts from, or the wall keeps it where it is.
                glm::vec3 back = corners[0] - body;
                back.y = 0;
                if (glm::length(back) > kOffPathSlack) {
                    glm::vec3 along = corners[1] - corners[0];
                    along.y = 0;
                    const float l = glm::length(along);
                    // Adds a unit step along the path to the pull back to the mesh. At 0.25 units
                    // off the path the pull is 0.25 * 4 = 1, equal to the forward part; at 0.5 it
                    // is twice as strong.
                    _AIdir = (l > 1e-5f ? along / l : glm::vec3(0)) + back * kBackToMesh;
                }
            }
        } else {
            _AIdir = glm::vec3(0);
        }
    } else if (agent && glm::length(_AIdir) < 1e-5f) {
        // Off the mesh with no direction to keep (a ghost that stopped inside a console, say):
        // walking on in the last direction would be standing still for good, so it heads for
        // the nearest walkable point instead.
        const auto& mesh = engine::Navigation::Of(app()).mesh();
        glm::vec3 on;
        if (mesh && mesh->SamplePosition(body, kOffMeshReach, on)) _AIdir = on - body;
    }
    _AIdir.y = 0;
    if (agent) {
        // Plan from where the body stands now; the path is read next frame.
        agent->transform().SetPosition(body);
        if (MainBody) agent->transform().SetRotation(MainBody->rotation());
        agent->SetNextPosition(body);
        if (agent->isOnNavMesh() && !agent->SetDestination(currentNodeTarget)) agent->ResetPath();
    }
    const float len = glm::length(_AIdir);
    // A near-zero vector becomes a full stop, since normalizing it would divide by almost nothing.
    _AIdir = len > 1e-5f ? _AIdir / len : glm::vec3(0);
    cont->AIControl(AiStartKilling ? glm::vec3(0) : _AIdir);
}

// An imposter marks stations too but adds no progress. The draw is 0 to 9, so a ratio of 3 counts
// about 3 tasks in 10. PlayerTrig comes last, so a hunt or report can take over from the station
// just chosen.
void AIBehavior::FinishTask() {
    if (currenttask >= 0 && currenttask < static_cast<int>(triggers.size()))
        triggers[static_cast<size_t>(currenttask)] = BotTaskState::Finish;
    GetRandomTasks();
    if (!imImposter) {
        const int r = app().random().Range(0, 10);
        if (r < GameData::AiTaskSubmitRatio()) {
            BotHooks& h = BotHooks::Of(app());
            if (h.addTaskProgress && cont)
                h.addTaskProgress(*cont);
            else
                engine::log::Warn("bot task counted but no task manager keeps the progress");
        }
    }
    PlayerTrig();
}

// Leaves a hunt or report that is already running alone. An imposter draws once per call, so after
// a failed draw it waits for the next event. A crew bot looks for the dead in the same list, which
// works because _detector->Alive() drops only characters whose object is gone.
void AIBehavior::PlayerTrig() {
    if (!cont || !_detector) return;
    auto& rnd = app().random();
    const BotHooks& h = BotHooks::Of(app());
    if (imImposter) {
        if (!ImAlive || AikillCoolDown || Aikiller) return;
        if (AiInTask) {
            // The interrupted station is written off as finished without counting progress, even
            // if no victim is chosen below.
            AiInTask = false;
            if (currenttask >= 0 && currenttask < static_cast<int>(triggers.size()))
                triggers[static_cast<size_t>(currenttask)] = BotTaskState::Finish;
            GetRandomTasks();
        }
        std::vector<PlayerController*> c;
        for (PlayerController* p : _detector->Alive())
            if (p != cont && p->ValidVictim()) c.push_back(p);
        const int r = rnd.Range(0, 10);
        if (r < GameData::AiKillRatio() && !c.empty()) {
            aiImpTarget = c[static_cast<size_t>(rnd.Range(0, static_cast<int>(c.size())))];
            Aikiller = true;
        }
        return;
    }
    if (!ImAlive || AiReporter) return;
    std::vector<PlayerController*> c;
    for (PlayerController* p : _detector->Alive())
        if (p != cont && !p->ImAlive() && !(h.bodyHidden && h.bodyHidden(*p))) c.push_back(p);
    if (c.empty() || !IsBotAllowedToReport()) return;
    aiImpTarget = c[static_cast<size_t>(rnd.Range(0, static_cast<int>(c.size())))];
    AiReporter = true;
    // The station is not marked finished here, so the bot can return to it after the report and
    // stay the full time.
    if (AiInTask) {
        AiInTask = false;
        staytasktime = TaskDurationAI;
    }
}

void AIBehavior::StartKillCooldown() {
    AikillCoolDown = true;
    cooldowntimer = KillCoolDown();
}

// PlayerTrig has to come last: it would return early while AikillCoolDown is still set.
void AIBehavior::CancelKillCooldown() {
    AikillCoolDown = false;
    cooldowntimer = KillCoolDown();
    AiStartKilling = false;
    PlayerTrig();
}

// Flags and target are cleared before the detector is emptied, because ResetTrigger calls
// PlayerTrig. The agent is moved while disabled, so it comes back at the body's position and
// without its old path. The chosen station is kept.
void AIBehavior::ResetAI() {
    AiReporter = Aivoting = AiStartKilling = AiInTask = Aikiller = false;
    aiImpTarget = nullptr;
    if (agent) {
        agent->SetEnabled(false);
        agent->transform().SetPosition(BodyPosition());
        agent->SetEnabled(true);
        agent->SetNextPosition(BodyPosition());
        agent->ResetPath();
    }
    if (_detector) _detector->ResetTrigger();
}

// Runs after a delay, so it checks again whether the bot is alive; it may have died since the vote
// was scheduled.
void AIBehavior::PutVote() {
    const BotHooks& h = BotHooks::Of(app());
    if (!cont || !ImAlive) return;
    if (h.putVote)
        h.putVote(*cont);
    else
        engine::log::Warn("bot '{}' has a vote but no meeting takes it", cont->_name);
}

bool AIBehavior::IsBotAllowedToReport() const {
    const BotHooks& h = BotHooks::Of(app());
    return !h.botReportsAllowed || h.botReportsAllowed();
}

// While hit is set AiExecute returns early, so the brain and its agent both rest for kPauseOnHit
// and resume together.
void AIBehavior::playerhit() {
    hit = true;
    if (agent) agent->SetEnabled(false);
    Delay(
        [this] {
            if (agent) agent->SetEnabled(true);
            hit = false;
        },
        kPauseOnHit);
}

// A negative v starts a patrol from node 0; otherwise v becomes both the station to walk to and
// the one FinishTask marks.
void AIBehavior::NextWayPoint(int v) {
    if (v < 0) {
        startpatrol = true;
        m_node = 0;
        return;
    }
    currentIndex = currenttask = v;
    AiInTask = false;
    staytasktime = TaskDurationAI;
    startpatrol = false;
}

void AIBehavior::Delay(std::function<void()> action, float seconds) {
    Invoke(seconds, std::move(action));
}
