#pragma once
// A top-down overview of a match map as a list of flat 2D shapes in pixel
// coordinates: room floors and names, walls, doors, stations, vents and their
// links, the emergency table, spawn points, patrol graphs and (optionally) the
// navigation mesh. The desktop map viewer draws the list through the UI draw
// lists; RasterizeOverview paints it on the CPU for tools and tests.

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/map/match_map.h"

struct OverviewShape {
    enum class Kind { Rect, Circle, Line, Triangle, Text };
    Kind kind = Kind::Rect;
    glm::vec2 a{0}, b{0}, c{0};  ///< rect: min/max; circle: centre; line: ends; triangle: corners
    float radius = 0;            ///< circle radius; line and outline width
    bool filled = true;
    glm::vec4 color{1};
    std::string text;     ///< Text: drawn centred on `a`
    float textSize = 14;  ///< pixels
    bool bold = false;
};

struct MapOverview {
    int width = 0, height = 0;
    float pixelsPerMetre = 0;
    std::vector<OverviewShape> shapes;  ///< in drawing order
};

struct OverviewOptions {
    float pixelsPerMetre = 24;
    int margin = 48;
    bool drawNavMesh = true;
    bool drawPatrols = true;
};

/// Navigation mesh triangles in world space (three corners each), for the overlay.
using NavTriangles = std::vector<glm::vec3>;

MapOverview BuildOverview(const MatchMap& map, const NavTriangles& nav = {},
                          const OverviewOptions& options = {});

/// RGBA8 pixels, rows top first. Text needs a font file; without one it is left out (logged).
std::vector<std::uint8_t> RasterizeOverview(const MapOverview& overview);
/// Rasterizes and writes a PNG; false (and a logged error) when it cannot.
bool WriteOverviewPng(const MapOverview& overview, const std::filesystem::path& path);
