/*
 * Builds a showcase room in code: eight coloured characters on a turntable, a ghost, a character
 * to walk with, a HUD, and a second camera whose picture appears in the HUD. The build functions
 * fill the raw pointers of one ViewerController, which then drives the motion from Update and
 * LateUpdate. Order matters: the HUD reads the models, the walker and the panel camera's texture,
 * so it is built last. Widget callbacks hold references to the controller and the app, so both
 * must outlive the widgets.
 */
#include "viewer_scene.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/screen.h"
#include "engine/ui/factory.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// The panel camera draws only this layer and the main camera draws everything but it, so an object
// for the board must be put on it explicitly.
constexpr int kPanelLayer = 8;

struct Palette {
    const char* name;
    glm::vec4 color;
};
// The order counts: entry i also decides a character's place, shape and starting angle.
constexpr std::array<Palette, 8> kColors = {{{"Red", {0.92f, 0.16f, 0.16f, 1}},
                                             {"Blue", {0.12f, 0.36f, 0.96f, 1}},
                                             {"Green", {0.1f, 0.72f, 0.26f, 1}},
                                             {"Yellow", {1.0f, 0.86f, 0.12f, 1}},
                                             {"Orange", {1.0f, 0.52f, 0.06f, 1}},
                                             {"Purple", {0.56f, 0.22f, 0.86f, 1}},
                                             {"Cyan", {0.1f, 0.84f, 0.9f, 1}},
                                             {"Pink", {1.0f, 0.46f, 0.72f, 1}}}};
// Label i is put on model i, which is built with shape value i, so this order has to follow
// AvatarShape, as do the options of the shape dropdown.
const char* kShapeNames[] = {"Tall", "Round", "Capped", "Crested"};

// Interface objects always carry a RectTransform; the fallback keeps a slip harmless.
ui::RectTransform& RT(GameObject& o) {
    ui::RectTransform* r = o.GetComponent<ui::RectTransform>();
    return r ? *r : o.AddComponent<ui::RectTransform>();
}
ui::RectTransform& RT(Component& c) { return RT(c.gameObject()); }

// One cube mesh is shared and sized by the scale, and `pos` is the centre: a crate 0.9 high stands
// on the floor at y 0.45.
GameObject& Box(App& app, const char* name, glm::vec3 pos, glm::vec3 size, const MaterialPtr& mat,
                const MeshPtr& cube) {
    GameObject& o = app.CreateObject(name);
    o.transform().SetPosition(pos);
    o.transform().SetLocalScale(size);
    o.AddComponent<MeshRenderer>(cube, mat);
    return o;
}

// Drives the viewer: the walking character, the turntable, labels over heads,
// the vision mask and the panel camera's viewport.
class ViewerController : public Component {
public:
    // These pointers own nothing; the build functions set them, and most are tested for null
    // before use.
    std::vector<CharacterModel*> models;
    CharacterModel* walker = nullptr;
    ui::Joystick* joystick = nullptr;
    ui::Slider* spin = nullptr;
    ui::Image* cooldown = nullptr;
    ui::RectTransform* panelView = nullptr;
    Camera* panelCamera = nullptr;
    Camera* mainCamera = nullptr;
    GameObject* spinner = nullptr;
    GameObject* visionMask = nullptr;
    ParticleBurst* burst = nullptr;
    std::vector<std::pair<CharacterModel*, ui::RectTransform*>> labels;
    ui::Canvas* hud = nullptr;
    ui::RectTransform* taskPanel = nullptr;
    // Seconds until the button works again; 0 means ready.
    float cooldownLeft = 0;
    // Angle of the walk cycle in radians, fed to sin for the legs and the bobbing body.
    float walkPhase = 0;
    // The first automatic burst comes after 1.5 s, the later ones 3 s apart.
    float autoBurst = 1.5f;

