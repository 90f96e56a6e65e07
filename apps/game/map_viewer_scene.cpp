/*
 * Builds a plan view of the match map with diagnostic shapes and text laid over it.
 * BuildMapViewerScene loads the map, samples a navigation mesh it builds itself, and collects
 * markers and links into shared meshes, which Overlay turns into one object each. The shapes are
 * fixed at build time; MapViewerController refits the camera and moves the labels every frame. It
 * doesn't look anything up, so the build has to hand it the camera, canvas, map size and labels.
 */
#include "map_viewer_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "engine/scene/camera.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/factory.h"
#include "game/map/match_map_loader.h"
#include "game/map/match_map_nav.h"
#include "game/map/match_map_scene.h"

using namespace engine;

namespace {

constexpr float kOverlayY = 0.06f;  // markers float just above the floor

const glm::vec4 kNetworkColors[] = {
    {0.85f, 0.35f, 0.95f, 1}, {0.2f, 0.8f, 0.95f, 1}, {0.95f, 0.6f, 0.2f, 1}};
const glm::vec4 kPatrolColors[] = {{1, 1, 1, 0.6f}, {0.6f, 0.9f, 1, 0.6f}, {1, 0.75f, 0.85f, 0.6f}};

// Keeps labels on their world points and the camera framing the whole map.
class MapViewerController : public Component {
public:
    // A map point and the text that follows it. The rect is borrowed from the text's object and
    // used unchecked, so that object has to live as long as the controller.
    struct Label {
        glm::vec3 world;
        ui::RectTransform* rect;
    };
    std::vector<Label> labels;
    ui::Canvas* canvas = nullptr;
    Camera* camera = nullptr;
    glm::vec2 mapSize{60, 40};

    void LateUpdate() override {
        if (!camera) return;
        // Fit the map (plus a margin) into whatever the window's shape is.
        const float aspect = std::max(camera->aspect(), 0.1f);
        // orthographicSize is half the visible height, so the width needed is divided by the
        // aspect and the larger result wins. For 60 x 40 at aspect 1.6 that is max(23, 20) = 23;
        // in a square window it is max(23, 32) = 32.
        camera->orthographicSize =
            std::max(mapSize.y * 0.5f + 3.0f, (mapSize.x * 0.5f + 2.0f) / aspect);
        // The camera gives window pixels while rects are placed in canvas units: at scale 2, pixel
        // 800 becomes 400.
        const float sf = canvas ? canvas->scaleFactor() : 1.0f;
        for (Label& l : labels) {
            const glm::vec3 s = camera->WorldToScreenPoint(l.world);
            l.rect->anchoredPosition = glm::vec2(s) / sf;
        }
    }
};

// A flat strip between two points (a line drawn on the floor).
void Segment(Mesh& mesh, glm::vec3 a, glm::vec3 b, float width, const glm::vec4& color) {
    const glm::vec3 d = b - a;
    // Only the length in plan counts. Points that coincide there give no direction to turn to, so
    // nothing is drawn.
    const float len = glm::length(glm::vec2(d.x, d.z));
    if (len < 1e-4f) return;
    // Zero yaw points along +z, the box's long axis; a segment along +x gives atan2(1, 0) = 90
    // degrees.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    glm::mat4 m = glm::translate(glm::mat4(1), (a + b) * 0.5f);
    m = glm::rotate(m, glm::radians(yaw), glm::vec3(0, 1, 0));
    // Scaling is multiplied in last and so acts first, while the box still lies along its own
    // axes; after the turn it would skew the strip.
    m = glm::scale(m, glm::vec3(width, 0.02f, len));
    static const MeshPtr unit = meshes::Box(glm::vec3(1));
    mesh.Append(*unit, m, color);
}

void Disc(Mesh& mesh, glm::vec3 c, float radius, const glm::vec4& color) {
    static const MeshPtr unit = meshes::Cylinder(0.5f, 1.0f, 16);
    glm::mat4 m = glm::translate(glm::mat4(1), c);
    m = glm::scale(m, glm::vec3(radius * 2, 0.04f, radius * 2));
    mesh.Append(*unit, m, color);
}

void Square(Mesh& mesh, glm::vec3 c, float half, const glm::vec4& color) {
    static const MeshPtr unit = meshes::Box(glm::vec3(1));
    glm::mat4 m = glm::translate(glm::mat4(1), c);
    m = glm::scale(m, glm::vec3(half * 2, 0.05f, half * 2));
    mesh.Append(*unit, m, color);
}

// The material stays white because the colours are already in the mesh, one per appended shape.
// Shapes with alpha below 1 belong in a mesh passed with transparent set.
GameObject& Overlay(App& app, GameObject& parent, const char* name, MeshPtr mesh,
                    bool transparent) {
    GameObject& o = app.CreateObject(name, &parent);
    auto mat = transparent ? Material::Transparent(name, glm::vec4(1), false)
                           : Material::Unlit(name, glm::vec4(1));
    o.AddComponent<MeshRenderer>(std::move(mesh), mat);
    return o;
}

}  // namespace

