/*
 * Adds decoration on top of the plain map blocks by appending boxes, cylinders and spheres to the
 * output meshes. Run visits the grid and Cell decides by kind: floor cells dress the wall faces
 * beside them and may be flooded, while wall and low cells follow the look of the single room
 * around them. Variation comes from Hash01 and from c + r, both keyed to the cell, so no state
 * passes between cells. `portholes` and `bubbles` are read during the walk and must be set before
 * Run. Half-cell offsets assume cells one metre wide.
 */
#include "game/map/room_dressing.h"

#include <string>

#include "game/map/dressing_kit.h"
#include "game/map/room_looks.h"

using engine::map::CellKind;
using engine::map::MapFile;
using namespace dressing;

RoomDressing::RoomDressing(const MapFile& f, const std::vector<const RoomLook*>& roomLooks,
                           DressingMeshes& out)
    : m_f(f), m_roomLooks(roomLooks), m_out(out) {}

void RoomDressing::Run() {
    for (int r = 0; r < m_f.rows(); ++r)
        for (int c = 0; c < m_f.cols(); ++c) Cell(c, r);
}

glm::vec3 RoomDressing::Centre(int c, int r, float y) const {
    return m_f.GridToWorld({static_cast<float>(c), static_cast<float>(r)}, y);
}
// Null both outside every room and for a room number beyond the list of looks; Cell leaves such a
// floor undressed.
const RoomLook* RoomDressing::LookAt(int c, int r) const {
    const int room = m_f.RoomAt(c, r);
    return room >= 0 && room < static_cast<int>(m_roomLooks.size())
               ? m_roomLooks[static_cast<size_t>(room)]
               : nullptr;
}
bool RoomDressing::IsFloor(int c, int r) const { return m_f.KindAt(c, r) == CellKind::Floor; }

// The one room whose floor surrounds a blocked cell, or -1 (hull walls, room dividers).
int RoomDressing::InteriorOf(int c, int r) const {
    // Stays -1 until a floor neighbour names a room; `floor` records that there was such a
    // neighbour at all.
    int room = -1;
    bool floor = false;
    for (auto& d : kDirs) {
        const int nc = c + d[0], nr = r + d[1];
        const CellKind k = m_f.KindAt(nc, nr);
        // Blocked neighbours say nothing about ownership, so the cells of a longer block can still
        // find their room through their free sides.
        if (k == CellKind::Wall || k == CellKind::Low) continue;
        // Touching anything else, such as void, marks the cell as part of the hull.
        if (k != CellKind::Floor) return -1;
        const int nroom = m_f.RoomAt(nc, nr);
        // Floors of two different rooms on its sides make the cell a divider that neither look may
        // claim.
        if (room >= 0 && nroom != room) return -1;
        room = nroom;
        floor = true;
    }
    // A cell with no floor beside it, like the middle of a 3 by 3 block, also ends as -1.
    return floor ? room : -1;
}

void RoomDressing::Cell(int c, int r) {
    const CellKind k = m_f.KindAt(c, r);
    if (k == CellKind::Floor) {
        const RoomLook* look = LookAt(c, r);
        if (!look) return;
        if (look->flooded) Flood(c, r);
        // Each side is tested by itself, so a floor cell in a corner dresses two walls.
        for (int d = 0; d < 4; ++d) {
            const int nc = c + kDirs[d][0], nr = r + kDirs[d][1];
            if (m_f.KindAt(nc, nr) != CellKind::Wall) continue;
            WallEdge(c, r, d, *look);
            // Looks one cell past the wall: void or the edge of the grid there makes it hull. A
            // wall two cells thick therefore does not count.
            const bool hull = m_f.KindAt(nc + kDirs[d][0], nr + kDirs[d][1]) == CellKind::Void ||
                              !m_f.InGrid(nc + kDirs[d][0], nr + kDirs[d][1]);
            // A porthole takes the place of a fixture on the same face. With c = 4 and r = 2 the
            // sum 6 divides by 3, so that cell's hull faces get windows; other faces draw against
            // 0.3 with a separate key per side.
            if (hull && portholes && (c + r) % 3 == 0)
                Porthole(c, r, d);
            else if (!look->walls.empty() && Hash01(c, r, 20 + d) < 0.3f)
                WallFixture(c, r, d, *look);
        }
        return;
    }
    if (k != CellKind::Wall && k != CellKind::Low) return;
    const int room = InteriorOf(c, r);
    // Without one owning room there is no look to apply: walls stay plain and low blocks get the
    // default rim.
    if (room < 0) {
        if (k == CellKind::Low) LowDress(c, r, nullptr);
        return;
    }
    const RoomLook& look = *m_roomLooks[static_cast<size_t>(room)];
    if (k == CellKind::Wall)
        BlockDress(c, r, look);
    else
        LowDress(c, r, &look);
}

