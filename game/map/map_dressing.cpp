/*
 * Turns a built match map into its decoration. DressMap runs a Dresser once over the scene: static
 * shapes are baked with their world matrices into the caller's DressingMeshes, split by finish and
 * map tile, while hatch windows, bands and vent lids become objects with their own renderers.
 * Because matrices are read at that moment, the scene's triggers, doors and vents must already
 * stand in their places. Two components carry on afterwards: BubbleColumn emits particles on a
 * timer, and VentLid turns its lid according to the vent's animator.
 */
#include "game/map/map_dressing.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/renderers.h"
#include "game/map/dressing_kit.h"
#include "game/map/match_map_scene.h"
#include "game/map/room_dressing.h"
#include "game/map/room_looks.h"

using engine::GameObject;
using engine::map::CellKind;
using engine::map::MapFile;
using engine::map::MapShape;

namespace {

using namespace dressing;

// A panel below 0 takes the first colour and one above 7 the last. The clamp's 7 is the table's
// last index, so the two must change together.
glm::vec3 Panel(int panel) {
    // Screen colours by mini-game, so a console's glow hints at what it asks.
    static const glm::vec3 k[] = {{0.35f, 0.9f, 1.0f},  {0.4f, 1.0f, 0.55f}, {1.0f, 0.8f, 0.3f},
                                  {0.45f, 1.0f, 0.4f},  {0.4f, 0.75f, 1.0f}, {1.0f, 0.55f, 0.35f},
                                  {0.85f, 0.55f, 1.0f}, {1.0f, 0.45f, 0.7f}};
    return k[static_cast<size_t>(std::clamp(panel, 0, 7))];
}

// Lives for a single DressMap call. It holds references to the scene, looks and output, so all of
// them must outlive it.
class Dresser {
public:
    Dresser(engine::App& app, MatchMapScene& scene, const RoomLooks& looks, DressingMeshes& out)
        : m_app(app), m_scene(scene), m_f(scene.map().file), m_looks(looks), m_out(out) {
        // Stores addresses, one per room in the order of the map's room list, which RoomDressing
        // receives alongside the grid.
        for (const MapRoom& r : scene.map().rooms) m_roomLooks.push_back(&looks.For(r));
    }

    int Run() {
        RoomDressing rooms(m_f, m_roomLooks, m_out);
        // Has to be set before rooms.Run(), so that the room pass can place its bubble columns
        // through this Dresser.
        rooms.bubbles = [this](glm::vec3 at, float interval) { Bubbles(at, interval); };
        rooms.Run();
        Stations();
        Doors();
        Vents();
        Props();
        Seabed();
        // Two for each dressed door and one for each vent; merged meshes and bubble columns are
        // not counted.
        return m_renderers;
    }

private:
    glm::vec3 Centre(int c, int r, float y = 0) const {
        return m_f.GridToWorld({static_cast<float>(c), static_cast<float>(r)}, y);
    }

