#pragma once
// The generated dressing of a match map: what each room's look makes of the
// grid (trims, pipes, portholes, crates, machines, plants, benches, beds),
// station screens and the hints of their mini-games, door frames and hatch
// windows, vent grilles with a lid, the seabed and drifting motes outside.
// Shapes are collected per material into a few merged meshes.

#include <glm/glm.hpp>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class MatchMapScene;
class RoomLooks;

/// Merged meshes by finish (lit with vertex colours, glowing) in square tiles of the map, so the
/// renderer can leave out the tiles off screen; water surfaces; and the sea floor.
struct DressingMeshes {
    static constexpr float kTile = 10.0f;  ///< metres
    using Tile = std::pair<int, int>;
    std::map<Tile, engine::MeshPtr> lit, glow;
    engine::MeshPtr water, seabed;
    static Tile TileOf(glm::vec3 p);
    void Box(const glm::mat4& m, glm::vec3 size, glm::vec3 color, bool glows = false);
    void Cylinder(const glm::mat4& m, glm::vec3 size, glm::vec3 color, bool glows = false);
    void Sphere(const glm::mat4& m, float radius, glm::vec3 color, bool glows = false);
};

/// Fills `out` with the map's dressing and adds the moving pieces (vent lids, hatch windows)
/// as renderers under their objects; answers how many renderers it made.
int DressMap(engine::App& app, MatchMapScene& scene, const RoomLooks& looks, DressingMeshes& out);

/// A column of bubbles rising from `at` under `parent`, one every `interval` seconds.
void AddBubbles(engine::App& app, engine::GameObject& parent, glm::vec3 at, float interval);

/// Bubbles rising from the moon pool's water and from the seabed outside the hull, a few at
/// a time through the object's ParticleBurst.
class BubbleColumn : public engine::Component {
public:
    float interval = 0.45f;  ///< seconds between bubbles
    void Awake() override;
    void Update() override;

private:
    float m_wait = 0;
};

/// The vent lid's swing while its animator plays "hatch".
class VentLid : public engine::Component {
public:
    engine::GameObject* lid = nullptr;
    void LateUpdate() override;
};
