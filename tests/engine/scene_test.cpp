// Cameras, generated meshes, materials and the character model (no GL).

#include <gtest/gtest.h>

#include <set>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "engine/scene/screen.h"

namespace {
using namespace engine;

// The camera sits at (0, 10, -10) looking at the origin on an 800 by 600 screen. Member order
// matters: scope is built from app and must be destroyed before it. cam is a plain pointer to a
// component made through app, so it must not be used after app is gone.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() : scope(app) {
        Screen::Of(app).Set(800, 600);
        GameObject& o = app.CreateObject("Cam");
        o.SetTag("MainCamera");
        o.transform().SetPosition({0, 10, -10});
        o.transform().LookAt({0, 0, 0});
        cam = &o.AddComponent<Camera>();
    }
    App app;
    App::Scope scope;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, WorldToScreenAndBackAgree) {
    EXPECT_EQ(Camera::main(), cam);
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 300, 1e-3);
    // Depth is measured along the view axis. The origin lies on that axis, so its depth is the
    // full distance, the square root of 10 squared plus 10 squared, about 14.14.
    EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-3);
    // +X is to the right on screen, +Z (away) is up.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 400);
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 1}).y, 300);
    for (glm::vec3 p : {glm::vec3(2, 0, 3), glm::vec3(-4, 1, -1), glm::vec3(0.5f, 2, 5)}) {
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        const Ray r = cam->ScreenPointToRay(glm::vec2(s));
        // Projecting p onto the ray gives the nearest point on it, for a unit direction, so the
        // next check measures how far the ray misses p.
        const float t = glm::dot(p - r.origin, r.direction);
        EXPECT_LT(glm::length(r.GetPoint(t) - p), 1e-3f);
        // s still carries its depth in z, which is what lets a single screen position lead back to
        // one world point.
        EXPECT_LT(glm::length(cam->ScreenToWorldPoint(s) - p), 1e-3f);
    }
    // Behind the camera: negative depth, mirrored through the centre.
    const glm::vec3 front = cam->WorldToScreenPoint({3, 0, 0});
    // Flipping only the camera-space z puts the point equally far behind the camera with the same
    // sideways offset.
    glm::vec3 v = cam->transform().InverseTransformPoint({3, 0, 0});
    v.z = -v.z;
    const glm::vec3 behind = cam->WorldToScreenPoint(cam->transform().TransformPoint(v));
    EXPECT_LT(behind.z, 0);
    // A negative product means the two points fall on opposite sides of the screen centre at x =
    // 400.
    EXPECT_LT((front.x - 400) * (behind.x - 400), 0);
}

TEST_F(CameraTest, ViewportRectAndOrthographic) {
    cam->rect = {0.5f, 0, 0.5f, 0.5f};
    // The rect holds fractions of the screen: x starts at 0.5 * 800 = 400, the width is 400 and
    // the height is 0.5 * 600 = 300.
    EXPECT_EQ(cam->pixelRect(), glm::ivec4(400, 0, 400, 300));
    const glm::vec3 c = cam->WorldToScreenPoint({0, 0, 0});
    // Screen points include the viewport's offset: 400 + 400 / 2 = 600 across and 300 / 2 = 150
    // up.
    EXPECT_NEAR(c.x, 600, 1e-3);
    EXPECT_NEAR(c.y, 150, 1e-3);
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->transform().SetPosition({0, 0, -10});
    // glm's quaternion constructor takes w first, so this is no rotation and the camera looks
    // along +Z.
    cam->transform().SetRotation(glm::quat(1, 0, 0, 0));
    // orthographicSize is half the visible height, so y = 5 lies exactly on the top edge, viewport
    // y = 1, at whatever depth.
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 5, 0}).y, 1.0f, 1e-4);
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 5, 50}).y, 1.0f, 1e-4) << "no perspective";
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32);
    // With a target texture the pixel rect is the whole 64 by 32 texture, even though the
    // half-size rect is still set.
    EXPECT_EQ(cam->pixelRect(), glm::ivec4(0, 0, 64, 32));
}

