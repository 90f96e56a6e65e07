#pragma once
// Walking distances over the map grid itself: a breadth-first flood over
// walkable cells (8 neighbours, no corner cutting). This is a grid check of
// the map's layout, independent of the navigation mesh; tests and tools use
// it to prove every place is reachable and to measure routes.

#include <functional>
#include <vector>

#include "engine/map/map_file.h"

namespace engine::map {

class GridReach {
public:
    /// `blocked` marks extra cells that cannot be walked (props on the floor).
    GridReach(const MapFile& map, std::function<bool(Cell)> blocked = {});

    /// Distances in metres from `start` to every cell; negative where unreachable.
    void From(Cell start);
    float DistanceTo(Cell c) const;
    bool Reachable(Cell c) const { return DistanceTo(c) >= 0.0f; }
    bool Passable(Cell c) const;
    /// Number of passable cells reached by the last From().
    int reachedCount() const { return m_reached; }
    int passableCount() const;

private:
    const MapFile& m_map;
    std::function<bool(Cell)> m_blocked;
    std::vector<float> m_dist;
    int m_reached = 0;
};

}  // namespace engine::map