void BuildMapViewerScene(App& app) {
    // Seen from straight above, ambient plus the sun should give each floor its own tint.
    SceneRegistry::Of(app).settings.ambientColor = {0.3f, 0.3f, 0.32f};
    MatchMapLoadOptions load;
    load.navigation = false;  // built below, so the overlay can sample it
    MatchMapScene& scene = LoadMatchMapScene(app, load);
    const MatchMap& m = scene.map();
    GameObject& overlay = app.CreateObject("Viewer Overlay");

    // Navigation mesh: where the mesh is, sampled on a fine grid, as translucent green.
    auto navMesh = std::make_shared<Mesh>("navmesh coverage");
    // Counts the strips drawn, not grid cells; the title only asks whether there were any.
    int navCells = 0;
    if (auto nav = BuildMatchMapNav(app, scene, {}); nav.ok()) {
        const NavMesh& mesh = *nav.value();
        constexpr float kStep = 0.25f;
        const float w = static_cast<float>(m.file.cols()) * m.file.cell,
                    d = static_cast<float>(m.file.rows()) * m.file.cell;
        for (float z = -d * 0.5f + kStep * 0.5f; z < d * 0.5f; z += kStep) {
            float runStart = 0;
            bool inRun = false;
            // Goes one step past the right edge, where on is false, so that a run reaching the
            // edge is closed. With w = 1 the centres run from -0.375 to 0.375, and the extra one
            // at 0.625 ends the run at 0.5.
            for (float x = -w * 0.5f + kStep * 0.5f; x < w * 0.5f + kStep; x += kStep) {
                glm::vec3 hit;
                // The search may answer with a point up to 0.3 away. Taking only hits within 0.02
                // in x and z means the sample itself lies on the mesh; without that the green
                // would spread past its borders.
                const bool on = x < w * 0.5f && mesh.SamplePosition({x, 0, z}, 0.3f, hit) &&
                                std::fabs(hit.x - x) < 0.02f && std::fabs(hit.z - z) < 0.02f;
                if (on && !inRun) runStart = x, inRun = true;
                if (!on && inRun) {
                    inRun = false;
                    // Widens the run from cell centres to cell borders, x being the first miss.
                    // Hits at -0.375, -0.125 and 0.125 with a miss at 0.375 give -0.5 to 0.25,
                    // three steps wide.
                    const float x0 = runStart - kStep * 0.5f, x1 = x - kStep * 0.5f;
                    static const MeshPtr unit = meshes::Box(glm::vec3(1));
                    glm::mat4 t = glm::translate(glm::mat4(1), {(x0 + x1) * 0.5f, 0.03f, z});
                    t = glm::scale(t, {x1 - x0, 0.01f, kStep});
                    navMesh->Append(*unit, t, {0.2f, 0.9f, 0.45f, 0.2f});
                    ++navCells;
                }
            }
        }
    } else {
        log::Error("map viewer: no navigation mesh: {}", nav.error());
    }
    Overlay(app, overlay, "NavMesh", navMesh, true);

    // Markers: spawn points, stations, vents and their links, doors, patrol graphs.
    auto marks = std::make_shared<Mesh>("markers");
    auto lines = std::make_shared<Mesh>("links");
    // These discs are larger and lie 0.01 lower than the white ones, so a point in both lists
    // shows as a white disc with a coloured rim.
    for (const MapSpawn& s : m.freeplayspawnPoints)
        Disc(*marks, s.position + glm::vec3(0, kOverlayY, 0), 0.3f, {0.3f, 0.95f, 1, 1});
    for (const MapSpawn& s : m.spawnPoints)
        Disc(*marks, s.position + glm::vec3(0, kOverlayY + 0.01f, 0), 0.22f, {1, 1, 1, 1});
    for (const MapStation& s : m.stations)
        Square(*marks, s.position + glm::vec3(0, kOverlayY, 0), 0.28f, {1, 0.85f, 0.15f, 1});
    Square(*marks, m.sabotagetask.position + glm::vec3(0, kOverlayY, 0), 0.34f,
           {1, 0.5f, 0.05f, 1});
    // Network number of each vent, -1 while unvisited. Each unvisited vent starts a network and
    // spreads its number along the links: pairs 0-1 and 2-3 give 0, 0, 1, 1.
    std::vector<int> net(m.vents.size(), -1);
    int nets = 0;
    for (size_t i = 0; i < m.vents.size(); ++i) {
        if (net[i] >= 0) continue;
        std::vector<size_t> pending{i};
        net[i] = nets;
        while (!pending.empty()) {
            const size_t v = pending.back();
            pending.pop_back();
            // connectedID holds positions in m.vents, not VentID values. A vent gets its number
            // when it is pushed, so it is pushed only once and cycles of links come to an end.
            for (int to : m.vents[v].connectedID)
                if (net[static_cast<size_t>(to)] < 0)
                    net[static_cast<size_t>(to)] = nets, pending.push_back(static_cast<size_t>(to));
        }
        ++nets;
    }
    for (size_t i = 0; i < m.vents.size(); ++i) {
        const glm::vec4 c = kNetworkColors[static_cast<size_t>(net[i]) % std::size(kNetworkColors)];
        Square(*marks, m.vents[i].position + glm::vec3(0, kOverlayY + 0.02f, 0), 0.42f, c);
        // Links are expected in both vents' lists; drawing from the lower index puts down one
        // strip per pair instead of two overlapping ones.
        for (int to : m.vents[i].connectedID)
            if (to > static_cast<int>(i))
                Segment(*lines, m.vents[i].position + glm::vec3(0, 2.8f, 0),
                        m.vents[static_cast<size_t>(to)].position + glm::vec3(0, 2.8f, 0), 0.12f,
                        {c.r, c.g, c.b, 0.75f});
    }
    for (size_t g = 0; g < m.waypoints.size(); ++g) {
        const auto& nodes = m.waypoints[g].waypointNodes;
        const glm::vec4 c = kPatrolColors[g % std::size(kPatrolColors)];
        // The modulo closes the loop: with four nodes, 3 leads back to 0. A lone node yields a
        // zero-length segment, which Segment drops.
        for (size_t i = 0; i < nodes.size(); ++i)
            Segment(*lines, nodes[i].position + glm::vec3(0, 0.08f, 0),
                    nodes[(i + 1) % nodes.size()].position + glm::vec3(0, 0.08f, 0), 0.08f, c);
    }
    for (const MapDoor& d : m.doors) {
        static const MeshPtr unit = meshes::Box(glm::vec3(1));
        glm::mat4 t = glm::translate(glm::mat4(1), d.trigger.center);
        t = glm::rotate(t, glm::radians(d.trigger.yaw), glm::vec3(0, 1, 0));
        t = glm::scale(t, d.trigger.size);
        // Goes into the links mesh for its alpha of 0.22, as the markers are drawn opaque.
        lines->Append(*unit, t, {1, 0.4f, 0.2f, 0.22f});
    }
    Overlay(app, overlay, "Markers", marks, false);
    Overlay(app, overlay, "Links", lines, true);

    GameObject& sun = app.CreateObject("Sun");
    sun.transform().SetEulerAngles({80, 30, 0});
    sun.AddComponent<Light>().intensity = 0.72f;

    GameObject& camObj = app.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({0, 60, 0});
    camObj.transform().SetEulerAngles({90, 0, 0});
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.farClipPlane = 200;
    cam.backgroundColor = {0.03f, 0.08f, 0.15f, 1};

    auto& vc = camObj.AddComponent<MapViewerController>();
    vc.camera = &cam;
    vc.mapSize = {static_cast<float>(m.file.cols()) * m.file.cell,
                  static_cast<float>(m.file.rows()) * m.file.cell};
    ui::Canvas& canvas = ui::MakeCanvas(app, "Map Labels", {1600, 1100});
    vc.canvas = &canvas;
    auto label = [&](glm::vec3 world, std::string text, float size, glm::vec4 color, bool bold) {
        ui::Text& t = ui::MakeText(canvas.gameObject(), "Label " + text, text, size,
                                   ui::TextAnchor::MiddleCenter);
        t.outline = true;
        t.bold = bold;
        t.color = color;
        auto* rt = t.gameObject().GetComponent<ui::RectTransform>();
        // Anchored at the canvas origin with a centred pivot, so the position LateUpdate sets is
        // the middle of the text.
        rt->Place({0, 0}, {0, 0}, {220, 30}, {0.5f, 0.5f});
        vc.labels.push_back({world, rt});
    };
    for (const MapRoom& r : m.rooms)
        if (!r.corridor) label(r.labelPosition, r.name, 22, {1, 1, 1, 1}, true);
    for (const MapStation& s : m.stations)
        label(s.position + glm::vec3(0, 0, -0.75f), s.id, 14, {1, 0.9f, 0.4f, 1}, true);
    label(m.sabotagetask.position + glm::vec3(0, 0, -0.8f), "LIGHTS", 14, {1, 0.6f, 0.2f, 1}, true);
    for (const MapVent& v : m.vents)
        label(v.position + glm::vec3(0, 0, 0.8f), fmt::format("V{}", v.VentID), 14,
              {0.85f, 0.85f, 1, 1}, true);
    for (const MapDoor& d : m.doors)
        label(d.trigger.center + glm::vec3(0.9f, 0, 0.9f), d.id, 14, {1, 0.55f, 0.35f, 1}, true);

    ui::Text& title = ui::MakeText(
        canvas.gameObject(), "Title",
        fmt::format(
            "{}  {:.0f} x {:.0f} m   {} rooms   {} stations + lights   {} vents   {} doors   "
            "spawns {}/{}   {} patrols   navmesh {}",
            m.file.name, vc.mapSize.x, vc.mapSize.y,
            std::count_if(m.rooms.begin(), m.rooms.end(),
                          [](const MapRoom& r) { return !r.corridor; }),
            m.stations.size(), m.vents.size(), m.doors.size(), m.spawnPoints.size(),
            m.freeplayspawnPoints.size(), m.waypoints.size(), navCells > 0 ? "shown" : "missing"),
        ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    title.outline = true;
    // Kept out of vc.labels, so the title stays at its edge while the other texts follow their
    // points.
    title.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 0}, {0, 22}, {1500, 30},
                                                                {0.5f, 0});
}