// Every triangle's winding (clockwise seen from its front, left-handed) must agree with its
// normals.
void ExpectOutwardWinding(const Mesh& m, const char* name) {
    // An empty mesh would pass the final comparison with 0 equal to 0, so it is ruled out here.
    // The ASSERT leaves this helper, not the calling test.
    ASSERT_GT(m.triangleCount(), 0u) << name;
    int agree = 0;
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        const glm::vec3 f = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        // A triangle with no area has no facing to compare, so it counts as agreeing.
        if (glm::length(f) < 1e-9f) {
            ++agree;
            continue;
        }
        // The sum needs no normalising, since only the sign of the dot product is used.
        const glm::vec3 n = m.normals()[t[i]] + m.normals()[t[i + 1]] + m.normals()[t[i + 2]];
        agree += glm::dot(f, n) > 0;
    }
    EXPECT_EQ(static_cast<size_t>(agree), m.triangleCount()) << name;
}

TEST(Meshes, PrimitivesWindOutwardAndHaveTheirSize) {
    ExpectOutwardWinding(*meshes::Box({2, 1, 3}), "box");
    ExpectOutwardWinding(*meshes::Capsule(0.5f, 2), "capsule");
    ExpectOutwardWinding(*meshes::Cylinder(0.5f, 1), "cylinder");
    ExpectOutwardWinding(*meshes::Sphere(1), "sphere");
    ExpectOutwardWinding(*meshes::Plane({4, 4}), "plane");
    ExpectOutwardWinding(*meshes::Quad(), "quad");
    ExpectOutwardWinding(*meshes::Fan(3, 90, 10), "fan");
    auto box = meshes::Box({2, 1, 3});
    // Boxes are centred on the origin, so the upper corner is half of each size.
    EXPECT_EQ(box->boundsMax(), glm::vec3(1, 0.5f, 1.5f));
    auto cap = meshes::Capsule(0.5f, 2);
    // The height of 2 includes the round ends: the top is at 1, not at 1 plus the radius.
    EXPECT_NEAR(cap->boundsMax().y, 1, 1e-5);
    EXPECT_NEAR(cap->boundsMax().x, 0.5f, 1e-3);
    // The fan: one centre plus a vertex per ray, a triangle between neighbours.
    auto fan = meshes::Fan(3, 360, 65);
    // 65 rays and the centre make 66 vertices. 65 rays have 64 gaps, and a full 360 degrees adds
    // no extra closing triangle.
    EXPECT_EQ(fan->vertices().size(), 66u);
    EXPECT_EQ(fan->triangles().size(), 3u * 64u);
    // Texture coordinates repeat the vertex's own x and z, in mesh units rather than scaled to
    // 0..1.
    EXPECT_EQ(fan->uv()[5], glm::vec2(fan->vertices()[5].x, fan->vertices()[5].z));
}

