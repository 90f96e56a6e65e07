#include "game/match/match_windows.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/character_model.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/match/arrange_players.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/services/adaptive_manager.h"
#include "game/player/avatar_changer.h"

using engine::GameObject;
namespace ui = engine::ui;

void PreviewFigure::Show(bool on) {
    gameObject().SetActive(on);
    if (label) label->gameObject().SetActive(on);
}

bool PreviewFigure::shown() const { return gameObject().activeSelf(); }

void PreviewFigure::LateUpdate() {
    if (!label || !stageCamera || !view) return;
    // The label sits under the figure's feet in the window image, wherever the line-up put it.
    const glm::vec3 feet = transform().position() - glm::vec3(0, 0.15f, 0);
    const glm::vec3 v = stageCamera->WorldToViewportPoint(feet);
    auto* rt = label->gameObject().GetComponent<ui::RectTransform>();
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = glm::vec2(v.x, v.y);
    rt->anchoredPosition = {0, -14 - labelDrop};
}

namespace MatchWindows {
namespace {

// Frames the stage for the screen: the picture takes the screen's shape, and in portrait the
// camera stands back so a whole row fits across, the thirty rows spread down the tall picture
// and neighbours' names alternate in height so they never run into each other.
class StageFraming : public OrientationFollower {
public:
    engine::Camera* cam = nullptr;
    std::vector<engine::Transform*> rows30;
    std::vector<PreviewFigure*> figures;