// Skirting, a lamp strip and, in piped rooms, pipes along one wall face of a floor cell.
void RoomDressing::WallEdge(int c, int r, int d, const RoomLook& look) {
    const glm::vec3 out = WorldDir(d);
    // The strips are long in X, so the odd directions turn them by 90 degrees to run along their
    // wall.
    const float yaw = d % 2 == 0 ? 0.0f : 90.0f;
    // Half a cell out from the centre is the wall's surface; everything below is set back from it
    // toward the room.
    const glm::vec3 face = Centre(c, r) + out * 0.5f;
    // Set back by half its 0.06 depth, so its back is flush with the wall, and raised by half its
    // 0.16 height, so it stands on the floor.
    m_out.Box(At(face - out * 0.03f + glm::vec3(0, 0.08f, 0), yaw), {1.0f, 0.16f, 0.06f},
              look.trim * 0.75f);
    m_out.Box(At(face - out * 0.02f + glm::vec3(0, 2.05f, 0), yaw), {1.0f, 0.05f, 0.04f},
              glm::mix(look.trim, glm::vec3(1), 0.45f), true);
    if (look.pipes) {
        // The turn about Z lays the upright cylinder along the wall. In this frame local +X points
        // up, so the second pipe, moved by 0.2 in X, runs at 2.22 + 0.2 = 2.42 m.
        const glm::mat4 along = glm::rotate(At(face - out * 0.14f + glm::vec3(0, 2.22f, 0), yaw),
                                            glm::radians(90.0f), {0, 0, 1});
        m_out.Cylinder(along, {0.16f, 1.0f, 0.16f}, {0.52f, 0.58f, 0.62f});
        m_out.Cylinder(glm::translate(along, {0.2f, 0, 0.06f}), {0.09f, 1.0f, 0.09f},
                       {0.78f, 0.45f, 0.25f});
        // A bracket on every second cell along the wall, since c + r changes by one per step.
        if ((c + r) % 2 == 0)
            m_out.Box(At(face - out * 0.12f + glm::vec3(0, 2.22f, 0), yaw), {0.06f, 0.3f, 0.26f},
                      {0.3f, 0.33f, 0.36f});
    }
}