TEST(Meshes, BadTrianglesAreDroppedNotKept) {
    Mesh m("bad");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    log::LogCapture logs;
    // Of seven indices, 0 2 1 is valid, 0 1 7 points past the three vertices, and the last 2 lacks
    // partners. The good triangle must survive the bad ones.
    m.SetTriangles({0, 2, 1, 0, 1, 7, 2});
    EXPECT_EQ(m.triangles(), (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_TRUE(logs.Contains("dropped", log::Level::Error));
    const auto v = m.version();
    m.SetVertices({});
    // The version must rise even when the mesh is emptied, so that a holder of the old number can
    // tell it is out of date.
    EXPECT_GT(m.version(), v);
}

TEST(Materials, SharedPropertiesAndPerRendererColour) {
    App app;
    App::Scope scope(app);
    auto skin = Material::Lit("skin", {1, 1, 1, 1});
    auto& a = app.CreateObject("A").AddComponent<MeshRenderer>(meshes::Box(), skin);
    auto& b = app.CreateObject("B").AddComponent<MeshRenderer>(meshes::Box(), skin);
    a.SetColor({1, 0, 0, 1});
    EXPECT_EQ(a.color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.color(), glm::vec4(1));
    skin->color = {0, 0, 1, 1};
    // b has no colour of its own and reads the material at call time, so it follows a change made
    // after it was created.
    EXPECT_EQ(b.color(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(a.color(), glm::vec4(1, 0, 0, 1)) << "the override wins";
    EXPECT_EQ(skin->GetInt(kStencilComp), 0);
    // Both renderers point at one material, so a property set through a is seen through b.
    a.sharedMaterial->SetInt(kStencilComp, 1);
    EXPECT_EQ(b.sharedMaterial->GetInt(kStencilComp), 1);
}

TEST(Characters, ShapesDifferInSilhouetteAndWearTheirColour) {
    App app;
    App::Scope scope(app);
    // A set drops duplicates, so its final size equals the shape count only if no two shapes share
    // both numbers.
    std::set<std::pair<int, int>> silhouettes;  // (height cm, parts)
    for (int s = 0; s < kAvatarShapeCount; ++s) {
        auto& m = app.CreateObject("C").AddComponent<CharacterModel>();
        m.Build(static_cast<AvatarShape>(s), {1, 0, 0, 1});
        // The parts are pointers, and a missing one ends the test here.
        ASSERT_TRUE(m.body && m.head && m.leftArm && m.rightArm && m.leftLeg && m.rightLeg &&
                    m.shadow);
        EXPECT_GT(m.height(), 1.0f);
        EXPECT_LT(m.height(), 2.0f);
        silhouettes.insert(
            {static_cast<int>(m.height() * 100), static_cast<int>(m.renderers.size())});
        for (MeshRenderer* r : m.colored) EXPECT_EQ(r->color(), glm::vec4(1, 0, 0, 1));
        m.SetColor({0, 1, 0, 1});
        for (MeshRenderer* r : m.colored) EXPECT_EQ(r->color(), glm::vec4(0, 1, 0, 1));
        EXPECT_LT(m.colored.size(), m.renderers.size()) << "eyes and shadow keep their own colour";
    }
    EXPECT_EQ(silhouettes.size(), static_cast<size_t>(kAvatarShapeCount));

    // Rebuilding swaps the parts; ghosts go see-through and lose the floor shadow.
    auto& m = app.CreateObject("G").AddComponent<CharacterModel>();
    m.Build(AvatarShape::Tall, {1, 1, 1, 1});
    const size_t objects = app.ObjectCount();
    m.Build(AvatarShape::Round, {1, 1, 1, 1});
    m.Build(AvatarShape::Capped, {1, 1, 1, 1});
    EXPECT_NE(app.ObjectCount(), 0u);
    // Shapes may differ in their number of parts, hence the allowance of 4.
    EXPECT_LE(app.ObjectCount(), objects + 4) << "old parts are gone";
    m.SetAlpha(0.5f);
    EXPECT_FALSE(m.shadow->activeSelf());
    for (MeshRenderer* r : m.colored) {
        EXPECT_TRUE(r->sharedMaterial->transparent());
        EXPECT_FLOAT_EQ(r->color().a, 0.5f);
    }
}

TEST(Particles, BurstFliesAndFades) {
    App app;
    App::Scope scope(app);
    auto& p = app.CreateObject("Burst").AddComponent<ParticleBurst>();
    p.Emit(50);
    EXPECT_EQ(p.particles().size(), 50u);
    p.Emit(100000);
    // A huge request is cut so that the total stops at maxParticles, including the 50 already
    // there.
    EXPECT_EQ(p.particles().size(), static_cast<size_t>(p.maxParticles));
    app.RunFor(0.3f);
    EXPECT_TRUE(p.alive());
    // By now 1.8 s have passed in all, by which time the burst has to be over.
    app.RunFor(1.5f);
    EXPECT_FALSE(p.alive());
}

}  // namespace
