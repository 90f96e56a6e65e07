// What the renderer actually draws, read back from an offscreen framebuffer.

#include <filesystem>
#include <fstream>

#include "engine/scene/camera.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/factory.h"
#include "gl_fixture.h"

namespace rendertest {
namespace {
using namespace engine;

// Builds small scenes in code, captures them at 160 x 120 pixels and checks single pixels and the
// renderer's counters. The usual view looks straight down at 20 pixels a unit, so a world point
// (x, z) lands at pixel (80 + 20x, 60 - 20z). TopCamera sets up that view and Quad adds flat
// meshes to look at, both in the fixture's app, before Capture draws it. Unlit materials in plain
// colours let most pixels be compared exactly.
class Render : public GlFixture {
protected:
    Camera& TopCamera() {
        GameObject& o = app.CreateObject("Cam");
        o.transform().SetPosition({0, 10, 0});
        o.transform().SetEulerAngles({90, 0, 0});  // straight down, +Z up on screen
        auto& c = o.AddComponent<Camera>();
        c.orthographic = true;
        // Half the visible height: 3 gives 6 units over 120 pixels, and the 4:3 screen makes that
        // 8 units over 160.
        c.orthographicSize = 3;
        c.backgroundColor = {0, 0, 0, 1};
        return c;
    }
    MeshRenderer& Quad(glm::vec3 pos, glm::vec2 size, MaterialPtr mat) {
        GameObject& o = app.CreateObject("Quad");
        o.transform().SetPosition(pos);
        return o.AddComponent<MeshRenderer>(meshes::Plane(size), std::move(mat));
    }
};

TEST_F(Render, SharedMaterialColourAndPerRendererOverride) {
    TopCamera();
    auto mat = Material::Unlit("m", {1, 0, 0, 1});
    auto& left = Quad({-1.5f, 0, 0}, {1, 1}, mat);
    auto& right = Quad({1.5f, 0, 0}, {1, 1}, mat);
    // Both renderers must point at the same mesh, as well as the same material, to be drawn in one
    // instanced call.
    right.mesh = left.mesh;
    // Changes this renderer only. The material stays red, as the left quad shows.
    right.SetColor({0, 0, 1, 1});
    const render::Image img = render->Capture();
    // 160 x 120 shows 8 x 6 units; x = -1.5 lands at pixel 50, +1.5 at 110.
    EXPECT_EQ(Px(img, 50, 60), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(Px(img, 110, 60), glm::ivec4(0, 0, 255, 255));
    // The quads cover x from -2 to -1 and from 1 to 2, so the middle shows the background.
    EXPECT_EQ(Px(img, 80, 60), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(render->renderer().stats().drawCalls, 1)
        << "one mesh, one material: one instanced draw";
}

TEST_F(Render, StencilCompHidesMaskedGeometryOutsideTheVisionShape) {
    TopCamera();
    auto skin = Material::Unlit("skin", {0, 1, 0, 1});
    Quad({-2, 0.5f, 0}, {1, 1}, skin);
    Quad({2, 0.5f, 0}, {1, 1}, skin);
    // The vision shape covers only the left quad.
    auto mask = Material::Unlit("mask", glm::vec4(1));
    // The mask leaves its mark in the stencil buffer and nothing on screen. It skips the depth
    // test so that no geometry can cut into its shape, and has its own queue because the mark must
    // be there before the skin is tested against it.
    mask->stencilWrite = true;
    mask->colorWrite = false;
    mask->depthTest = false;
    mask->renderQueue = render_queue::kMask;
    GameObject& m = app.CreateObject("Mask");
    m.transform().SetPosition({-2, 0, 0});
    // A full circle of radius 1.2 around x = -2. The left quad's corners are 0.71 from that
    // centre, so it is covered whole, while the right quad begins 3.5 away.
    m.AddComponent<MeshRenderer>(meshes::Fan(1.2f, 360, 32), mask);

    render::Image img = render->Capture();
    EXPECT_EQ(Px(img, 40, 60).g, 255);
    EXPECT_EQ(Px(img, 120, 60).g, 255) << "no stencil test while _StencilComp is 0";
    // With 1 the skin is drawn only where the mask has marked the stencil; with 2, below, only
    // where it has not.
    skin->SetInt(kStencilComp, 1);
    img = render->Capture();
    EXPECT_EQ(Px(img, 40, 60).g, 255);
    EXPECT_EQ(Px(img, 120, 60).g, 0) << "outside the vision shape";
    skin->SetInt(kStencilComp, 2);
    img = render->Capture();
    EXPECT_EQ(Px(img, 40, 60).g, 0);
    EXPECT_EQ(Px(img, 120, 60).g, 255);
}

// The key light's floor shadow: cast along the light, darkening once where casters overlap, and
// hidden with its caster outside the vision shape. Off-screen renderers are left out.
TEST_F(Render, FloorShadowsFollowTheLightAndTheVisionMask) {
    TopCamera();
    Quad({0, 0, 0}, {8, 6}, Material::Unlit("floor", {1, 1, 1, 1}));
    GameObject& sun = app.CreateObject("Sun");
    // At 45 degrees a shadow moves as far north as its caster is high. The casters are 1 unit up,
    // so it lands at z = 1, which is pixel row 60 - 20 = 40.
    sun.transform().SetEulerAngles({45, 0, 0});  // falling toward +Z: shadows lie north of casters
    sun.AddComponent<Light>();
    // Black at half strength turns the white floor from 255 to about 127. Two shadows laid over
    // each other would give about 64, which the check for a single darkening rules out.
    SceneRegistry::Of(app).settings.shadowColor = {0, 0, 0, 0.5f};
    auto skin = Material::Unlit("caster", {1, 0, 0, 1});
    auto box = meshes::Box({0.4f, 0.4f, 0.4f});
    std::vector<MeshRenderer*> casters;
    // Each box is 0.4 wide, so the two overlap from x = -0.15 to 0.15, and pixel column 80, at x =
    // 0, lies in both shadows.
    for (float x : {-0.05f, 0.05f}) {  // two overlapping casters
        GameObject& o = app.CreateObject("Caster");
        o.transform().SetPosition({x, 1.0f, 0});
        auto& r = o.AddComponent<MeshRenderer>(box, skin);
        r.castShadows = true;
        casters.push_back(&r);
    }
    // 160 x 120 shows 8 x 6 units (20 px a unit, +Z up on screen): the caster at the centre, its
    // shadow about one unit north.
    render::Image img = render->Capture();
    EXPECT_EQ(Px(img, 80, 60), glm::ivec4(255, 0, 0, 255));
    EXPECT_NEAR(Px(img, 80, 40).r, 127, 3) << "half dark, once, where the two shadows overlap";
    EXPECT_EQ(Px(img, 80, 100).r, 255) << "no shadow against the light";

    // Outside the vision shape neither the caster nor its shadow shows.
    skin->SetInt(kStencilComp, 1);
    // No mask is in this scene, so every pixel counts as outside the shape. The floor has its own
    // material and is still drawn.
    img = render->Capture();
    EXPECT_EQ(Px(img, 80, 60), glm::ivec4(255, 255, 255, 255));
    EXPECT_EQ(Px(img, 80, 40).r, 255);

    // A renderer wholly off screen is not drawn at all.
    skin->SetInt(kStencilComp, 0);
    for (MeshRenderer* r : casters) r->castShadows = false;
    // It spans x from 29.5 to 30.5 while the view ends at 4. The floor and both casters are in
    // view, so exactly one renderer is culled.
    Quad({30, 0, 0}, {1, 1}, Material::Unlit("far", {0, 1, 0, 1}));
    render->Capture();
    EXPECT_EQ(render->renderer().stats().culled, 1);
}

TEST_F(Render, CamerasDrawTheirLayersIntoTheirViewportsAndTextures) {
    Camera& main = TopCamera();
    main.cullingMask = 1u << 0;
    GameObject& o = app.CreateObject("Panel Cam");
    // Far to the side, so that neither camera has the other's quad in view.
    o.transform().SetPosition({100, 10, 0});
    o.transform().SetEulerAngles({90, 0, 0});
    auto& panel = o.AddComponent<Camera>();
    panel.orthographic = true;
    panel.orthographicSize = 1;
    panel.cullingMask = 1u << 8;
    // Drawn after the main camera, which covers the whole screen and would otherwise paint over
    // the panel.
    panel.depth = 1;
    // Measured from the bottom left as fractions of the screen: columns 120 to 159 and, counted
    // from the top, rows 0 to 29. Pixel (150, 10) is inside.
    panel.rect = {0.75f, 0.75f, 0.25f, 0.25f};
    panel.backgroundColor = {0, 0, 1, 1};
    auto& q = Quad({100, 0, 0}, {4, 4}, Material::Unlit("p", {1, 1, 0, 1}));
    q.gameObject().SetLayer(8);
    // Lies right in the main camera's view, so the centre would turn magenta if the culling mask
    // were ignored.
    auto& hidden = Quad({0, 0, 0}, {8, 8}, Material::Unlit("h", {1, 0, 1, 1}));
    hidden.gameObject().SetLayer(8);

    render::Image img = render->Capture();
    EXPECT_EQ(Px(img, 80, 60), glm::ivec4(0, 0, 0, 255)) << "the main camera skips layer 8";
    EXPECT_EQ(Px(img, 150, 10), glm::ivec4(255, 255, 0, 255))
        << "the panel camera's viewport, top right";
    EXPECT_EQ(render->renderer().stats().cameras, 2);

    // Into a texture shown by an interface image instead.
    panel.rect = {0, 0, 1, 1};
    panel.targetTexture = std::make_shared<RenderTexture>(32, 32);
    ui::Canvas& c = ui::MakeCanvas(app, "HUD", {160, 120});
    GameObject& pic = ui::CreateUiObject(app, "Picture", &c.gameObject());
    // Places the picture in the bottom left corner, 40 x 40, which is rows 80 to 119 counted from
    // the top, with pixel (20, 100) at its centre.
    pic.GetComponent<ui::RectTransform>()->Place({0, 0}, {0, 0}, {40, 40}, {0, 0});
    pic.AddComponent<ui::Image>().renderTexture = panel.targetTexture;
    img = render->Capture();
    EXPECT_EQ(Px(img, 20, 100), glm::ivec4(255, 255, 0, 255))
        << "bottom-left image shows the panel camera";
    EXPECT_EQ(Px(img, 150, 10), glm::ivec4(0, 0, 0, 255)) << "no longer drawn on the screen";
}

TEST_F(Render, OutlineDrawsAroundTheMeshInItsColour) {
    TopCamera();
    auto& q = Quad({0, 0, 0}, {2, 2}, Material::Unlit("q", {0.5f, 0.5f, 0.5f, 1}));
    auto& o = q.gameObject().AddComponent<Outline>();
    o.color = {1, 1, 0, 1};
    // The quad's edge is at x = 1, pixel 100, and 0.25 units are 5 pixels, so the outline ends at
    // 105. Pixel 101 is in it and 110 is past it.
    o.width = 0.25f;
    const render::Image img = render->Capture();
    EXPECT_EQ(Px(img, 80, 60), glm::ivec4(128, 128, 128, 255)) << "the mesh itself is untouched";
    EXPECT_EQ(Px(img, 80 + 21, 60), glm::ivec4(255, 255, 0, 255)) << "just outside its edge";
    EXPECT_EQ(Px(img, 80 + 30, 60), glm::ivec4(0, 0, 0, 255));
}

TEST_F(Render, InterfaceDrawsOverTheSceneAndScreenshotsAreRepeatable) {
    Camera& cam = TopCamera();
    cam.orthographic = false;
    GameObject& ch = app.CreateObject("Character");
    ch.AddComponent<CharacterModel>().Build(AvatarShape::Round, {1, 0, 0, 1});
    ui::Canvas& c = ui::MakeCanvas(app, "HUD", {160, 120});
    ui::Button& b = ui::MakeButton(c.gameObject(), "B", "Go", {40, 20}, {0, 1, 0, 1});
    // Anchored to the bottom right corner with a margin of 2: columns 118 to 158, rows 98 to 118
    // from the top. Row 115 is sampled because it lies below the label in the middle.
    b.gameObject().GetComponent<ui::RectTransform>()->Place({1, 0}, {-2, 2}, {40, 20}, {1, 0});
    app.Step(1 / 60.0f);
    const render::Image a = render->Capture();
    const render::Image again = render->Capture();
    // Nothing steps between the two captures, so they must agree byte for byte.
    EXPECT_EQ(a.rgba, again.rgba);
    EXPECT_EQ(Px(a, 140, 115).g, 255) << "the button, bottom right";
    EXPECT_GT(Px(a, 80, 60).r, 100) << "the character in the middle";

    const auto path = std::filesystem::temp_directory_path() / "render_test_shot.png";
    // A file left by an earlier run would let the size check pass without a new screenshot.
    std::filesystem::remove(path);
    bool written = false;
    // This only files the request. The picture is written and the callback run during the next
    // Step, so the flag is read after it.
    render->RequestScreenshot(path, [&](bool ok) { written = ok; });
    app.Step(1 / 60.0f);
    EXPECT_TRUE(written);
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
    EXPECT_FALSE(render::WritePng("/proc/no/such/dir/x.png", a));

    // Fewer bits a channel: an RGB file (IHDR colour type 2), no bigger than the full one.
    const auto full = std::filesystem::temp_directory_path() / "render_test_full.png";
    const auto small = std::filesystem::temp_directory_path() / "render_test_6bit.png";
    ASSERT_TRUE(render::WritePng(full, a));
    ASSERT_TRUE(render::WritePng(small, a, 6));
    std::ifstream in(small, std::ios::binary);
    // A PNG starts with 8 signature bytes, then 4 for the chunk length and 4 for its type. Width,
    // height and bit depth take bytes 16 to 24, which puts the colour type at 25, the last of
    // these 26.
    std::vector<char> head(26);
    in.read(head.data(), 26);
    EXPECT_EQ(head[25], 2) << "colour type";
    EXPECT_LE(std::filesystem::file_size(small), std::filesystem::file_size(full));
    std::filesystem::remove(full);
    std::filesystem::remove(small);
}

// A round image stays round when it is turned: its rect's corners stay empty.
TEST_F(Render, ATurnedCircleImageIsStillACircle) {
    TopCamera();
    ui::Canvas& c = ui::MakeCanvas(app, "HUD", {160, 120});
    GameObject& o = ui::CreateUiObject(app, "Dot", &c.gameObject());
    auto& rt = *o.GetComponent<ui::RectTransform>();
    rt.Place({0.5f, 0.5f}, {0, 0}, {60, 60});
    // Without a turn the square's corners would be at 45 degrees; turned by 30 they still fall on
    // multiples of 15, so the ring below samples each one exactly.
    rt.rotation = 30;
    auto& img = o.AddComponent<ui::Image>();
    img.shape = ui::ImageShape::Circle;
    img.color = {1, 0, 1, 1};
    app.Step(1 / 60.0f);
    const render::Image a = render->Capture();
    EXPECT_EQ(Px(a, 80, 60).g, 0) << "the middle is filled";
    EXPECT_EQ(Px(a, 80, 60).r, 255);
    // A ring at 36 px (the circle's radius is 30, the turned square's corners reach 42).
    for (int deg = 0; deg < 360; deg += 15) {
        // Only the corner directions could show a square here: 15 degrees to either side its edge
        // is at 30 / cos 30 = 34.6 pixels, already inside the ring of 36.
        const float t = glm::radians(static_cast<float>(deg));
        const glm::ivec4 p = Px(a, 80 + static_cast<int>(std::lround(36 * std::cos(t))),
                                60 + static_cast<int>(std::lround(36 * std::sin(t))));
        EXPECT_FALSE(p.r == 255 && p.b == 255 && p.g == 0) << "filled at " << deg << " degrees";
    }
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(GlFixture, MissingFontFallsBackToTheBuiltInOneWithAnError) {
    // Separate from the fixture's own interface renderer, which is checked at the end to show that
    // the fallback here did not touch it.
    engine::render::UiRenderer ui;
    engine::log::LogCapture logs;
    // A missing font is logged as an error, but Init still succeeds, so the interface can be
    // drawn.
    ASSERT_TRUE(ui.Init("/no/such/font.ttf", "/no/such/bold.ttf"));
    EXPECT_TRUE(ui.usingFallbackFont());
    EXPECT_TRUE(logs.Contains("fonts-dejavu-core", engine::log::Level::Error));
    engine::ui::Canvas& c = engine::ui::MakeCanvas(app, "HUD", {160, 120});
    engine::ui::MakeText(c.gameObject(), "Label", "Still readable", 20);
    // Builds the draw list directly, as this test never steps the app.
    engine::ui::UiSystem::Of(app)->Refresh();
    ui.Render(engine::ui::UiSystem::Of(app)->drawList(), 160, 120, 0);
    EXPECT_FALSE(render->uiRenderer().usingFallbackFont())
        << "the real font is installed for the game";
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// Phones run OpenGL ES 3.0: the same shaders must build and draw there.
TEST(RenderGles, SceneDrawsOnAnEs3Context) {
    engine::platform::OffscreenGl es;
    std::string why;
    // The second argument asks for an ES context. A machine without one skips the test instead of
    // failing it.
    if (!es.Create(&why, true)) GTEST_SKIP() << "no OpenGL ES 3 context: " << why;
    {
        // The app and the renderer live in this inner block so that they are gone before
        // es.Destroy(), since GL objects must be released while their context exists.
        engine::App app;
        engine::App::Scope scope(app);
        engine::Screen::Of(app).Set(64, 64);
        GameObject& cam = app.CreateObject("Cam");
        cam.transform().SetPosition({0, 10, 0});
        cam.transform().SetEulerAngles({90, 0, 0});
        auto& c = cam.AddComponent<Camera>();
        c.orthographic = true;
        c.backgroundColor = {0, 0, 0, 1};
        app.CreateObject("Q").AddComponent<MeshRenderer>(meshes::Plane({4, 4}),
                                                         Material::Lit("q", {1, 1, 1, 1}));
        engine::render::Renderer r;
        ASSERT_TRUE(r.Init());
        engine::render::Framebuffer fb;
        ASSERT_TRUE(fb.Ensure(64, 64));
        // RenderScene draws into the bound framebuffer, and ReadFramebuffer then reads from it, so
        // the binding has to come first.
        fb.Bind();
        r.RenderScene(app, 64, 64);
        const engine::render::Image img = engine::render::ReadFramebuffer(64, 64);
        // The index is the red byte of pixel (32, 32), the centre. The quad is lit, so its
        // brightness gets a lower bound and not an exact value.
        EXPECT_GT(img.rgba[(32 * 64 + 32) * 4], 100) << "the lit quad";
        EXPECT_EQ(img.rgba[0], 0) << "the clear colour in the corner";
        r.Shutdown();
        fb.Release();
    }
    es.Destroy();
    // The ES context replaced the shared one as current on this thread. Later tests reuse the
    // shared one and expect it to be current, so it is put back, if the machine has one.
    if (auto* gl = SharedGl(nullptr)) gl->MakeCurrent();
}

}  // namespace
}  // namespace rendertest
