#pragma once
// The match map as the game sees it: rooms, doors in their fixed order,
// lockable rooms, task stations, the lights-repair station, vents, the
// emergency table, both spawn lists, patrol graphs, props and ceilings, read
// from a map file's objects and checked for what a match needs. World
// positions are metres; grid positions in the file are converted on load.

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map/map_file.h"

namespace engine {
class Resources;
}

/// An oriented box: centre, full size, yaw in degrees about +Y.
struct MapBox {
    glm::vec3 center{0};
    glm::vec3 size{1};
    float yaw = 0;
    bool Contains(glm::vec3 p) const;
};

struct MapRoom {
    std::string name;
    glm::vec3 tint{0.8f};
    bool lockable = false;
    bool corridor = false;
    /// Name of the look it is dressed in (game/map/room_looks.h); empty for the default.
    std::string look;
    /// Floor as merged blocks of cells (world boxes of zero height at y = 0).
    std::vector<engine::map::CellRect> floorCells;
    /// Centre of the room's largest floor block: where its name is shown.
    glm::vec3 labelPosition{0};
    float area = 0;  ///< m²
};

struct MapDoor {
    std::string id;
    int index = 0;  ///< position in the door list, the same on every client
    std::string room;
    MapBox trigger;  ///< opens the door for passers-by
    MapBox leaf;     ///< the door panel that blocks the gap while shut
    /// The gap's cells (one run along a wall).
    std::vector<engine::map::Cell> cells;
    int line = 0;
};

struct MapLockableRoom {
    std::string name;
    std::vector<int> doors;  ///< indices into MatchMap::doors
};

/// A task station (or the lights-repair station).
struct MapStation {
    std::string id;
    int index = 0;  ///< position in the station list (lights: 0)
    int panel = 0;  ///< mini-game panel it opens
    std::string label;
    std::string room;
    glm::vec3 position{0};  ///< where a player stands to use it
    float yaw = 0;          ///< direction the console faces (toward the player)
    MapBox trigger;
    MapBox prop;  ///< the console against the wall
    std::string propShape;
    // Bot standing circle.
    glm::vec3 pos{0};
    glm::vec3 rot{0};
    float offset = 0.5f;
    float RadiusAroundTarget = 0.5f;
    int line = 0;

    /// World position of bot standing place i around the station.
    glm::vec3 GetPosition(int i) const;
};

struct MapVent {
    std::string id;
    int VentID = 0;
    std::vector<int> connectedID;
    /// Connections deliberately without a way back.
    std::vector<int> oneWay;
    std::string room;
    glm::vec3 position{0};
    MapBox trigger;
    int line = 0;
};

struct MapTable {
    std::string id;
    glm::vec3 position{0};
    float radius = 1.2f;
    float triggerRadius = 2.2f;
    std::string room;
};

struct MapSpawn {
    glm::vec3 position{0};
    float yaw = 0;       ///< degrees
    std::string source;  ///< id of the object that placed it
};

enum class NodeState { None = 0, Task = 1 };

struct MapPatrolNode {
    glm::vec3 position{0};
    NodeState state = NodeState::None;
};

struct MapPatrol {
    std::string id;
    std::vector<MapPatrolNode> waypointNodes;
};

struct MapProp {
    std::string id;
    std::string shape;  ///< "box" or "cylinder"
    MapBox box;
    glm::vec3 color{0.6f};
    bool solid = true;
    int layer = 0;
    /// "matte" (lit), "water" (moving light, a faint glow) or "glow" (lamps, screens).
    std::string finish = "matte";
};

struct MatchMapLoad;

class MatchMap {
public:
    /// Minimum spawn counts: 30 participants plus one, and ten for free play.
    static constexpr int kMinSpawnPoints = 31;
    static constexpr int kMinFreeplaySpawnPoints = 10;
    /// Closest two spawn points of one list may stand (two character widths).
    static constexpr float kSpawnSpacing = 0.8f;
    static constexpr std::string_view kBaseMapPath = "maps/base.map";

    engine::map::MapFile file;
    std::vector<MapRoom> rooms;  ///< in file order
    std::vector<MapDoor> doors;  ///< `Sabotage.doors` order
    std::vector<MapLockableRoom> lockableRooms;
    std::vector<MapStation> stations;  ///< `TaskManager.triggers` order
    MapStation sabotagetask;           ///< the lights-repair station
    std::vector<MapVent> vents;        ///< `VentsSystem.connectedVents`: index = VentID
    MapTable emergencyTable;
    std::vector<MapSpawn> spawnPoints;
    std::vector<MapSpawn> freeplayspawnPoints;
    std::vector<MapPatrol> waypoints;
    std::vector<MapProp> props;

    /// Parses and checks a map file's text.
    static MatchMapLoad FromText(std::string_view text, std::string fileName);
    /// Loads from the assets folder; errors are logged and answered.
    static MatchMapLoad Load(const engine::Resources& resources,
                             std::string_view path = kBaseMapPath);
    /// Loads, or on any error logs it and answers the small built-in map so a
    /// match can still run.
    static MatchMap LoadOrFallback(const engine::Resources& resources,
                                   std::string_view path = kBaseMapPath);
    /// A small valid map held in code.
    static MatchMap Fallback();

    const MapRoom* FindRoom(std::string_view name) const;
    const MapLockableRoom* FindLockableRoom(std::string_view name) const;
    const MapVent* FindVent(int ventId) const;
    /// Room name at a world point, empty outside every room.
    std::string RoomAt(glm::vec3 world) const;
    /// Grid cells covered by solid props, the table and station consoles.
    bool BlockedByProp(engine::map::Cell cell) const;

private:
    friend struct MatchMapBuilder;
    std::vector<unsigned char> m_propBlocked;
};

struct MatchMapLoad {
    std::optional<MatchMap> map;
    std::vector<engine::map::MapIssue> errors;
    std::string file;
    bool ok() const { return map.has_value() && errors.empty(); }
    std::string Describe() const;
};