    void Update() override {
        const float dt = app().time().deltaTime();
        Input& in = Input::Of(app());
        glm::vec2 move(in.GetAxis("Horizontal"), in.GetAxis("Vertical"));
        // The stick replaces the keys instead of adding to them, and only beyond a dead zone of
        // 0.05, so a resting stick does not block the keyboard.
        if (joystick && glm::length(joystick->Direction()) > 0.05f) move = joystick->Direction();
        // Can exceed 1: both axes at 1 give about 1.41. The animation below therefore caps it.
        const float speed = glm::length(move);
        // The threshold also keeps a zero vector away from LookRotation, which could not derive a
        // direction from it.
        if (walker && speed > 0.01f) {
            Transform& t = walker->transform();
            glm::vec3 p = t.position() + glm::vec3(move.x, 0, move.y) * 3.0f * dt;
            // The walls' inner faces are at x ±8 and z ±5.5, so these limits leave 0.8 and 0.9 for
            // the body. The equal y limits pin the walker to the floor.
            p = glm::clamp(p, glm::vec3(-7.2f, 0, -4.6f), glm::vec3(7.2f, 0, 4.6f));
            t.SetPosition(p);
            t.SetRotation(LookRotation(glm::vec3(move.x, 0, move.y)));
            // At full speed the angle grows by 10 radians per second, so a whole stride takes
            // about 0.63 s; slower walking stretches it.
            walkPhase += dt * 10.0f * std::min(speed, 1.0f);
        } else {
            // Back at 0 the sine is 0 too, so a standing walker has straight legs and no lift.
            walkPhase = 0;
        }
        if (walker) {
            // Degrees: up to 35 either way at full speed, less at a gentle push of the stick. The
            // legs get opposite signs.
            const float swing = std::sin(walkPhase) * 35.0f * std::min(speed, 1.0f);
            walker->leftLeg->transform().SetLocalEulerAngles({swing, 0, 0});
            walker->rightLeg->transform().SetLocalEulerAngles({-swing, 0, 0});
            // Only y is replaced. It is worked out from the leg's height in each frame instead of
            // added to the old value, so the bobbing cannot pile up; the absolute sine lifts the
            // body twice per stride.
            glm::vec3 bp = walker->body->transform().localPosition();
            bp.y = walker->leftLeg->transform().localPosition().y +
                   std::abs(std::sin(walkPhase)) * 0.05f;
            walker->body->transform().SetLocalPosition(bp);
            // The mask is moved even while inactive, so it is already in place when the toggle
            // turns it on.
            if (visionMask)
                visionMask->transform().SetPosition(walker->transform().position() +
                                                    glm::vec3(0, 0.9f, 0));
        }
        const float degPerSec = spin ? spin->value() : 0.0f;
        // Turns the characters in `models`; the walker and the ghost are not in that list and keep
        // their own heading.
        for (CharacterModel* m : models) m->transform().Rotate({0, degPerSec * dt, 0});
        if (spinner) spinner->transform().Rotate({20 * dt, 50 * dt, 0});
        // A burst every few seconds shows the effect without a press.
        autoBurst -= dt;
        // This path skips Burst(), so it plays no sound and leaves the button's cooldown alone.
        if (autoBurst <= 0 && burst) {
            autoBurst = 3;
            burst->Emit(60);
        }
        if (cooldownLeft > 0) cooldownLeft = std::max(0.0f, cooldownLeft - dt);
        // The 2 is the cooldown that Burst() sets, so the overlay runs from full to empty; change
        // both together.
        if (cooldown) cooldown->fillAmount = cooldownLeft / 2.0f;
    }