    // Does nothing unless the station has a child "Console" with a MapShape. All pieces are placed
    // in the console's local space, with the origin taken as the middle of the shape, so half of
    // size.y is its top.
    void Station(GameObject& station, int panel, bool lights) {
        GameObject* console = station.Find("Console");
        const MapShape* s = console ? console->GetComponent<MapShape>() : nullptr;
        if (!s) return;
        const glm::mat4 m = console->transform().LocalToWorld();
        // Consoles above 1.2 m carry an upright screen on their front face; lower ones carry it on
        // top.
        const bool tall = s->size.y > 1.2f;
        const glm::vec3 col = lights ? glm::vec3(1.0f, 0.85f, 0.25f) : Panel(panel);
        // The console's +Z faces the player; the screen leans toward them.
        const glm::vec3 top(0, s->size.y * 0.5f, 0);
        if (tall) {
            const glm::mat4 screen = glm::translate(m, {0, 0.15f, s->size.z * 0.5f + 0.02f});
            m_out.Box(screen, {s->size.x * 0.6f, 0.5f, 0.03f}, col, true);
        } else {
            const glm::mat4 screen =
                glm::rotate(glm::translate(m, top + glm::vec3(0, 0.05f, s->size.z * 0.05f)),
                            glm::radians(-28.0f), {1, 0, 0});
            m_out.Box(screen, {s->size.x * 0.78f, 0.04f, s->size.z * 0.55f}, {0.12f, 0.14f, 0.18f});
            // The dark base ends 0.02 above its centre and this slab reaches 0.035, so the glow
            // stands clear of the base instead of sharing a surface with it. Its smaller width and
            // depth leave a dark rim.
            m_out.Box(glm::translate(screen, {0, 0.025f, 0}),
                      {s->size.x * 0.66f, 0.02f, s->size.z * 0.44f}, col, true);
        }
        const glm::mat4 back = glm::translate(m, top + glm::vec3(0, 0, -s->size.z * 0.3f));
        const glm::vec3 metal(0.55f, 0.6f, 0.66f);
        if (lights) {
            for (int i = -1; i <= 1; ++i)
                m_out.Box(glm::translate(back, {0.18f * static_cast<float>(i), 0.15f, 0}),
                          {0.1f, 0.3f, 0.08f},
                          i == 0 ? glm::vec3(0.1f) : glm::vec3(0.95f, 0.8f, 0.1f));
            // Stations() passes panel 0 for the lights console, so without this return it would
            // get the pipe as well.
            return;
        }
        // A hint of the mini-game on the console's back edge.
        switch (panel) {
            case 0:  // pipes
                // The unit cylinder stands along Y. The quarter turn about Z lays it across the
                // console, which is why its length is still the middle component of the size.
                m_out.Cylinder(glm::rotate(glm::translate(back, {0, 0.12f, 0}), glm::radians(90.0f),
                                           {0, 0, 1}),
                               {0.12f, s->size.x * 0.9f, 0.12f}, {0.8f, 0.5f, 0.25f});
                break;
            case 1:  // pass-code keypad
                // i % 3 - 1 gives the column from -1 to 1 and i / 3 the row. Key 5 sits at x 0.09,
                // y 0.17; key 4, the middle one, glows.
                for (int i = 0; i < 9; ++i)
                    m_out.Box(glm::translate(back, {0.09f * static_cast<float>(i % 3 - 1),
                                                    0.08f + 0.09f * static_cast<float>(i / 3), 0}),
                              {0.07f, 0.07f, 0.04f}, i == 4 ? col : metal, i == 4);
                break;
            case 2:  // switches
                for (int i = -1; i <= 1; ++i) {
                    m_out.Cylinder(glm::translate(back, {0.16f * static_cast<float>(i), 0.12f, 0}),
                                   {0.03f, 0.24f, 0.03f}, metal);
                    m_out.Sphere(
                        glm::translate(back, {0.16f * static_cast<float>(i), 0.25f, 0}), 0.07f,
                        i == 0 ? glm::vec3(0.9f, 0.2f, 0.2f) : glm::vec3(0.2f, 0.8f, 0.3f));
                }
                break;
            case 3:  // radar dish
                m_out.Cylinder(glm::translate(back, {0, 0.18f, 0}), {0.05f, 0.3f, 0.05f}, metal);
                // The scale is applied before Sphere's own, so it squashes the ball to 35% of its
                // height: 0.34 wide from the centre, about 0.12 high.
                m_out.Sphere(glm::scale(glm::translate(back, {0, 0.36f, 0}), {1, 0.35f, 1}), 0.34f,
                             metal * 1.2f);
                break;
            case 4:  // a little tank to wipe
                m_out.Cylinder(glm::translate(back, {0, 0.2f, 0}), {0.3f, 0.4f, 0.3f}, col * 0.8f,
                               true);
                break;
            case 5:  // funnel
                m_out.Cylinder(glm::translate(back, {0, 0.14f, 0}), {0.36f, 0.28f, 0.36f},
                               {0.22f, 0.24f, 0.28f});
                break;
            case 6:  // tower of blocks
                // Each block is smaller and closer to the screen colour than the one below: widths
                // 0.30, 0.23 and 0.16, with 0, 30 and 60% of the colour.
                for (int i = 0; i < 3; ++i)
                    m_out.Box(glm::translate(back, {0, 0.06f + 0.11f * static_cast<float>(i), 0}),
                              glm::vec3(0.3f - 0.07f * static_cast<float>(i), 0.1f,
                                        0.2f - 0.04f * static_cast<float>(i)),
                              glm::mix(metal, col, 0.3f * static_cast<float>(i)));
                break;
            default:  // matching tiles
                // Panel 7 and any number without a case of its own land here. The four tiles take
                // colours 1, 3, 5 and 7.
                for (int i = 0; i < 4; ++i)
                    m_out.Box(glm::translate(back, {0.12f * static_cast<float>(i % 2) - 0.06f,
                                                    0.08f + 0.12f * static_cast<float>(i / 2), 0}),
                              {0.1f, 0.1f, 0.04f}, Panel(i * 2 + 1), true);
        }
    }