// A valve wheel under a pressure gauge, or a wall screen, on one wall face of a floor
// cell: flat against the wall, so nobody walks into it.
void RoomDressing::WallFixture(int c, int r, int d, const RoomLook& look) {
    const glm::vec3 out = WorldDir(d);
    const float yaw = d % 2 == 0 ? 0.0f : 90.0f;
    const glm::vec3 wall = Centre(c, r) + out * 0.5f;
    // Cylinders stand along +Y: tip them so their axis points out of the wall.
    const auto facing = [&](glm::vec3 p) {
        return glm::rotate(At(p, yaw), glm::radians(90.0f), {1, 0, 0});
    };
    // Only "valves" and "screens" are drawn; any other name leaves the face without a fixture.
    if (look.walls == "valves") {
        const glm::mat4 wheel = facing(wall - out * 0.06f + glm::vec3(0, 1.15f, 0));
        m_out.Cylinder(wheel, {0.5f, 0.05f, 0.5f}, {0.78f, 0.22f, 0.18f});
        m_out.Cylinder(glm::translate(wheel, {0, -0.01f, 0}), {0.36f, 0.06f, 0.36f},
                       {0.3f, 0.33f, 0.36f});
        m_out.Cylinder(glm::translate(wheel, {0, -0.03f, 0}), {0.1f, 0.08f, 0.1f},
                       {0.78f, 0.22f, 0.18f});
        const glm::mat4 gauge = facing(wall - out * 0.04f + glm::vec3(0, 1.75f, 0));
        m_out.Cylinder(gauge, {0.28f, 0.04f, 0.28f}, {0.55f, 0.6f, 0.66f});
        m_out.Cylinder(glm::translate(gauge, {0, -0.02f, 0}), {0.22f, 0.02f, 0.22f},
                       {0.95f, 0.95f, 0.88f}, true);
        // The needle is placed from the wall and not in the gauge's frame. It spans 0.07 to 0.08 m
        // off the wall, clear of the casing, whose front is at 0.06.
        m_out.Box(At(wall - out * 0.075f + glm::vec3(0.0f, 1.78f, 0), yaw), {0.02f, 0.09f, 0.01f},
                  {0.85f, 0.15f, 0.1f});
    } else if (look.walls == "screens") {
        const glm::vec3 p = wall - out * 0.03f + glm::vec3(0, 1.45f, 0);
        m_out.Box(At(p, yaw), {0.8f, 0.52f, 0.06f}, {0.14f, 0.16f, 0.2f});
        // The lit panel reaches 0.075 m off the wall against the frame's 0.06, so it shows in
        // front instead of sharing a plane with it.
        m_out.Box(At(p - out * 0.035f, yaw), {0.68f, 0.4f, 0.02f},
                  glm::mix(look.trim, glm::vec3(0.05f, 0.2f, 0.3f), 0.35f), true);
    }
}

// A round window onto the sea in a hull wall, seen from the floor cell beside it.
void RoomDressing::Porthole(int c, int r, int d) {
    // Cell sends only cells whose c + r divides by 3 here, so the test for 6 below picks every
    // second window. The bubbles start 2.2 m from the floor cell's centre: 0.5 to the wall, 1.0
    // through it and 0.7 beyond its outer face.
    const glm::vec3 out = WorldDir(d);
    // At 0.47 the frame, 0.1 thick, is sunk 0.02 into the wall and stands 0.08 out into the room.
    const glm::vec3 p = Centre(c, r) + out * 0.47f + glm::vec3(0, 1.45f, 0);
    const float yaw = d % 2 == 0 ? 0.0f : 90.0f;
    const glm::mat4 facing = glm::rotate(At(p, yaw), glm::radians(90.0f), {1, 0, 0});
    m_out.Cylinder(facing, {0.72f, 0.1f, 0.72f}, {0.62f, 0.66f, 0.7f});
    m_out.Cylinder(glm::translate(facing, {0, -0.03f, 0}), {0.56f, 0.1f, 0.56f},
                   {0.08f, 0.32f, 0.62f}, true);
    // Every other window has bubbles rising outside it.
    if ((c + r) % 6 == 0 && bubbles)
        bubbles(Centre(c, r, -0.4f) + out * 2.2f, 0.7f + Hash01(c, r, 16));
}

// Standing water over a flooded floor cell, with a bubble now and then.
void RoomDressing::Flood(int c, int r) {
    // Goes to the separate water mesh. The slab is 0.06 thick around y = 0.05, so it spans 0.02 to
    // 0.08 and stays clear of the floor surface.
    Put(m_out.water, "water", *Unit().box, glm::scale(At(Centre(c, r, 0.05f)), {1.0f, 0.06f, 1.0f}),
        {0.2f, 0.5f, 0.68f});
    // An unset `bubbles` is skipped. One key decides whether the cell bubbles and another sets the
    // second argument.
    if (bubbles && Hash01(c, r, 30) < 0.05f) bubbles(Centre(c, r, 0.05f), 0.9f + Hash01(c, r, 31));
}