    void LateUpdate() override {
        // Names float above heads: world to screen, then screen to canvas units.
        if (mainCamera)
            for (auto& [model, label] : labels) {
                // 0.3 above the model's own height, so tall and short shapes get the same gap.
                const glm::vec3 s = mainCamera->WorldToScreenPoint(
                    model->transform().position() + glm::vec3(0, model->height() + 0.3f, 0));
                const float sf = hud ? hud->scaleFactor() : 1.0f;
                // The label is anchored to the canvas corner at zero, so pixels divided by the
                // scale are its position: at a factor of 2, pixel 600 becomes 300.
                label->anchoredPosition = glm::vec2(s) / sf;
                // A point behind the camera still projects to some place on the screen, so its
                // label is hidden instead.
                label->gameObject().SetActive(s.z > 0);
            }
        // Portrait screens have no room for both cards along the top; the task card moves down.
        if (taskPanel) {
            const bool landscape = Screen::Of(app()).landscape();
            // Giving anchors and pivot the same corner makes the offset below count from that
            // corner of both screen and card.
            taskPanel->anchorMin = taskPanel->anchorMax = taskPanel->pivot =
                landscape ? glm::vec2(1, 1) : glm::vec2(1, 0);
            // In portrait the card starts 60 above the bottom edge, clear of the hint text, which
            // covers 16 to 46.
            taskPanel->anchoredPosition = landscape ? glm::vec2(-20, -20) : glm::vec2(-20, 60);
        }
        // The panel camera's picture matches the size its image takes on screen.
        if (panelCamera && panelCamera->targetTexture && panelView) {
            const ui::Rect r = panelView->ScreenRect();
            // A collapsed panel or a fraction below one pixel would truncate to 0, so the texture
            // keeps at least 1 by 1.
            const int w = std::max(1, static_cast<int>(r.size.x)),
                      h = std::max(1, static_cast<int>(r.size.y));
            // Resizes only on a change, which spares a new texture in each frame.
            if (w != panelCamera->targetTexture->width() ||
                h != panelCamera->targetTexture->height())
                panelCamera->targetTexture->Resize(w, h);
        }
    }

    void Burst() {
        // Presses during the cooldown are dropped, not queued.
        if (cooldownLeft > 0) return;
        cooldownLeft = 2.0f;
        if (burst) burst->Emit(90);
        Audio& a = Audio::Of(app());
        if (auto* src = gameObject().GetComponent<AudioSource>())
            src->PlayOneShot(a.Clip("success"));
    }

    void SetVision(bool on) {
        // Changes the default character materials rather than single characters, so whatever is
        // drawn with them switches together.
        for (const auto& m : CharacterMaterials::Defaults(app()).All())
            m->SetInt(kStencilComp, on ? 1 : 0);
        // Must go along with the stencil test: with the test on and no fan drawn, nothing would
        // mark the stencil and the masked characters would vanish.
        if (visionMask) visionMask->SetActive(on);
    }
};