    void Stations() {
        const MatchMap& map = m_scene.map();
        // Trigger i belongs to station i, so both lists must keep the same order. The loop stops
        // at the end of the shorter one.
        for (size_t i = 0; i < m_scene.triggers.size() && i < map.stations.size(); ++i)
            Station(*m_scene.triggers[i], map.stations[i].panel, false);
        if (m_scene.sabotagetask) Station(*m_scene.sabotagetask, 0, true);
    }

    // Frames at both ends of each door's gap, and the hatch's window and warning band on its leaf.
    void Doors() {
        engine::MaterialPtr window;
        for (GameObject* door : m_scene.doors) {
            GameObject* leaf = door->Find("Leaf");
            const MapShape* s = leaf ? leaf->GetComponent<MapShape>() : nullptr;
            if (!s) continue;
            // The frame is baked into world space from the leaf's present position and stays there
            // when the leaf moves, so the leaf has to fill its gap at this point. With a 2 m leaf
            // each post is centred 1.04 m from the middle and overlaps the leaf by 0.04 m.
            const glm::mat4 m = leaf->transform().LocalToWorld();
            for (float side : {-1.0f, 1.0f})
                m_out.Box(glm::translate(m, {side * (s->size.x * 0.5f + 0.04f), 0, 0}),
                          {0.16f, s->size.y + 0.02f, s->size.z + 0.5f}, {0.85f, 0.68f, 0.2f});
            if (!window) {
                window = engine::Material::Lit("hatch window", {0.3f, 0.75f, 0.95f, 1});
                window->emission = 0.8f;
            }
            auto piece = [&](const char* name, engine::MeshPtr mesh, engine::MaterialPtr mat,
                             glm::vec3 pos, glm::vec3 scale, glm::vec3 euler, glm::vec4 color) {
                // Parented to the leaf and given its layer, so that the piece travels with the
                // door, unlike the baked frame.
                GameObject& o = m_app.CreateObject(name, leaf);
                o.SetLayer(leaf->layer());
                o.transform().SetLocalPosition(pos);
                o.transform().SetLocalEulerAngles(euler);
                o.transform().SetLocalScale(scale);
                auto& r = o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
                r.SetColor(color);
                ++m_renderers;
            };
            // Turned 90 degrees about X, the cylinder runs through the leaf's thickness, and the
            // extra 0.04 lets it show 0.02 on both faces.
            piece("Window", Unit().cylinder, window, {0, s->size.y * 0.18f, 0},
                  {0.5f, s->size.z + 0.04f, 0.5f}, {90, 0, 0}, {0.3f, 0.75f, 0.95f, 1});
            if (!m_band) m_band = engine::Material::Lit("hatch band", {0.95f, 0.78f, 0.15f, 1});
            // Slightly wider and deeper than the leaf, so their faces do not coincide and flicker.
            piece("Band", Unit().box, m_band, {0, -s->size.y * 0.38f, 0},
                  {s->size.x * 1.005f, 0.16f, s->size.z + 0.03f}, {0, 0, 0},
                  {0.95f, 0.78f, 0.15f, 1});
        }
    }

    // A frame on the floor and a grille lid that swings up while the hatch plays.
    void Vents() {
        // One mesh serves every vent. It is modelled from its edge, not its middle: the backing
        // plate covers z 0.02 to 0.88, and the offsets given to the lid and its child below rely
        // on that.
        if (!m_grille) {
            m_grille = std::make_shared<engine::Mesh>("vent grille");
            const glm::vec4 steel(0.62f, 0.66f, 0.7f, 1), dark(0.2f, 0.22f, 0.25f, 1);
            for (int i = 0; i < 6; ++i)
                m_grille->Append(
                    *Unit().box,
                    glm::scale(glm::translate(glm::mat4(1),
                                              {0, 0.02f, 0.11f + 0.13f * static_cast<float>(i)}),
                               {0.84f, 0.03f, 0.05f}),
                    steel);
            m_grille->Append(
                *Unit().box,
                glm::scale(glm::translate(glm::mat4(1), {0, 0.005f, 0.45f}), {0.86f, 0.01f, 0.86f}),
                dark);
        }
        auto lidMat = engine::Material::Lit("vent lid", glm::vec4(1));
        for (GameObject* vent : m_scene.connectedVents) {
            const glm::mat4 m = At(vent->transform().position());
            for (int i = 0; i < 4; ++i) {
                // Directions 0 and 2 are the sides along Z, whose bars already run along X; 1 and
                // 3 need the quarter turn.
                const float yaw = i % 2 == 0 ? 0.0f : 90.0f;
                const glm::vec3 off = WorldDir(i) * 0.48f;
                m_out.Box(glm::translate(m, off + glm::vec3(0, 0.02f, 0)) *
                              glm::rotate(glm::mat4(1), glm::radians(yaw), {0, 1, 0}),
                          {1.04f, 0.06f, 0.1f}, {0.35f, 0.38f, 0.42f});
            }
            // The dark opening that shows once the lid swings away.
            m_out.Box(glm::translate(m, {0, 0.0f, 0}), {0.9f, 0.01f, 0.9f}, {0.04f, 0.05f, 0.06f});
            // Hinged on the north edge so it lifts toward the south.
            GameObject& lid = m_app.CreateObject("Lid", vent);
            lid.transform().SetLocalPosition({0, 0.02f, 0.45f});
            GameObject& mesh = m_app.CreateObject("Grille", &lid);
            // Moves the mesh to one side of the hinge. With the hinge at 0.45, the plate ends up
            // from -0.43 to 0.43, centred on the vent.
            mesh.transform().SetLocalPosition({0, 0, -0.9f});
            mesh.AddComponent<engine::MeshRenderer>(m_grille, lidMat);
            // Goes on the vent and not on the lid, because VentLid looks for the Animator on its
            // own object.
            vent->AddComponent<VentLid>().lid = &lid;
            ++m_renderers;
        }
    }

