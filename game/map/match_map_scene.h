#pragma once
// The match map built into the scene. One `MatchMapScene` on the map's root
// object keeps the typed map and the scene objects made for it, so the match's
// classes find rooms, doors (in their fixed order), stations, vents, the
// emergency table, spawn points, patrol graphs and the ceiling by index or
// name instead of searching the scene.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/map/map_scene.h"
#include "game/map/match_map.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine

class MatchMapScene : public engine::Component {
public:
    /// Builds the map under a new root object and answers its MatchMapScene.
    static MatchMapScene& Build(engine::App& app, MatchMap map);
    /// The map of the current scene, or null.
    static MatchMapScene* Find(engine::App& app);

    const MatchMap& map() const { return m_map; }

    // Scene objects, parallel to the map's lists.
    std::vector<engine::GameObject*> doors;           ///< "Door <id>"; children "Trigger", "Leaf"
    std::vector<engine::GameObject*> triggers;        ///< task stations; child "Trigger", "Console"
    engine::GameObject* sabotagetask = nullptr;       ///< the lights-repair station
    std::vector<engine::GameObject*> connectedVents;  ///< by VentID; child "Trigger"
    engine::GameObject* emergencyTable = nullptr;     ///< child "Trigger" is the meeting volume
    std::vector<engine::GameObject*> spawnPoints;
    std::vector<engine::GameObject*> freeplayspawnPoints;
    std::vector<engine::GameObject*> waypoints;  ///< one per patrol graph; children are nodes
    engine::GameObject* celling = nullptr;       ///< shown in free-look only
    engine::GameObject* root = nullptr;

    /// Floors and every solid piece, for the navigation mesh.
    const engine::map::NavGeometry& navGeometry() const { return m_nav; }
    int builtObjects() const { return m_built; }

    engine::GameObject* Room(std::string_view name) const;

private:
    MatchMap m_map;
    engine::map::NavGeometry m_nav;
    int m_built = 0;
};