// The floor is 16 by 11 around the origin, and the walls stand just outside it: the north wall is
// centred at z 5.65 and 0.3 thick, so its inner face is at 5.5.
void BuildRoom(App& app) {
    auto cube = meshes::Box();
    auto floorMat = Material::Lit("floor", {0.56f, 0.74f, 0.8f, 1});
    auto wallMat = Material::Lit("wall", {0.22f, 0.32f, 0.42f, 1});
    auto accent = Material::Lit("accent", {1.0f, 0.62f, 0.2f, 1});
    auto crate = Material::Lit("crate", {0.72f, 0.56f, 0.36f, 1});
    auto pipe = Material::Lit("pipe", {0.62f, 0.66f, 0.7f, 1});

    GameObject& floor = app.CreateObject("Floor");
    floor.AddComponent<MeshRenderer>(meshes::Plane({16, 11}), floorMat);
    // Tiles: a slightly darker grid keeps the floor readable.
    auto tileMat = Material::Lit("floor tile", {0.5f, 0.68f, 0.74f, 1});
    // Both loops step through odd numbers, and the test keeps every second cell: -7 with -5 sums
    // to -12 and gets a tile, -7 with -3 sums to -10 and gets none. Comparing with 0 works for
    // negative sums too. The tiles top out at 0.01, just above the floor, so the two surfaces do
    // not flicker.
    for (int x = -7; x <= 7; x += 2)
        for (int z = -5; z <= 5; z += 2)
            if ((x + z) % 4 == 0)
                Box(app, "Tile", {static_cast<float>(x), 0.005f, static_cast<float>(z)},
                    {1.96f, 0.01f, 1.96f}, tileMat, cube);

    const float h = 2.5f;
    Box(app, "Wall N", {0, h / 2, 5.65f}, {16.6f, h, 0.3f}, wallMat, cube);
    Box(app, "Wall S", {0, 0.25f, -5.65f}, {16.6f, 0.5f, 0.3f}, wallMat,
        cube);  // low, so the camera sees in
    Box(app, "Wall W", {-8.15f, h / 2, 0}, {0.3f, h, 11.0f}, wallMat, cube);
    Box(app, "Wall E", {8.15f, h / 2, 0}, {0.3f, h, 11.0f}, wallMat, cube);

    // A console: the task station, highlighted.
    GameObject& console =
        Box(app, "Console", {-5.6f, 0.5f, 4.4f}, {1.6f, 1.0f, 0.8f}, wallMat, cube);
    // Reaches from 0.99 to 1.05, sunk slightly into the console top at 1.0 so that no gap shows.
    GameObject& screen = Box(app, "Console Screen", {-5.6f, 1.02f, 4.3f}, {1.3f, 0.06f, 0.5f},
                             Material::Unlit("screen", {0.3f, 0.9f, 1.0f, 1}), cube);
    screen.SetParent(&console);
    auto& outline = console.AddComponent<Outline>();
    outline.color = {1.0f, 0.9f, 0.25f, 1};
    outline.width = 0.07f;

    Box(app, "Crate", {6.3f, 0.45f, 3.9f}, {0.9f, 0.9f, 0.9f}, crate, cube);
    Box(app, "Crate", {6.9f, 0.35f, 2.9f}, {0.7f, 0.7f, 0.7f}, crate, cube);
    Box(app, "Table", {5.6f, 0.4f, -3.6f}, {1.8f, 0.08f, 1.0f}, accent, cube);
    GameObject& tank = app.CreateObject("Tank");
    tank.transform().SetPosition({-6.8f, 1.0f, -3.4f});
    tank.AddComponent<MeshRenderer>(meshes::Cylinder(0.6f, 2.0f, 20),
                                    Material::Lit("tank", {0.2f, 0.6f, 0.55f, 1}));
    GameObject& pipeObj = app.CreateObject("Pipe");
    pipeObj.transform().SetPosition({0, 2.1f, 5.35f});
    // Laid on its side by the quarter turn, the cylinder runs along x; at 15.5 long it fits
    // between the side walls, which are 16 apart.
    pipeObj.transform().SetEulerAngles({0, 0, 90});
    pipeObj.AddComponent<MeshRenderer>(meshes::Cylinder(0.15f, 15.5f, 12), pipe);

    // A trigger zone on the floor: translucent, outlined.
    GameObject& zone = app.CreateObject("Vent Zone");
    // The disc is 0.04 thick, so its underside is at 0.01, level with the tile tops.
    zone.transform().SetPosition({3.6f, 0.03f, 3.6f});
    zone.AddComponent<MeshRenderer>(
        meshes::Cylinder(0.7f, 0.04f, 24),
        Material::Transparent("zone", {0.3f, 1.0f, 0.6f, 0.35f}, false));
    zone.AddComponent<Outline>().color = {0.3f, 1.0f, 0.6f, 1};

    GameObject& light = app.CreateObject("Sun");
    light.transform().SetEulerAngles({55, 35, 0});
    light.AddComponent<Light>();
}

// Fills in the controller's panelCamera and spinner. BuildHud needs the camera's texture, so this
// has to run before it.
void BuildPanelBoard(App& app, ViewerController& vc) {
    // Objects of the mini-game panel live far away on their own layer.
    const glm::vec3 origin(1000, 0, 0);
    GameObject& cam = app.CreateObject("Panel Camera");
    cam.SetLayer(kPanelLayer);
    cam.transform().SetPosition(origin + glm::vec3(0, 0, -10));
    auto& c = cam.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 2.2f;
    c.cullingMask = 1u << kPanelLayer;
    c.depth = 10;
    c.backgroundColor = {0.03f, 0.05f, 0.1f, 1};
    // The starting size is that of the picture in the HUD at scale 1: 380 less 14 and 14 is 352,
    // and 280 less 14 and 46 is 220. LateUpdate adjusts it from then on.
    c.targetTexture = std::make_shared<RenderTexture>(352, 220);
    vc.panelCamera = &c;

    auto circle = Texture::Circle(64);
    for (int i = 0; i < 9; ++i) {
        GameObject& q = app.CreateObject("Board Cell");
        q.SetLayer(kPanelLayer);
        // The remainder gives the column and the quotient the row: cell 5 is column 2, row 1, so
        // it sits at x -1.1 and y 0 from the origin.
        q.transform().SetPosition(origin + glm::vec3(-2.6f + static_cast<float>(i % 3) * 0.75f,
                                                     -0.75f + static_cast<float>(i / 3) * 0.75f,
                                                     0));
        auto& s = q.AddComponent<SpriteRenderer>();
        s.size = {0.66f, 0.66f};
        // Nine cells share eight colours, so the last one wraps around to the first colour.
        s.color = kColors[static_cast<size_t>(i) % kColors.size()].color;
        // Even cells become discs; odd ones stay without a sprite, which gives the board its
        // alternating pattern.
        if (i % 2 == 0) s.sprite = circle;
    }
    GameObject& spinner = app.CreateObject("Panel Spinner");
    spinner.SetLayer(kPanelLayer);
    spinner.transform().SetPosition(origin + glm::vec3(1.6f, 0, 0));
    spinner.transform().SetLocalScale(glm::vec3(1.3f));
    spinner.AddComponent<MeshRenderer>(meshes::Box(),
                                       Material::Lit("spinner", {1.0f, 0.7f, 0.2f, 1}));
    vc.spinner = &spinner;
    GameObject& sun = app.CreateObject("Panel Light");
    sun.SetLayer(kPanelLayer);
    sun.transform().SetEulerAngles({40, 30, 0});
}