    void Props() {
        for (const MapProp& p : m_scene.map().props) {
            // Matte props get nothing here. Water goes into its own mesh, and every other finish
            // is drawn as glowing.
            if (p.finish == "matte") continue;
            const bool water = p.finish == "water";
            const glm::mat4 m = At(p.box.center, p.box.yaw);
            const engine::Mesh& unit = p.shape == "cylinder" ? *Unit().cylinder : *Unit().box;
            if (water)
                Put(m_out.water, "water", unit, glm::scale(m, p.box.size), p.color);
            else if (p.shape == "cylinder")
                m_out.Cylinder(m, p.box.size, p.color, true);
            else
                m_out.Box(m, p.box.size, p.color, true);
        }
        for (const MapProp& p : m_scene.map().props)
            if (p.finish == "water")
                Bubbles(p.box.center + glm::vec3(0, p.box.size.y * 0.5f, 0), 0.35f);
    }

    void Bubbles(glm::vec3 at, float interval) { AddBubbles(m_app, *m_scene.root, at, interval); }

    // Sand below the whole station, with rocks where the grid has no base.
    void Seabed() {
        // Whole grid numbers are cell centres, so -0.5 and count - 0.5 reach the outer edges of
        // the grid. Rows run toward -Z, which makes hi - lo negative on that axis and the abs
        // below necessary.
        glm::vec3 lo = m_f.GridToWorld({-0.5f, -0.5f}),
                  hi = m_f.GridToWorld({static_cast<float>(m_f.cols()) - 0.5f,
                                        static_cast<float>(m_f.rows()) - 0.5f});
        const glm::vec3 mid = (lo + hi) * 0.5f;
        // Adds 30 m of sand on each side of the grid.
        const glm::vec3 size = glm::abs(hi - lo) + glm::vec3(60, 0, 60);
        // Centred at -0.45 and 0.1 thick, the slab has its top 0.4 below mid; rocks and bubbles
        // use -0.4 to meet it.
        Put(m_out.seabed, "seabed", *Unit().box,
            glm::scale(At(mid + glm::vec3(0, -0.45f, 0)), {size.x, 0.1f, size.z}),
            m_looks.atmosphere.seabed);
        for (int r = 0; r < m_f.rows(); ++r)
            for (int c = 0; c < m_f.cols(); ++c) {
                if (m_f.KindAt(c, r) != CellKind::Void) continue;
                // Now and then a stream of bubbles from the sand outside the hull.
                if (Hash01(c, r, 14) < 0.04f) Bubbles(Centre(c, r, -0.4f), 0.8f + Hash01(c, r, 15));
                // Leaves a rock on roughly one void cell in five. It has to follow the bubble
                // test, since continue ends the cell. Each salt is a separate draw, so changing
                // one leaves the other choices as they were.
                if (Hash01(c, r, 11) > 0.2f) continue;
                // From 0.3 to 0.9. The unit sphere is 1 m across, so the largest rock measures
                // about 1.26 by 0.54 by 0.9 m.
                const float s = 0.3f + 0.6f * Hash01(c, r, 12);
                Put(m_out.seabed, "seabed", *Unit().sphere,
                    glm::scale(At(Centre(c, r, -0.4f), Hash01(c, r, 13) * 360),
                               {s * 1.4f, s * 0.6f, s}),
                    m_looks.atmosphere.seabed * 0.7f);
            }
    }

