/*
 * Keeps patrol nodes as an ordered list of object ids and answers position and state queries
 * through one shared lookup, Live. BindMap attaches a graph to a patrol object that has none, and
 * on later calls it returns the existing component untouched. Because ids are resolved at each
 * query, a node destroyed elsewhere is noticed without any callback.
 */
#include "game/bots/waypoint_manager.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/map/match_map_scene.h"

Node::Node(engine::Transform& t) : transform(t.gameObject().id()) {}

// With three nodes, i = 2 tests node 2 alone, i = -1 can still yield node 0, and i = 3 yields
// null. The result points into the vector, so it must not be held across AddNode or ClearNodes.
const Node* WaypointManager::Live(int i) const {
    for (int k = i; k <= i + 1; ++k) {
        if (k < 0 || k >= Count()) continue;
        const Node& n = waypointNodes[static_cast<size_t>(k)];
        if (app().ObjectById(n.transform)) return &n;
    }
    return nullptr;
}

glm::vec3 WaypointManager::GetNodePosition(int i) const {
    const Node* n = Live(i);
    if (!n) {
        engine::log::Warn("patrol '{}': no node object at {} or {}", gameObject().name(), i, i + 1);
        return glm::vec3(0);
    }
    return app().ObjectById(n->transform)->transform().position();
}

NodeState WaypointManager::GetNodeState(int i) const {
    const Node* n = Live(i);
    return n ? n->state : NodeState::None;
}

void WaypointManager::AddNode(engine::Transform& t, int index) {
    if (!t.gameObject().GetComponent<WaypointNode>()) t.gameObject().AddComponent<WaypointNode>();
    // An index of 9 in a list of 3 becomes 3, the append position; inserting past the end would be
    // undefined.
    index = std::clamp(index, 0, Count());
    waypointNodes.insert(waypointNodes.begin() + index, Node(t));
}

void WaypointManager::AddNode(engine::Transform& t) { AddNode(t, Count()); }

void WaypointManager::ClearNodes() {
    for (const Node& n : waypointNodes)
        if (engine::GameObject* o = app().ObjectById(n.transform)) app().Destroy(*o);
    waypointNodes.clear();
}

std::vector<WaypointManager*> WaypointManager::BindMap(MatchMapScene& map) {
    std::vector<WaypointManager*> out;
    const auto& patrols = map.map().waypoints;
    for (size_t g = 0; g < map.waypoints.size(); ++g) {
        engine::GameObject* o = map.waypoints[g];
        if (!o) continue;
        WaypointManager* w = o->GetComponent<WaypointManager>();
        if (!w) {
            w = &o->AddComponent<WaypointManager>();
            const auto& kids = o->children();
            for (size_t i = 0; i < kids.size(); ++i) {
                w->AddNode(kids[i]->transform());
                // Children pair with the map's nodes by position, so both orders must agree; a
                // child beyond the map's list keeps NodeState::None.
                if (g < patrols.size() && i < patrols[g].waypointNodes.size())
                    w->waypointNodes.back().state = patrols[g].waypointNodes[i].state;
            }
        }
        out.push_back(w);
    }
    return out;
}