// Expects vc.models, vc.walker and vc.panelCamera to be set; the last two are used without a null
// check.
void BuildHud(App& app, ViewerController& vc) {
    ui::Canvas& canvas = ui::MakeCanvas(app, "HUD");
    GameObject& root = canvas.gameObject();
    vc.hud = &canvas;
    auto place = [](Component& c, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    glm::vec2 pivot = glm::vec2(-1)) { RT(c).Place(anchor, pos, size, pivot); };

    // Name labels first, so the panels draw over them.
    const size_t shown = std::min<size_t>(vc.models.size(), 4);
    // At most four labels, one per entry of kShapeNames, so the other characters go unnamed.
    for (size_t i = 0; i < shown; ++i) {
        ui::Text& t = ui::MakeText(root, "Name " + std::string(kShapeNames[i]), kShapeNames[i],
                                   ui::style::kSmall, ui::TextAnchor::MiddleCenter);
        t.outline = true;
        t.bold = true;
        // The pivot is the middle of the lower edge, so the text stands on the projected point.
        // The zero position is only a start; LateUpdate overwrites it.
        place(t, {0, 0}, {0, 0}, {160, 30}, {0.5f, 0});
        vc.labels.emplace_back(vc.models[i], &RT(t));
    }

    ui::Image& panel = ui::MakePanel(root, "Widget Panel", {0, 1}, {20, -20}, {340, 472});
    // With the pivot in the top left corner, the offset of 20 and -20 is the margin between that
    // corner and the screen's. The widgets inside are placed the same way, with negative y going
    // down.
    RT(panel).pivot = {0, 1};
    GameObject& p = panel.gameObject();
    ui::Text& title = ui::MakeText(p, "Title", "Viewer", ui::style::kLarge);
    title.bold = true;
    place(title, {0, 1}, {20, -16}, {300, 44}, {0, 1});

    ui::InputField& name = ui::MakeInputField(p, "Name Field", "Type a name", 12);
    place(name, {0, 1}, {20, -70}, {300, 52}, {0, 1});
    ui::Text& hello = ui::MakeText(p, "Greeting", "Hello, crewmate!", ui::style::kSmall);
    place(hello, {0, 1}, {20, -128}, {300, 30}, {0, 1});
    // Holds the greeting by reference, so the text must live as long as the field; both are
    // children of the same panel.
    name.onEndEdit.AddListener([&hello](const std::string& s) {
        hello.text = "Hello, " + (s.empty() ? std::string("crewmate") : s) + "!";
    });

    ui::Button& burst = ui::MakeButton(p, "Burst Button", "Burst", {140, 64});
    place(burst, {0, 1}, {20, -170}, {140, 64}, {0, 1});
    GameObject& cd = ui::CreateUiObject(app, "Cooldown", &burst.gameObject());
    RT(cd).Stretch();
    auto& cdImg = cd.AddComponent<ui::Image>();
    cdImg.color = {0, 0, 0, 0.45f};
    cdImg.fillMethod = ui::FillMethod::Radial360;
    cdImg.fillAmount = 0;
    // The overlay covers the whole button, so it must let presses through to it.
    cdImg.raycastTarget = false;
    vc.cooldown = &cdImg;
    burst.onClick.AddListener([&vc] { vc.Burst(); });

    ui::Dropdown& shape =
        ui::MakeDropdown(p, "Shape Dropdown", {"Tall", "Round", "Capped", "Crested"});
    place(shape, {0, 1}, {176, -176}, {144, 52}, {0, 1});
    // The walker already has this shape, so showing it must not count as a choice and rebuild the
    // model.
    shape.SetValueWithoutNotify(static_cast<int>(vc.walker->shape()));
    // The option's index is cast straight to AvatarShape; only the shape changes, as the current
    // colour is passed back in.
    shape.onValueChanged.AddListener(
        [&vc](int v) { vc.walker->Build(static_cast<AvatarShape>(v), vc.walker->color()); });

    ui::Text& spinLabel = ui::MakeText(p, "Spin Label", "Turntable", ui::style::kSmall);
    place(spinLabel, {0, 1}, {20, -252}, {300, 28}, {0, 1});
    ui::Slider& spin = ui::MakeSlider(p, "Spin Slider", 0, 120, 30);
    place(spin, {0, 1}, {20, -284}, {300, 40}, {0, 1});
    vc.spin = &spin;

    ui::Text& musicLabel = ui::MakeText(p, "Music Label", "Music volume", ui::style::kSmall);
    place(musicLabel, {0, 1}, {20, -326}, {300, 28}, {0, 1});
    // The range is in decibels and goes to the mixer unconverted.
    ui::Slider& music = ui::MakeSlider(p, "Music Slider", -40, 0, -12);
    place(music, {0, 1}, {20, -356}, {300, 40}, {0, 1});
    music.onValueChanged.AddListener(
        [&app](float db) { Audio::Of(app).mixer().SetFloat("musicVol", db); });
    // The listener runs on changes only, so the starting volume is set by hand; keep it equal to
    // the slider's first value.
    Audio::Of(app).mixer().SetFloat("musicVol", -12);

    ui::Toggle& vision = ui::MakeToggle(p, "Vision Toggle", "Vision mask");
    place(vision, {0, 1}, {20, -406}, {300, 48}, {0, 1});
    vision.onValueChanged.AddListener([&vc](bool on) { vc.SetVision(on); });

    ui::Joystick& stick = ui::MakeJoystick(root, "Joystick", 200);
    place(stick, {0, 0}, {40, 40}, {200, 200}, {0, 0});
    vc.joystick = &stick;

    ui::Image& board = ui::MakePanel(root, "Task Panel", {1, 1}, {-20, -20}, {380, 280});
    RT(board).pivot = {1, 1};
    vc.taskPanel = &RT(board);
    ui::Text& boardTitle =
        ui::MakeText(board.gameObject(), "Task Title", "Panel camera", ui::style::kSmall);
    boardTitle.bold = true;
    place(boardTitle, {0, 1}, {18, -10}, {340, 30}, {0, 1});
    GameObject& view = ui::CreateUiObject(app, "Task View", &board.gameObject());
    // The margin of 46 leaves room for the title, which ends 40 below the top edge.
    RT(view).Stretch(14, 14, 14, 46);
    auto& picture = view.AddComponent<ui::Image>();
    picture.shape = ui::ImageShape::Rounded;
    picture.cornerRadius = 10;
    // Picture and camera share one texture object. LateUpdate resizes it in place, so this link
    // need not be renewed.
    picture.renderTexture = vc.panelCamera->targetTexture;
    vc.panelView = &RT(view);

    ui::Text& hint = ui::MakeText(root, "Hint", "WASD, arrows or the stick: walk",
                                  ui::style::kSmall, ui::TextAnchor::LowerRight);
    hint.outline = true;
    place(hint, {1, 0}, {-20, 16}, {520, 30}, {1, 0});
}

}  // namespace

