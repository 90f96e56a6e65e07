#pragma once
// One scripted step of a Missions level. The driver (MissionManager) asks a
// mission when its goal is reached and when it may move on; a mission only
// watches the state the match systems keep.

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {
class Transform;
}
class PlayerController;

class Mission {
public:
    /// The kinds a level file may name (the tag of each mission record).
    enum class Kind { Emergency, GoHatch, GoTo, HitCrew, MakeSabotage, MakeTask, ReportBody, Vote };

    virtual ~Mission() = default;

    /// Whether the mission's goal has been reached.
    virtual bool IsCompleted() = 0;
    /// What the off-screen indicator points at while the mission is current.
    virtual engine::Transform* GetIndicatorTarget() { return nullptr; }
    /// Once completed, whether the driver may go on to the next mission.
    virtual bool CanMoveNext() { return true; }
    /// Every mission of the level, when the match starts.
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnEnd() {}

    virtual Kind kind() const = 0;
    static std::string_view KindName(Kind k);
    /// The bot id the mission names, if it names one (checked against the level's bots).
    virtual int namedBot() const { return -1; }
    /// Whether the player needs the imposter's buttons (kill, vent, sabotage) for it.
    virtual bool needsImposter() const { return false; }

public:
    // Lookups for the kinds.

    /// The first bot of the match start's bot list that satisfies `pred`, or null.
    static PlayerController* FindBot(const std::function<bool(PlayerController&)>& pred);
    /// The bot whose brain has the mission identity `id`, or null.
    static PlayerController* FindBotById(int id);
    /// The local player's character.
    static PlayerController* GetPlayer();
};

/// A bot found by its mission identity, kept while its object lives: a character destroyed with
/// the previous match scene is searched again.
class CachedBot {
public:
    PlayerController* Get(int id);
    void Clear() {
        m_pc = nullptr;
        m_object = 0;
    }

private:
    PlayerController* m_pc = nullptr;
    std::uint64_t m_object = 0;
};
