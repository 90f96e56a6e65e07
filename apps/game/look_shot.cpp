/*
 * Prepares a match for pictures by moving the spawn point, switching the camera, cutting the
 * lights and hiding the HUD. A system reacts to scene loads and creates up to two components: one
 * hides canvases, the other handles the room, camera and lights. The room is tried during the load
 * and retried every frame until the map is available, while camera and lights wait for the match
 * to run for a second.
 */
#include "look_shot.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/system.h"
#include "engine/ui/rect_transform.h"
#include "game/actions/sabotage.h"
#include "game/camera/camera_control.h"
#include "game/map/match_map_scene.h"
#include "game/match/game_manager.h"
#include "game/match/game_scene.h"

namespace {

class LookShotDriver : public engine::Component {
public:
    void Update() override {
        const LookShot& o = LookShotOptions();
        // The local character's spawn point moves into the room, so the match itself puts it
        // there (and every reset to spawn does too).
        if (!m_placed && !o.room.empty()) Place(o.room);
        if (!GameManager::GameStart()) return;
        m_t += app().time().deltaTime();
        // One attempt, a second into play. Each request looks up its target separately, so a
        // missing camera controller does not stop the lights from going out.
        if (!m_done && m_t >= 1.0f) {
            m_done = true;
            if (o.freeLook)
                if (GameScene* gs = GameScene::Instance())
                    if (CameraControl* c = gs->CameraController())
                        c->SetCam_mode(CamMode::FreeLook);
            if (o.lightsOut)
                if (Sabotage* s = app().FindObjectOfType<Sabotage>()) s->LightSabotage();
        }
    }

    void Place(const std::string& name) {
        GameManager* gm = GameManager::manager();
        const MatchMapScene* scene = MatchMapScene::Find(app());
        // Returns without setting m_placed, so Update tries again in the next frame.
        if (!gm || !scene) return;
        // Set before the room lookup, so an unknown name is logged once and not every frame.
        m_placed = true;
        const MapRoom* room = scene->map().FindRoom(name);
        if (!room) {
            engine::log::Error("--room-view: the map has no room \"{}\"", name);
            return;
        }
        const glm::vec3 p = room->labelPosition;
        // Moves the first entry of both lists, so normal and free play are covered. Only x and z
        // come from the label; the height stays. A label at (4, 3, -2) and a spawn height of 0.5
        // give (4, 0.5, -2).
        for (auto* list : {&gm->spawnPoints, &gm->freeplayspawnPoints})
            if (!list->empty() && (*list)[0])
                (*list)[0]->SetPosition({p.x, (*list)[0]->position().y, p.z});
        engine::log::Info("look shot: the local spawn point is in {}", name);
    }

private:
    float m_t = 0;
    bool m_done = false;
    bool m_placed = false;
};

// The HUD canvases are only left undrawn: their buttons and the game behind them keep working.
class HudHider : public engine::Component {
public:
    void Update() override {
        // Repeated every frame, so a HUD canvas that is created or enabled later is hidden as
        // well. The enabled check leaves those already hidden alone.
        for (engine::ui::Canvas* c : app().FindObjectsOfType<engine::ui::Canvas>())
            if (c->enabled() &&
                (c->gameObject().name() == "HUD" || c->gameObject().name() == "FindBlocksHUD"))
                c->SetEnabled(false);
    }
};

class LookShotSystem : public engine::System {
public:
    explicit LookShotSystem(engine::App& app) : m_app(app) {}
    void OnSceneLoaded(int index) override {
        // Handled apart from the driver because hiding applies to the find-blocks scene too, while
        // the driver below is limited to the match scene.
        if (LookShotOptions().hideHud &&
            (index == SceneIndex::Match || index == SceneIndex::FindBlocks)) {
            engine::App::Scope s(m_app);
            m_app.CreateObject("Hud Hider").AddComponent<HudHider>();
        }
        // The active() test is also true for hideHud alone; the driver is then created but finds
        // nothing to change.
        if (!LookShotOptions().active() || index != SceneIndex::Match) return;
        engine::App::Scope s(m_app);
        auto& d = m_app.CreateObject("Look Shot").AddComponent<LookShotDriver>();
        // Before the first frame spawns anyone.
        if (!LookShotOptions().room.empty()) d.Place(LookShotOptions().room);
    }

private:
    engine::App& m_app;
};

}  // namespace

// The single shared instance, built on first use. Set it before the match scene loads, because the
// system reads it at that moment to decide what to create.
LookShot& LookShotOptions() {
    static LookShot o;
    return o;
}

void InstallLookShot(engine::App& app) { app.AddSystem<LookShotSystem>(app); }