void BuildViewerScene(App& app) {
    SceneRegistry::Of(app).settings.ambientColor = {0.42f, 0.47f, 0.56f};
    BuildRoom(app);

    GameObject& camObj = app.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({0, 11.0f, -9.0f});
    camObj.transform().LookAt({0, 0, 0.2f});
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 46;
    // Inverts the one bit of the panel layer, which leaves the other layers visible.
    cam.cullingMask = ~(1u << kPanelLayer);

    GameObject& ctl = app.CreateObject("Viewer");
    auto& vc = ctl.AddComponent<ViewerController>();
    vc.mainCamera = &cam;
    // Burst() finds this same source on the controller's object and plays its one-shot sound
    // through it.
    auto& music = ctl.AddComponent<AudioSource>();
    music.clip = Audio::Of(app).Clip("music_menu");
    music.loop = true;
    music.outputGroup = MixerGroup::Music;
    music.Play();

    for (size_t i = 0; i < kColors.size(); ++i) {
        GameObject& o = app.CreateObject(std::string("Character ") + kColors[i].name);
        // Two rows of four: x runs through -4.2, -1.4, 1.4 and 4.2, and the first four characters
        // stand in the back row.
        const float x = -4.2f + 2.8f * static_cast<float>(i % 4);
        const float z = i < 4 ? 1.2f : -1.4f;
        o.transform().SetPosition({x, 0, z});
        // Character 0 starts at 120 degrees and gains 60 in 2 s at the slider's initial 30 per
        // second, reaching 180. Each following one starts 20 degrees further on.
        o.transform().SetEulerAngles({0, 120.0f + 20.0f * static_cast<float>(i),
                                      0});  // faces the camera after 2 s of turntable
        auto& m = o.AddComponent<CharacterModel>();
        // The remainder repeats the shapes once they run out, so characters can share a shape but
        // not a colour.
        m.Build(static_cast<AvatarShape>(i % kAvatarShapeCount), kColors[i].color);
        vc.models.push_back(&m);
    }
    // Not added to vc.models, so it neither turns nor can get a label.
    GameObject& ghost = app.CreateObject("Ghost");
    ghost.transform().SetPosition({4.6f, 0.35f, -3.6f});
    ghost.transform().SetEulerAngles({0, 200, 0});
    auto& gm = ghost.AddComponent<CharacterModel>();
    gm.Build(AvatarShape::Round, {0.85f, 0.9f, 1.0f, 1});
    gm.SetAlpha(0.5f);

    GameObject& walker = app.CreateObject("Walker");
    walker.transform().SetPosition({0, 0, -3.4f});
    walker.transform().SetEulerAngles({0, 180, 0});
    auto& wm = walker.AddComponent<CharacterModel>();
    wm.Build(AvatarShape::Crested, {0.55f, 0.9f, 0.2f, 1});
    vc.walker = &wm;

    GameObject& burstObj = app.CreateObject("Burst");
    // Sits just above the console, so the particles seem to come from the task station.
    burstObj.transform().SetPosition({-5.6f, 1.3f, 4.1f});
    vc.burst = &burstObj.AddComponent<ParticleBurst>();

    // The vision shape: a fan that writes the stencil; masked characters show only inside it.
    GameObject& mask = app.CreateObject("Vision Mask");
    auto maskMat = Material::Unlit("vision mask", glm::vec4(1));
    // The fan leaves no visible trace: it writes neither colour nor depth, only the stencil. With
    // the depth test off it marks pixels behind crates and walls too, and without culling it works
    // from either side. Its queue matters because the stencil must be written before the
    // characters are tested against it.
    maskMat->stencilWrite = true;
    maskMat->colorWrite = false;
    maskMat->depthWrite = false;
    maskMat->depthTest = false;
    maskMat->cull = Cull::Off;
    maskMat->renderQueue = render_queue::kMask;
    mask.AddComponent<MeshRenderer>(meshes::Fan(4.0f, 360, 64), maskMat);
    // Starts hidden to match the toggle; SetVision switches the mask and the characters' stencil
    // test together.
    mask.SetActive(false);
    vc.visionMask = &mask;

    // The board comes first because the HUD picture takes over the texture created there.
    BuildPanelBoard(app, vc);
    BuildHud(app, vc);
}
