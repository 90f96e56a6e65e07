#pragma once
// The map file: a character grid of floors and walls plus a list of named
// objects, one per line. The format knows nothing of any game; the game gives
// object kinds their meaning (see docs/map-format.md). Parsing never throws:
// every problem becomes a MapIssue naming the file line and, where there is
// one, the object.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::map {

/// What a grid cell is made of.
enum class CellKind : std::uint8_t {
    Void,   ///< outside the base: not walkable, nothing built
    Floor,  ///< walkable floor of a room (or corridor)
    Wall,   ///< full-height wall on the symbol's layer
    Low,    ///< waist-high obstacle (counter, planter): blocks walking, not sight
    Door,   ///< walkable gap in a wall that a door object must claim
};

std::string_view CellKindName(CellKind kind);

/// One entry of the legend.
struct SymbolDef {
    char symbol = 0;
    CellKind kind = CellKind::Void;
    std::string layer;  ///< collider layer name for Wall and Low cells
    int room = -1;      ///< index into MapFile::rooms for Floor cells
    int line = 0;
};

/// A named room; its floor is every grid cell carrying its symbol.
struct RoomDef {
    char symbol = 0;
    std::string name;
    glm::vec3 tint{0.8f};
    bool lockable = false;
    bool corridor = false;
    /// The look its scene dresses it in (`look=<name>`); empty: the scene's default.
    std::string look;
    int line = 0;
};

/// One line of the objects section: `kind id {json}`.
struct MapObject {
    std::string kind;
    std::string id;
    nlohmann::json props;
    int line = 0;
};

/// A problem found while loading, with where it was found.
struct MapIssue {
    int line = 0;        ///< 1-based file line, 0 when not tied to one
    std::string object;  ///< object id, when the issue is about an object
    std::string message;
    /// "file:line: object 'id': message" (parts that are unknown are left out).
    std::string Describe(std::string_view file) const;
};

/// Grid cell coordinates: column from the left, row from the top of the grid.
struct Cell {
    int c = 0;
    int r = 0;
    bool operator==(const Cell&) const = default;
};

/// An axis-aligned block of cells [c0, c1] x [r0, r1], inclusive.
struct CellRect {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    int width() const { return c1 - c0 + 1; }
    int height() const { return r1 - r0 + 1; }
    int area() const { return width() * height(); }
};

class MapFile {
public:
    std::string file;  ///< name used in messages
    std::string name;
    float cell = 1.0f;        ///< metres per grid cell
    float wallHeight = 2.5f;  ///< metres
    float lowHeight = 0.9f;   ///< metres, for Low cells
    std::vector<RoomDef> rooms;
    std::vector<SymbolDef> symbols;
    std::vector<std::string> grid;  ///< rows, top first, all the same width
    int gridLine = 0;               ///< file line of grid row 0
    std::vector<MapObject> objects;

    int cols() const { return grid.empty() ? 0 : static_cast<int>(grid[0].size()); }
    int rows() const { return static_cast<int>(grid.size()); }
    bool InGrid(int c, int r) const { return c >= 0 && r >= 0 && c < cols() && r < rows(); }

    const SymbolDef* Symbol(char s) const;
    /// Cells outside the grid are Void.
    CellKind KindAt(int c, int r) const;
    const SymbolDef* SymbolAt(int c, int r) const;
    /// Room index of a Floor cell, or of a Door cell's neighbouring floor; -1 otherwise.
    int RoomAt(int c, int r) const;
    bool Walkable(int c, int r) const;
    int FindRoom(std::string_view name) const;

    /// World position of a point given in cell units: integers are cell
    /// centres, so (c, r) is the middle of column c, row r. The grid is centred
    /// on the world origin; rows run toward -Z (the top of the file is north).
    glm::vec3 GridToWorld(glm::vec2 g, float y = 0.0f) const;
    /// Inverse of GridToWorld on the ground plane.
    glm::vec2 WorldToGrid(glm::vec3 w) const;
    /// The cell containing a world point.
    Cell CellOf(glm::vec3 w) const;
    /// World centre and size of a block of cells (y from `y0` to `y0 + height`).
    void RectToWorld(const CellRect& rect, float y0, float height, glm::vec3& center,
                     glm::vec3& size) const;
    /// World yaw (degrees, 0 = north/+Z, 90 = east/+X) of a grid direction.
    static float GridYaw(glm::vec2 gridDir);

    const MapObject* FindObject(std::string_view id) const;
    std::vector<const MapObject*> ObjectsOfKind(std::string_view kind) const;

    /// Covers every cell for which `pred(c, r)` holds with few rectangles
    /// (greedy: widest run first, then as many rows down as match).
    template <class Pred>
    std::vector<CellRect> MergeCells(Pred pred) const;

private:
    friend struct Parser;
    std::array<std::int16_t, 128> m_symbolIndex = Blank();
    static std::array<std::int16_t, 128> Blank() {
        std::array<std::int16_t, 128> a{};
        a.fill(-1);
        return a;
    }
};

/// Result of parsing: the map when there were no errors, and every issue found.
struct MapParseResult {
    std::optional<MapFile> map;
    std::vector<MapIssue> errors;
    bool ok() const { return map.has_value() && errors.empty(); }
    /// All errors, one per line, prefixed with the file name.
    std::string Describe(std::string_view file) const;
};

/// Parses and checks the format itself: sections, legend, grid symbols,
/// rectangular grid, object lines, JSON and duplicate ids. What the objects
/// mean is checked by the game's kinds.
MapParseResult ParseMap(std::string_view text, std::string fileName);

template <class Pred>
std::vector<CellRect> MapFile::MergeCells(Pred pred) const {
    const int w = cols(), h = rows();
    std::vector<std::uint8_t> used(static_cast<size_t>(w * h), 0);
    auto at = [&](int c, int r) -> std::uint8_t& { return used[static_cast<size_t>(r * w + c)]; };
    std::vector<CellRect> out;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (at(c, r) || !pred(c, r)) continue;
            int c1 = c;
            while (c1 + 1 < w && !at(c1 + 1, r) && pred(c1 + 1, r)) ++c1;
            int r1 = r;
            for (;;) {
                const int nr = r1 + 1;
                if (nr >= h) break;
                bool full = true;
                for (int x = c; x <= c1 && full; ++x) full = !at(x, nr) && pred(x, nr);
                if (!full) break;
                r1 = nr;
            }
            for (int y = r; y <= r1; ++y)
                for (int x = c; x <= c1; ++x) at(x, y) = 1;
            out.push_back({c, r, c1, r1});
        }
    }
    return out;
}

}  // namespace engine::map
