#pragma once
// Patrol graphs: ordered nodes a bot walks through in patrol mode. Nodes are
// scene objects so designers place them; a node whose object is gone is
// skipped by one.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/map/match_map.h"  // NodeState

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class MatchMapScene;

struct Node {
    NodeState state = NodeState::None;
    /// The node's scene object, by id so a destroyed one is noticed.
    engine::ObjectId transform = 0;
    Node() = default;
    explicit Node(engine::Transform& t);
};

/// Marks a node object while a graph is edited.
class WaypointNode : public engine::Component {};

class WaypointManager : public engine::Component {
public:
    std::vector<Node> waypointNodes;

    /// Position of node i, or of node i + 1 when node i's object is gone (origin if neither).
    glm::vec3 GetNodePosition(int i) const;
    NodeState GetNodeState(int i) const;
    int Count() const { return static_cast<int>(waypointNodes.size()); }

    /// Inserts a node at `index` (clamped), or appends.
    void AddNode(engine::Transform& t, int index);
    void AddNode(engine::Transform& t);
    /// Removes every node and destroys their objects.
    void ClearNodes();

    /// A graph per patrol list of the map, on the map's patrol objects (children are the nodes).
    static std::vector<WaypointManager*> BindMap(MatchMapScene& map);

private:
    const Node* Live(int i) const;
};
