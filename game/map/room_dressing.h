#pragma once
// What each room's look makes of the map grid, cell by cell: skirting and lamp strips along
// the walls, pipes, wall valves or screens, portholes on hull walls, crates, machines or
// lockers for free-standing blocks, what low cells carry, water over flooded floors. Shared
// by every map that names looks (the base, the cargo yard).

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/map/map_file.h"
#include "game/map/map_dressing.h"

struct RoomLook;

class RoomDressing {
public:
    /// `roomLooks` holds the look of each of the map file's rooms, by index.
    RoomDressing(const engine::map::MapFile& f, const std::vector<const RoomLook*>& roomLooks,
                 DressingMeshes& out);
    /// Round windows onto the sea in hull walls (an open yard has none).
    bool portholes = true;
    /// Where bubbles rise (outside windows, from flooded floors), and how often; none if unset.
    std::function<void(glm::vec3 at, float interval)> bubbles;
    void Run();

private:
    glm::vec3 Centre(int c, int r, float y = 0) const;
    const RoomLook* LookAt(int c, int r) const;
    bool IsFloor(int c, int r) const;
    int InteriorOf(int c, int r) const;
    void Cell(int c, int r);
    void WallEdge(int c, int r, int d, const RoomLook& look);
    void WallFixture(int c, int r, int d, const RoomLook& look);
    void Porthole(int c, int r, int d);
    void Flood(int c, int r);
    void BlockDress(int c, int r, const RoomLook& look);
    void LowDress(int c, int r, const RoomLook* look);
    void LabBenchTop(int c, int r, glm::vec3 p);
    void GalleyCounterTop(int c, int r, glm::vec3 p);

    const engine::map::MapFile& m_f;
    const std::vector<const RoomLook*>& m_roomLooks;
    DressingMeshes& m_out;
};
