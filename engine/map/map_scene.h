#pragma once
// Builds scene objects from a map file: floors per room, merged wall blocks
// per layer, ceilings, and whatever the game's object kinds make of the object
// lines (registered handlers). Every built piece carries a MapShape saying what
// it is; solid pieces, trigger volumes, floors and ceilings get a static
// collider of the same shape on the piece's layer.

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/map/map_file.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine

namespace engine::map {

/// The geometry of one built map piece, in its object's local frame (the
/// object's transform carries position and yaw).
class MapShape : public Component {
public:
    enum class Kind { Box, Cylinder };
    Kind kind = Kind::Box;
    glm::vec3 size{1};  ///< full extents; a cylinder uses x as diameter
    /// Volume that reports who is inside, instead of blocking.
    bool trigger = false;
    /// Blocks characters (and navigation). Triggers never do.
    bool solid = true;
    /// Drawn (floors, walls, props) or only a volume (triggers).
    bool visible = true;
    /// Baked into the navigation mesh as an obstacle (doors are not: they open).
    bool navObstacle = true;
    glm::vec3 color{0.7f};
    float alpha = 1;  ///< below 1: see-through (glass)
};

/// Triangle soup for building a navigation mesh: walkable floor faces and the
/// faces of everything that stands on it.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<unsigned> indices;        ///< three per triangle
    std::vector<unsigned char> walkable;  ///< one per triangle: 1 floor, 0 obstacle
    void AddBox(glm::vec3 center, glm::vec3 size, float yawDegrees, bool walkableTop);
    void AddFloor(glm::vec3 center, glm::vec2 sizeXZ);
    size_t triangleCount() const { return indices.size() / 3; }
};

struct MapBuildOptions {
    /// Collider layer for a layer name from the legend; -1 when unknown.
    std::function<int(std::string_view)> layerOf;
    int floorLayer = 0;
    int ceilingLayer = 0;
    /// Darkening of walls against their neighbouring floor tint.
    float wallShade = 0.55f;
    glm::vec3 wallColor{0.32f, 0.36f, 0.42f};
    /// Colour and opacity of wall cells by layer name, instead of wallColor.
    std::map<std::string, glm::vec4, std::less<>> layerColors;
};

class MapBuilder;

/// Makes scene objects for the objects of one kind.
using KindHandler = std::function<void(MapBuilder&, const MapObject&)>;

class MapBuilder {
public:
    MapBuilder(App& app, const MapFile& map, MapBuildOptions options);

    /// Handlers by object kind; an object of a kind with no handler is logged and skipped.
    void RegisterKind(std::string kind, KindHandler handler);

    /// Builds everything under one root object named after the map and answers it.
    GameObject& Build();

    App& app() const { return m_app; }
    const MapFile& map() const { return m_map; }
    GameObject& root() const { return *m_root; }
    /// A direct child of the root used to group pieces ("Walls", "Doors", ...), made on first use.
    GameObject& Group(std::string_view name);
    /// A piece with a shape, placed at `center` turned by `yaw` degrees.
    GameObject& AddShape(GameObject& parent, std::string name, int layer, glm::vec3 center,
                         float yaw, MapShape::Kind kind, glm::vec3 size, bool trigger, bool solid,
                         glm::vec3 color, bool visible = true, bool navObstacle = true);
    /// A bare marker (spawn point, patrol node).
    GameObject& AddMarker(GameObject& parent, std::string name, glm::vec3 position, float yaw);

    /// Floors, walls and every solid piece built so far, for the navigation mesh.
    const NavGeometry& navGeometry() const { return m_nav; }
    int builtObjects() const { return m_built; }

private:
    void AttachCollider(GameObject& o, const MapShape& shape);
    void BuildFloors();
    void BuildWalls();
    void BuildCeilings();

    App& m_app;
    const MapFile& m_map;
    MapBuildOptions m_options;
    std::map<std::string, KindHandler, std::less<>> m_kinds;
    GameObject* m_root = nullptr;
    NavGeometry m_nav;
    int m_built = 0;
};

}  // namespace engine::map