// Dressing wraps around the wall block and is slightly wider than its cell, so it hides the
// block's faces instead of flickering against them. An unknown `blocks` name adds nothing.
void RoomDressing::BlockDress(int c, int r, const RoomLook& look) {
    const float h = m_f.wallHeight;
    const glm::vec3 base = Centre(c, r);
    if (look.blocks == "crates") {
        // Two crates a cell, a little turned, the upper one smaller.
        const float turn = (Hash01(c, r, 1) - 0.5f) * 8.0f;
        const glm::vec3 wood = glm::vec3(0.66f, 0.47f, 0.28f) * (0.85f + 0.3f * Hash01(c, r, 2));
        // The lower crate spans 0 to 1.24 m and the upper 1.24 to 2.5 m. These heights are fixed
        // and do not follow wallHeight, unlike the other two kinds.
        m_out.Box(At(base + glm::vec3(0, 0.62f, 0), turn), {1.04f, 1.24f, 1.04f}, wood);
        m_out.Box(At(base + glm::vec3(0, 1.87f, 0), -turn), {1.04f, 1.26f, 1.04f}, wood * 0.9f);
        // Bands below 1.2 m take the lower crate's turn and the others the upper crate's opposite
        // one. At 1.07 wide they stand 0.015 proud of the wood.
        for (float y : {0.2f, 1.05f, 1.45f, 2.3f})
            m_out.Box(At(base + glm::vec3(0, y, 0), y < 1.2f ? turn : -turn), {1.07f, 0.07f, 1.07f},
                      wood * 0.55f);
    } else if (look.blocks == "machines") {
        // Centred 0.01 above half height and 0.02 taller than the wall, so it starts at the floor
        // and covers the block's top as well.
        m_out.Box(At(base + glm::vec3(0, h * 0.5f + 0.01f, 0)), {1.04f, h + 0.02f, 1.04f},
                  {0.4f, 0.46f, 0.52f});
        m_out.Box(At(base + glm::vec3(0, h * 0.72f, 0)), {1.07f, 0.12f, 1.07f}, look.trim, true);
        for (int i = 0; i < 3; ++i)
            m_out.Box(At(base + glm::vec3(0, 0.35f + 0.28f * static_cast<float>(i), 0)),
                      {1.06f, 0.05f, 1.06f}, {0.25f, 0.28f, 0.32f});
    } else if (look.blocks == "lockers") {
        m_out.Box(At(base + glm::vec3(0, h * 0.5f + 0.01f, 0)), {1.04f, h + 0.02f, 1.04f},
                  look.trim * 0.7f);
        // Each offset draws two thin slabs deeper than the casing, one crossing in Z and one in X,
        // so the grooves show on all four sides.
        for (float x : {-0.17f, 0.17f}) {
            m_out.Box(At(base + glm::vec3(x, h * 0.5f, 0)), {0.03f, h * 0.9f, 1.07f},
                      look.trim * 0.4f);
            m_out.Box(At(base + glm::vec3(0, h * 0.5f, x)), {1.07f, h * 0.9f, 0.03f},
                      look.trim * 0.4f);
        }
    }
}

void RoomDressing::LowDress(int c, int r, const RoomLook* look) {
    const float top = m_f.lowHeight;
    const glm::vec3 p = Centre(c, r, top);
    // The look may be null for a block that no single room owns; the empty name then falls through
    // to the rim. The reference keeps the temporary string alive until the function ends.
    const std::string& kind = look ? look->lows : std::string();
    if (kind == "plants") {
        m_out.Box(At(p + glm::vec3(0, 0.01f, 0)), {0.96f, 0.03f, 0.96f}, {0.3f, 0.2f, 0.13f});
        for (int i = 0; i < 3; ++i) {
            // Each tuft lies up to 0.3 m from the middle on either axis and 0.18 to 0.28 m above
            // the block, given draws between 0 and 1.
            const glm::vec3 o((Hash01(c, r, i) - 0.5f) * 0.6f, 0.18f + 0.1f * Hash01(c, r, i + 5),
                              (Hash01(c, r, i + 9) - 0.5f) * 0.6f);
            m_out.Sphere(At(p + o), 0.32f + 0.12f * Hash01(c, r, i + 3),
                         glm::vec3(0.22f, 0.6f, 0.28f) * (0.8f + 0.4f * Hash01(c, r, i + 7)));
        }
    } else if (kind == "benches") {
        m_out.Box(At(p + glm::vec3(0, 0.03f, 0)), {1.02f, 0.06f, 1.02f}, {0.9f, 0.93f, 0.95f});
        // The slab is 0.06 thick and starts at the block's top, so the items must be raised by
        // 0.06 to stand on it. Counters do the same.
        LabBenchTop(c, r, p + glm::vec3(0, 0.06f, 0));
    } else if (kind == "counters") {
        m_out.Box(At(p + glm::vec3(0, 0.03f, 0)), {1.02f, 0.06f, 1.02f}, {0.7f, 0.74f, 0.78f});
        GalleyCounterTop(c, r, p + glm::vec3(0, 0.06f, 0));
    } else if (kind == "beds") {
        m_out.Box(At(p + glm::vec3(0, 0.07f, 0)), {0.98f, 0.14f, 0.98f}, {0.93f, 0.95f, 0.97f});
        // Neighbouring cells differ in parity, so a bed two cells long gets exactly one pillow.
        if ((c + r) % 2 == 0)
            m_out.Box(At(p + glm::vec3(0, 0.18f, 0)), {0.5f, 0.1f, 0.35f}, {0.75f, 0.88f, 0.95f});
    } else if (kind == "consoles") {
        m_out.Box(At(p + glm::vec3(0, 0.02f, 0)), {0.98f, 0.04f, 0.98f}, {0.2f, 0.24f, 0.3f});
        m_out.Box(At(p + glm::vec3(0, 0.05f, 0)), {0.7f, 0.02f, 0.5f}, {0.3f, 0.95f, 0.6f}, true);
    } else {
        // Plain obstacles get a rim so they read as furniture rather than holes.
        m_out.Box(At(p + glm::vec3(0, 0.01f, 0)), {1.0f, 0.02f, 1.0f}, {0.6f, 0.66f, 0.72f});
    }
}