    void ApplyOrientation(bool landscape) override {
        if (!cam) return;
        if (cam->targetTexture)
            landscape ? cam->targetTexture->Resize(1280, 720) : cam->targetTexture->Resize(720, 1280);
        cam->transform().SetLocalPosition(landscape ? glm::vec3{0, 1.6f, -9.5f}
                                                    : glm::vec3{0, 2.8f, -21.0f});
        const float landscapeRows[3] = {1.32f, 0.08f, -1.16f};
        const float portraitRows[3] = {2.7f, -0.3f, -3.3f};
        for (size_t r = 0; r < rows30.size() && r < 3; ++r)
            rows30[r]->SetLocalPosition({0, landscape ? landscapeRows[r] : portraitRows[r], 0});
        for (size_t i = 0; i < figures.size(); ++i)
            figures[i]->labelDrop = !landscape && i % 2 == 1 ? 24.0f : 0.0f;
    }
};

constexpr glm::vec4 kImposterRed{0.95f, 0.22f, 0.25f, 1};
constexpr glm::vec4 kCrewBlue{0.35f, 0.8f, 1.0f, 1};

void SetLayerDeep(GameObject& o, int layer) {
    o.SetLayer(layer);
    for (GameObject* c : o.children()) SetLayerDeep(*c, layer);
}

ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

GameObject& FullScreen(engine::App& app, const char* name, GameObject& parent) {
    GameObject& o = ui::CreateUiObject(app, name, &parent);
    RT(o).Stretch();
    return o;
}

ui::Text& Label(GameObject& parent, const char* name, const std::string& text, float size,
                glm::vec2 anchor, glm::vec2 pos, glm::vec4 color = ui::style::kText,
                bool bold = true) {
    ui::Text& t = ui::MakeText(parent, name, text, size, ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Place(anchor, pos, {900, size * 1.6f});
    t.color = color;
    t.bold = bold;
    t.outline = true;
    t.raycastTarget = false;
    return t;
}

// The windows' own eyes and floor blob: the match characters' shared ones are masked to the
// vision shape while play runs, and the window's stage has no such shape, so the figures
// showed without eyes.
struct PreviewExtras {
    engine::MaterialPtr eyes, shadow;
};
const PreviewExtras& Extras(engine::App& app) {
    auto& x = app.Statics<PreviewExtras>();
    if (!x.eyes) {
        const auto& defaults = engine::CharacterMaterials::Defaults(app);
        x.eyes = std::make_shared<engine::Material>(*defaults.eyes);
        x.shadow = std::make_shared<engine::Material>(*defaults.shadow);
    }
    return x;
}

// A figure wearing any avatar: one model per avatar index, all in the preview set.
PreviewFigure& Figure(engine::App& app, GameObject& parent, const std::string& name,
                      const GameData& d, engine::Camera& cam, ui::RectTransform& view) {
    GameObject& root = app.CreateObject(name, &parent);
    GameObject& holder = app.CreateObject("Avatar", &root);
    auto& changer = holder.AddComponent<AvatarChanger>();
    for (size_t i = 0; i < d.charavatar.size(); ++i) {
        GameObject& m = app.CreateObject("Model " + d.charavatar[i], &holder);
        engine::CharacterMaterials mats = engine::CharacterMaterials::Defaults(app);
        mats.eyes = Extras(app).eyes;
        mats.shadow = Extras(app).shadow;
        if (i < d.previewskin.size()) mats.skin = CharacterMaterial(app, d.previewskin[i]);
        if (i < d.ghostskin.size()) mats.ghost = CharacterMaterial(app, d.ghostskin[i]);
        auto& model = m.AddComponent<engine::CharacterModel>();
        model.Build(AvatarShapeOf(d.charavatar[i]), mats, glm::vec4(1));
        changer.avatars.push_back(&m);
        changer.rend.push_back(&model);
    }
    changer.OnAvatarchange(0);
    SetLayerDeep(root, kPreviewLayer);
    auto& f = root.AddComponent<PreviewFigure>();
    f.avatar = &changer;
    f.stageCamera = &cam;
    f.view = &view;
    ui::Text& t = ui::MakeText(view.gameObject(), name + " Name", "", ui::style::kSmall,
                               ui::TextAnchor::MiddleCenter);
    t.outline = true;
    t.bold = true;
    t.raycastTarget = false;
    RT(t.gameObject()).sizeDelta = {180, 28};
    f.label = &t;
    f.Show(false);
    return f;
}

ArrangePlayers& LineUp(engine::App& app, GameObject& parent, const char* name, glm::vec3 at,
                       float spacing, float depth) {
    GameObject& o = app.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    auto& a = o.AddComponent<ArrangePlayers>();
    a.pos = {spacing, 0, depth};
    a.pos_potrait = {spacing * 0.62f, 0, depth * 1.4f};
    a.rot = {0, 180, 0};
    a.rotY_offset = -4;
    return a;
}

ui::Image& StageView(GameObject& parent, const char* name, const engine::RenderTexturePtr& tex) {
    GameObject& o = ui::CreateUiObject(parent.app(), name, &parent);
    RT(o).Stretch(0, 0, 0, 0);
    auto& img = o.AddComponent<ui::Image>();
    img.renderTexture = tex;
    img.raycastTarget = false;
    return img;
}

}  // namespace

void Build(engine::App& app, GameManager& gm) {
    const GameData& d = gm.data ? *gm.data : GameData::Asset(app);

    // The stage: a camera into a texture and the figure sets in front of it.
    GameObject& stage = app.CreateObject("Preview Stage");
    stage.transform().SetPosition(kStageOrigin);
    GameObject& camObj = app.CreateObject("Preview Camera", &stage);
    camObj.transform().SetLocalPosition({0, 1.6f, -9.5f});
    camObj.transform().SetLocalEulerAngles({6, 0, 0});
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.fieldOfView = 34;
    cam.cullingMask = 1u << kPreviewLayer;
    cam.clearFlags = engine::ClearFlags::SolidColor;
    cam.backgroundColor = {0.01f, 0.03f, 0.08f, 1};
    cam.depth = 20;
    cam.targetTexture = std::make_shared<engine::RenderTexture>(1280, 720);
    cam.SetEnabled(false);
    gm.stageCamera = &cam;
    SetLayerDeep(camObj, kPreviewLayer);

    // Widgets above the match and the HUD.
    ui::Canvas& canvas = ui::MakeCanvas(app, "Match Windows", {1280, 720}, 50);
    GameObject& root = canvas.gameObject();

    // Figure window: the stage picture with the role banners over it.
    GameObject& window = FullScreen(app, "Player Window", root);
    ui::Image& view = StageView(window, "Stage View", cam.targetTexture);
    gm.playerwindow = &window;

    GameObject& set10 = app.CreateObject("10 Players", &stage);
    GameObject& set30 = app.CreateObject("30 Players", &stage);
    gm._10player = &set10;
    gm._30player = &set30;
    ArrangePlayers& row10 = LineUp(app, set10, "Line-up", {0, 0, 0}, 1.05f, 0.45f);
    gm.players_arrange.push_back(&row10);
    for (int i = 0; i < 10; ++i)
        gm._10Players.push_back(&Figure(app, row10.gameObject(), fmt::format("Figure {}", i), d,
                                        cam, RT(view.gameObject())));
    // Thirty figures in three rows of small figures, one above the other at the same depth, so
    // no figure or name covers another and the top row stays clear of the title.
    constexpr float kSmall30 = 0.52f;
    auto& framing = stage.AddComponent<StageFraming>();
    framing.cam = &cam;
    for (int r = 0; r < 3; ++r) {
        ArrangePlayers& row = LineUp(app, set30, fmt::format("Line-up {}", r).c_str(),
                                     glm::vec3(0), 0.92f / kSmall30, 0.0f);
        row.transform().SetLocalScale(glm::vec3(kSmall30));
        row.rotY_offset = -2;
        gm.players_arrange.push_back(&row);
        framing.rows30.push_back(&row.transform());
        for (int i = 0; i < 10; ++i)
            gm._30Players.push_back(&Figure(app, row.gameObject(),
                                            fmt::format("Figure {}", r * 10 + i), d, cam,
                                            RT(view.gameObject())));
    }
    framing.figures = gm._10Players;
    framing.figures.insert(framing.figures.end(), gm._30Players.begin(), gm._30Players.end());
    set30.SetActive(false);
    SetLayerDeep(set10, kPreviewLayer);
    SetLayerDeep(set30, kPreviewLayer);

    // Role banners.
    GameObject& imp = FullScreen(app, "Imposter Banner", window);
    Label(imp, "Title", "Imposter", ui::style::kLarge * 2, {0.5f, 0.86f}, {0, 0}, kImposterRed);
    gm.imposter = &imp;
    GameObject& crew = FullScreen(app, "Crewmate Banner", window);
    Label(crew, "Title", "Crewmate", ui::style::kLarge * 2, {0.5f, 0.86f}, {0, 0}, kCrewBlue);
    gm.crewmate = &crew;
    GameObject& free = FullScreen(app, "Free Play Banner", window);
    Label(free, "Title", "Free Play", ui::style::kLarge * 2, {0.5f, 0.86f}, {0, 0},
          ui::style::kAccent);
    Label(free, "Hint", "Practise tasks, vents and sabotage at your own pace", ui::style::kMedium,
          {0.5f, 0.76f}, {0, 0}, ui::style::kText, false);
    gm.freeplay = &free;
    gm.impostercounttxt = &Label(window, "Imposter Count", "", ui::style::kMedium, {0.5f, 0.1f},
                                 {0, 0}, kImposterRed);
    for (GameObject* o : {&imp, &crew, &free}) o->SetActive(false);

    // End window: the winners' figures come from the same stage.
    GameObject& end = FullScreen(app, "Game End", root);
    gm.gameendtxt =
        &Label(end, "Result", "", ui::style::kLarge * 2, {0.5f, 0.86f}, {0, 0}, ui::style::kAccent);
    gm.GameEndObj = &end;
    end.SetActive(false);

    // Ejection window: the figure falls through the stage picture.
    GameObject& falling = FullScreen(app, "Ejection", root);
    StageView(falling, "Stage View", cam.targetTexture);
    gm.imposterfalling = &falling;
    GameObject& fallingText = FullScreen(app, "Ejection Text", root);
    gm.imposterejectedtxt =
        &Label(fallingText, "Text", "", ui::style::kLarge, {0.5f, 0.5f}, {0, 0});
    gm.imposterfallingpanel = &fallingText;
    GameObject& fallStage = app.CreateObject("Falling Stage", &stage);
    PreviewFigure& faller = Figure(app, fallStage, "Falling Figure", d, cam,
                                   RT(falling.GetComponent<ui::RectTransform>()->gameObject()));
    faller.label->gameObject().SetActive(false);
    faller.label = nullptr;  // the window's text names the ejected
    auto& rb = faller.gameObject().AddComponent<engine::Rigidbody>();
    rb.SetDrag(2.0f);
    faller.gameObject().AddComponent<engine::SphereCollider>(0.45f);
    faller.gameObject().SetLayer(kPreviewLayer);
    gm.fallingPlayer = &faller;
    gm.fallingplayerpos = {0, 4.0f, 2.0f};
    for (GameObject* o : {&falling, &fallingText}) o->SetActive(false);

    // No-ejection window.
    GameObject& none = FullScreen(app, "No One Ejected", root);
    auto& noneBg = none.AddComponent<ui::Image>();
    noneBg.color = {0.01f, 0.03f, 0.08f, 1};
    gm.noOneEjected = &none;
    GameObject& noneText = FullScreen(app, "No One Ejected Text", root);
    gm.noejectedtxt = &Label(noneText, "Text", "", ui::style::kLarge, {0.5f, 0.5f}, {0, 0});
    gm.noOneEjectedPanel = &noneText;
    for (GameObject* o : {&none, &noneText}) o->SetActive(false);

    // The sabotage map fills this panel; every window hides it.
    GameObject& sab = FullScreen(app, "Sabotage Map", root);
    // A backdrop, so the HUD and the world behind do not show through the map.
    auto& sabBg = sab.AddComponent<ui::Image>();
    sabBg.color = {0.01f, 0.02f, 0.05f, 0.82f};
    gm.sabotagepanel = &sab;
    sab.SetActive(false);

    GameObject& reconnect = FullScreen(app, "Reconnecting", root);
    auto& recBg = reconnect.AddComponent<ui::Image>();
    recBg.color = ui::style::kPanel;
    Label(reconnect, "Heading", "Connection lost", ui::style::kLarge, {0.5f, 0.5f}, {0, 70}).bold =
        true;
    Label(reconnect, "Line", "Getting back into the match", ui::style::kMedium, {0.5f, 0.5f},
          {0, 25});
    // The seconds left, written by the room manager's countdown.
    gm.reconect_text =
        &Label(reconnect, "Text", "Reconnecting...", ui::style::kLarge, {0.5f, 0.5f}, {0, -35});
    gm.reconect_text->bold = true;
    gm.reconect_text->color = {1.0f, 0.86f, 0.45f, 1};
    gm.reconnecting_panel = &reconnect;
    reconnect.SetActive(false);

    // Black over everything: the scene starts dark and fades in with the role window.
    GameObject& dark = FullScreen(app, "Dark", root);
    auto& black = dark.AddComponent<ui::Image>();
    black.color = {0, 0, 0, 1};
    black.raycastTarget = false;
    gm.darkimg = &black;
    // A connection lost while the scene is still dark must show its countdown.
    reconnect.SetAsLastSibling();
    window.SetActive(false);
}

}  // namespace MatchWindows
