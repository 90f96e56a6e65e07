/*
 * Measures walking distances from one start cell across the map grid with Dijkstra's algorithm: a
 * straight step costs one cell size, a diagonal step about 1.41 times that. The map is held by
 * reference and must outlive the object. From() has to run first, because it refills the distance
 * table and the count that the distance queries and reachedCount() read.
 */
#include "engine/map/grid_reach.h"

#include <queue>

namespace engine::map {

GridReach::GridReach(const MapFile& map, std::function<bool(Cell)> blocked)
    : m_map(map), m_blocked(std::move(blocked)) {}

bool GridReach::Passable(Cell c) const {
    // An empty std::function throws when called, so it is tested first.
    return m_map.Walkable(c.c, c.r) && !(m_blocked && m_blocked(c));
}

int GridReach::passableCount() const {
    int n = 0;
    for (int r = 0; r < m_map.rows(); ++r)
        for (int c = 0; c < m_map.cols(); ++c) n += Passable({c, r}) ? 1 : 0;
    return n;
}

void GridReach::From(Cell start) {
    const int w = m_map.cols(), h = m_map.rows();
    m_dist.assign(static_cast<size_t>(w * h), -1.0f);
    m_reached = 0;
    if (!Passable(start)) return;
    // Dijkstra with two step costs; the grid is small enough for a plain heap.
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    auto idx = [w](Cell c) { return c.r * w + c.c; };
    m_dist[static_cast<size_t>(idx(start))] = 0.0f;
    open.push({0.0f, idx(start)});
    constexpr float kDiag = 1.41421356f;
    while (!open.empty()) {
        const auto [d, i] = open.top();
        open.pop();
        // A shorter path queues a cell again instead of updating its old entry. Dropping outdated
        // entries here also makes m_reached count each cell once.
        if (d > m_dist[static_cast<size_t>(i)]) continue;
        ++m_reached;
        const Cell c{i % w, i / w};
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (!dr && !dc) continue;
                const Cell n{c.c + dc, c.r + dr};
                // Passable() is false outside the grid, so this test must stay ahead of the m_dist
                // access below.
                if (!Passable(n)) continue;
                // No squeezing diagonally between two blocked cells.
                if (dr && dc && (!Passable({c.c + dc, c.r}) || !Passable({c.c, c.r + dr})))
                    continue;
                const float nd = d + (dr && dc ? kDiag : 1.0f) * m_map.cell;
                float& slot = m_dist[static_cast<size_t>(idx(n))];
                if (slot < 0.0f || nd < slot) {
                    slot = nd;
                    open.push({nd, idx(n)});
                }
            }
    }
}

float GridReach::DistanceTo(Cell c) const {
    if (!m_map.InGrid(c.c, c.r) || m_dist.empty()) return -1.0f;
    return m_dist[static_cast<size_t>(c.r * m_map.cols() + c.c)];
}

}  // namespace engine::map