// What stands on a lab bench cell: a rack of sample tubes, a microscope, a glowing flask
// or a tray of dishes, picked per cell so a bench reads as worked at.
void RoomDressing::LabBenchTop(int c, int r, glm::vec3 p) {
    const glm::vec3 o((Hash01(c, r, 5) - 0.5f) * 0.3f, 0, (Hash01(c, r, 6) - 0.5f) * 0.3f);
    const float turn = Hash01(c, r, 8) * 90.0f;
    const glm::vec3 metal(0.45f, 0.5f, 0.56f);
    // A draw of 0.6 gives 2.4, cut to 2, the flask. The tray is the default, so it takes 3 and
    // anything outside the cases.
    switch (static_cast<int>(Hash01(c, r, 4) * 4.0f)) {
        case 0:
            m_out.Box(At(p + o + glm::vec3(0, 0.04f, 0), turn), {0.42f, 0.08f, 0.14f}, metal);
            // Tubes at -0.12, 0 and 0.12 m along the rack, turned with it. They span 0.04 to 0.26
            // m in height, so their lower ends sit inside the 0.08 m rack.
            for (int i = -1; i <= 1; ++i)
                m_out.Cylinder(
                    glm::translate(At(p + o, turn), {0.12f * static_cast<float>(i), 0.15f, 0}),
                    {0.06f, 0.22f, 0.06f},
                    i == 0 ? glm::vec3(0.95f, 0.55f, 0.3f) : glm::vec3(0.35f, 0.95f, 0.85f), true);
            break;
        case 1: {
            // All parts are placed in this one frame, so the microscope keeps its shape whatever
            // the turn.
            const glm::mat4 m = At(p + o, turn);
            m_out.Box(glm::translate(m, {0, 0.02f, 0}), {0.22f, 0.04f, 0.28f},
                      {0.2f, 0.22f, 0.26f});
            m_out.Box(glm::translate(m, {0, 0.16f, -0.09f}), {0.06f, 0.28f, 0.06f},
                      {0.2f, 0.22f, 0.26f});
            m_out.Cylinder(
                glm::rotate(glm::translate(m, {0, 0.26f, -0.02f}), glm::radians(35.0f), {1, 0, 0}),
                {0.07f, 0.2f, 0.07f}, {0.92f, 0.93f, 0.95f});
            m_out.Box(glm::translate(m, {0, 0.1f, 0.02f}), {0.16f, 0.02f, 0.14f},
                      {0.35f, 0.95f, 0.85f}, true);
            break;
        }
        case 2:
            m_out.Cylinder(At(p + o + glm::vec3(0, 0.08f, 0)), {0.18f, 0.16f, 0.18f},
                           {0.35f, 0.95f, 0.85f}, true);
            // The neck starts at 0.15 m, just inside the body's top at 0.16, which leaves no gap.
            m_out.Cylinder(At(p + o + glm::vec3(0, 0.22f, 0)), {0.06f, 0.14f, 0.06f},
                           {0.85f, 0.95f, 0.97f});
            break;
        default:
            m_out.Box(At(p + o + glm::vec3(0, 0.01f, 0), turn), {0.5f, 0.02f, 0.32f}, metal * 0.8f);
            // Stepping by 2 gives -1 and 1 only: two dishes, none in the middle.
            for (int i = -1; i <= 1; i += 2)
                m_out.Cylinder(
                    glm::translate(At(p + o, turn), {0.12f * static_cast<float>(i), 0.03f, 0}),
                    {0.16f, 0.03f, 0.16f}, {0.8f, 0.95f, 0.9f});
            break;
    }
}