    engine::App& m_app;
    MatchMapScene& m_scene;
    const MapFile& m_f;
    const RoomLooks& m_looks;
    DressingMeshes& m_out;
    std::vector<const RoomLook*> m_roomLooks;
    engine::MeshPtr m_grille;
    engine::MaterialPtr m_band;
    int m_renderers = 0;
};

}  // namespace

// Rounds down, not toward zero: x = -3 falls in tile -1 and x = 3 in tile 0. A plain cast would
// put both in tile 0 and make it twice as wide.
DressingMeshes::Tile DressingMeshes::TileOf(glm::vec3 p) {
    return {static_cast<int>(std::floor(p.x / kTile)), static_cast<int>(std::floor(p.z / kTile))};
}

namespace {
// The matrix's translation picks the tile, so a shape goes whole into the tile of its centre even
// if it reaches across the border. A tile seen for the first time starts as a null pointer, which
// Put fills.
void PutTiled(DressingMeshes& d, bool glows, const engine::Mesh& unit, const glm::mat4& m,
              glm::vec3 color) {
    auto& tiles = glows ? d.glow : d.lit;
    Put(tiles[DressingMeshes::TileOf(glm::vec3(m[3]))], glows ? "dressing glow" : "dressing", unit,
        m, color);
}
}  // namespace

// The size is applied before the rotation in m, along the shape's own axes. The unit box is 1 m
// wide, so size is in metres.
void DressingMeshes::Box(const glm::mat4& m, glm::vec3 size, glm::vec3 color, bool glows) {
    PutTiled(*this, glows, *Unit().box, glm::scale(m, size), color);
}
// The unit cylinder has radius 0.5, so size.x and size.z are diameters and size.y is the height.
void DressingMeshes::Cylinder(const glm::mat4& m, glm::vec3 size, glm::vec3 color, bool glows) {
    PutTiled(*this, glows, *Unit().cylinder, glm::scale(m, size), color);
}
// Doubled because the unit sphere's radius is 0.5: a radius of 0.07 becomes a scale of 0.14.
void DressingMeshes::Sphere(const glm::mat4& m, float radius, glm::vec3 color, bool glows) {
    PutTiled(*this, glows, *Unit().sphere, glm::scale(m, glm::vec3(radius * 2)), color);
}

// Appends to out and creates new objects without removing earlier ones, so call it once per scene.
int DressMap(engine::App& app, MatchMapScene& scene, const RoomLooks& looks, DressingMeshes& out) {
    return Dresser(app, scene, looks, out).Run();
}

void AddBubbles(engine::App& app, GameObject& parent, glm::vec3 at, float interval) {
    GameObject& o = app.CreateObject("Bubbles", &parent);
    o.transform().SetPosition(at);
    // Awake does not read interval, so setting it after the component is added is early enough.
    o.AddComponent<BubbleColumn>().interval = interval;
}

// Reuses a ParticleBurst already on the object and overwrites its settings. Bubbles live 4 s at
// most, so one every 0.35 s keeps about 12 alive, well under the limit of 24.
void BubbleColumn::Awake() {
    auto* p = gameObject().GetComponent<engine::ParticleBurst>();
    if (!p) p = &gameObject().AddComponent<engine::ParticleBurst>();
    p->maxParticles = 24;
    p->speed = {0.05f, 0.25f};
    p->lifetime = {2.5f, 4.0f};
    p->size = {0.05f, 0.12f};
    p->gravity = {0, 0.45f, 0};  // buoyant
    p->startColor = {0.75f, 0.92f, 1.0f, 0.55f};
    p->endColor = {0.5f, 0.8f, 1.0f, 0.0f};
}

// m_wait starts at 0, so the first update already emits. The wait restarts from the full interval,
// so a long frame yields one bubble and no catching up.
void BubbleColumn::Update() {
    m_wait -= app().time().deltaTime();
    if (m_wait > 0) return;
    m_wait = interval;
    if (auto* p = gameObject().GetComponent<engine::ParticleBurst>()) p->Emit(1);
}

// Sets the angle on every frame, so the lid returns to 0 as soon as "hatch" is no longer playing
// or there is no Animator.
void VentLid::LateUpdate() {
    if (!lid) return;
    auto* anim = gameObject().GetComponent<engine::Animator>();
    float angle = 0;
    if (anim && anim->IsInState("hatch")) {
        const float t = std::clamp(anim->normalizedTime(), 0.0f, 1.0f);
        // Half a sine wave: 0 at the start, about 53 degrees at t = 0.25, 75 at the middle and 0
        // again at the end. The clamp keeps a time past 1 from turning the angle negative.
        angle = std::sin(t * 3.14159265f) * 75.0f;
    }
    lid->transform().SetLocalEulerAngles({-angle, 0, 0});
}