// A galley counter cell carries a hob, a pot, a chopping board or a sink.
void RoomDressing::GalleyCounterTop(int c, int r, glm::vec3 p) {
    const glm::vec3 o((Hash01(c, r, 5) - 0.5f) * 0.25f, 0, (Hash01(c, r, 6) - 0.5f) * 0.25f);
    const glm::vec3 steel(0.62f, 0.66f, 0.7f);
    switch (static_cast<int>(Hash01(c, r, 4) * 4.0f)) {
        case 0:
            // The parity of i picks left or right and i < 2 picks the row, giving four rings. Ring
            // 1, at (0.22, -0.22), is the hot one, with its own colour and the lit flag.
            for (int i = 0; i < 4; ++i)
                m_out.Cylinder(
                    At(p + glm::vec3(i % 2 == 0 ? -0.22f : 0.22f, 0.01f, i < 2 ? -0.22f : 0.22f)),
                    {0.3f, 0.02f, 0.3f},
                    i == 1 ? glm::vec3(0.95f, 0.35f, 0.15f) : glm::vec3(0.12f, 0.12f, 0.14f),
                    i == 1);
            break;
        case 1:
            m_out.Cylinder(At(p + o + glm::vec3(0, 0.13f, 0)), {0.36f, 0.26f, 0.36f}, steel);
            // The lid is wider than the pot and starts at 0.255 m, slightly below the rim at 0.26,
            // so the two join.
            m_out.Cylinder(At(p + o + glm::vec3(0, 0.27f, 0)), {0.38f, 0.03f, 0.38f}, steel * 0.8f);
            m_out.Sphere(At(p + o + glm::vec3(0, 0.3f, 0)), 0.04f, {0.15f, 0.15f, 0.17f});
            break;
        case 2: {
            // Up to 20 degrees to either side, so the board stays roughly square to the counter.
            const float turn = (Hash01(c, r, 8) - 0.5f) * 40.0f;
            m_out.Box(At(p + o + glm::vec3(0, 0.02f, 0), turn), {0.5f, 0.04f, 0.34f},
                      {0.72f, 0.52f, 0.32f});
            for (int i = 0; i < 3; ++i)
                m_out.Sphere(At(p + o +
                                glm::vec3(-0.14f + 0.14f * static_cast<float>(i), 0.08f,
                                          0.04f * static_cast<float>(i % 2))),
                             0.05f,
                             i == 1 ? glm::vec3(0.9f, 0.3f, 0.2f) : glm::vec3(0.35f, 0.75f, 0.3f));
            break;
        }
        default:
            // Like the hob, the sink ignores the random offset `o` and stays centred in its cell.
            // The spout meets the top of the 0.24 m tap and reaches forward over the basin.
            m_out.Box(At(p + glm::vec3(0, 0.005f, 0)), {0.6f, 0.01f, 0.5f}, {0.25f, 0.28f, 0.32f});
            m_out.Cylinder(At(p + glm::vec3(0, 0.12f, -0.2f)), {0.04f, 0.24f, 0.04f}, steel);
            m_out.Box(At(p + glm::vec3(0, 0.24f, -0.12f)), {0.04f, 0.04f, 0.18f}, steel);
            break;
    }
}
