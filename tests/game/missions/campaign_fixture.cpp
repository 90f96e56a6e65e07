/*
 * Starts Missions matches and plays them through touch input alone. Campaign prepares the app and
 * the game data; its start methods store a level, clear IsInitialized and enter Missions. Player
 * then makes one decision per frame: Step fetches the current mission, Act turns its kind into a
 * place to go or a button to tap, and Walk turns the place into stick movement along a navigation
 * path. The touch, the path and the timers live on in Player between frames, so a walk or a press
 * sequence spans many steps.
 */
#include "campaign_fixture.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/actions/room_doors.h"
#include "game/actions/sabotage.h"
#include "game/actions/task_manager.h"
#include "game/actions/vent_trigger.h"
#include "game/actions/vents_system.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/voting_panel.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/player/player_controller.h"

namespace missionstest {

Campaign::Campaign(std::uint64_t seed, std::filesystem::path prefs)
    : app(engine::AppConfig{.name = "missions", .seed = seed, .prefsFile = std::move(prefs)}) {
    GameData& asset = GameData::Asset(app);
    ModeSelection::MenuStart(asset);
    GameData::NickName() = "Me";
    // The menu is replaced by a counter, so a test can tell whether the game ever went back to it.
    app.RegisterScene(SceneIndex::Menu, "menu", [this](engine::App&) { ++menuLoads; });
    MatchScene::Register(app);
}

void Campaign::Start(int level) {
    LevelManager::SetSavedLevel(level);
    LevelManager::Of(app).IsInitialized = false;  // read the stored level as a fresh run would
    ModeSelection::Missions();
    Frames(2);
}

void Campaign::StartWith(const std::vector<std::string>& levelFiles, int level, int frames) {
    LevelManager::SetSavedLevel(level);
    std::vector<Level> levels;
    for (size_t i = 0; i < levelFiles.size(); ++i) {
        auto l = Level::Parse(levelFiles[i], "test_" + std::to_string(i) + ".json");
        // A file that fails to parse marks the test as failed and is left out; the remaining
        // levels are still installed.
        EXPECT_TRUE(l.ok()) << l.error();
        if (l) levels.push_back(std::move(l.value()));
    }
    LevelManager& lm = LevelManager::Of(app);
    lm.IsInitialized = false;
    EXPECT_TRUE(lm.Install(std::move(levels)));
    ModeSelection::Missions();
    Frames(frames);
}

bool Player::Tap(engine::ui::Button* b) {
    if (!b || !b->gameObject().activeInHierarchy() || !b->interactable) return false;
    auto* rt = b->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rt) return false;
    // The touch goes to a screen position, not to the button, so something on top may take it.
    // Only a higher click count proves that this button was hit.
    const int before = b->clickCount();
    m_c.ui.Tap(rt->ScreenCenter());
    return b->clickCount() > before;
}

void Player::Stop() {
    // Does nothing when no touch is down, so callers may call it every frame. The touch id must be
    // the same one Walk uses, or the stick would stay held.
    if (!m_touching) return;
    engine::Input::Of(m_c.app).InjectTouch(11, engine::TouchPhase::Ended, m_stickCentre);
    m_touching = false;
}

void Player::Walk(glm::vec3 target, float stopAt) {
    PlayerController* me = PlayerController::manager();
    InputManager* hud = InputManager::manager();
    // Leaves m_touching as it is when the stick is hidden; the held() check further down puts the
    // touch down again once the stick is back.
    if (!me || !me->MainBody || !hud || !hud->joy || !hud->joy->gameObject().activeInHierarchy())
        return;
    const glm::vec3 at = me->MainBody->transform().position();
    // Takes the character's own height, so a target above or below the floor still counts as
    // reached.
    glm::vec3 flatTarget{target.x, at.y, target.z};
    if (glm::distance(at, flatTarget) < stopAt) {
        Stop();
        return;
    }
    m_replan -= Campaign::kDt;
    // Plans again every half second, when the target has moved by more than 0.5, or when there is
    // no path yet.
    if (m_replan <= 0 || glm::distance(target, m_pathTarget) > 0.5f || m_corners.empty()) {
        m_replan = 0.5f;
        m_pathTarget = target;
        m_corners.clear();
        engine::NavMeshPath path;
        if (const auto& mesh = engine::Navigation::Of(m_c.app).mesh())
            mesh->CalculatePath(at, target, path);
        m_corners = path.corners;
        // With no path found, heads straight for the target. This also keeps the list from being
        // empty, which front() below depends on.
        if (m_corners.empty()) m_corners = {target};
    }
    // Drops corners that are already reached but keeps the last one, so there is always a point to
    // steer for.
    while (m_corners.size() > 1 &&
           glm::distance(glm::vec2(at.x, at.z),
                         glm::vec2(m_corners.front().x, m_corners.front().z)) < 0.35f)
        m_corners.erase(m_corners.begin());
    glm::vec3 d = m_corners.front() - at;
    d.y = 0;
    if (glm::length(d) < 1e-3f) return;
    d = glm::normalize(d);
    // The stick is read against the camera: up is the camera's flat forward, right its right.
    glm::vec3 f{0, 0, 1}, r{1, 0, 0};
    if (me->cam) {
        f = me->cam->forward();
        r = me->cam->right();
        // A camera looking straight down has no flat forward direction to normalize, so its up
        // vector gives the direction on screen instead.
        if (glm::length(glm::vec2(f.x, f.z)) < 1e-3f) f = me->cam->up();
    }
    f.y = 0;
    r.y = 0;
    f = glm::normalize(f);
    r = glm::normalize(r);
    // Projects the direction onto the camera's axes. With the camera facing +z and its right along
    // +x, a target towards +x gives (1, 0), full right.
    glm::vec2 stick{glm::dot(d, r), glm::dot(d, f)};
    if (glm::length(stick) > 1e-3f) stick = glm::normalize(stick);
    auto* rt = hud->joy->gameObject().GetComponent<engine::ui::RectTransform>();
    const engine::ui::Rect rect = rt->ScreenRect();
    m_stickCentre = rect.center();
    // Puts the finger near the rim: on a stick 200 wide it lies 90 from the centre, within the
    // half-width of 100.
    const glm::vec2 point = m_stickCentre + stick * rect.size.x * 0.45f;
    engine::Input& in = engine::Input::Of(m_c.app);
    // A touch the stick lost (hidden by a meeting or a panel) is put down again.
    if (!m_touching || !hud->joy->held()) {
        if (m_touching) in.InjectTouch(11, engine::TouchPhase::Ended, m_stickCentre);
        in.InjectTouch(11, engine::TouchPhase::Began, m_stickCentre);
        m_touching = true;
    }
    in.InjectTouch(11, engine::TouchPhase::Moved, point);
}

// Called once per frame and keeps no record of its progress; each branch reads the game's state
// again and does the next thing possible. A tap that fails mostly means walking on.
void Player::Act(Mission& m, PlayerController& me) {
    InputManager* hud = InputManager::manager();
    VotingPanel* vp = VotingPanel::main();
    const bool meeting = VotingPanel::InMeeting();
    auto goTo = [&](engine::Transform* t, float stop = 0.4f) {
        if (t) Walk(t->position(), stop);
    };
    // In a meeting: vote as the vote mission asks (or skip), then wait for it to end.
    if (meeting) {
        Stop();
        if (!vp || !vp->votingStarted) return;
        std::string target;
        if (auto* v = dynamic_cast<Vote*>(&m)) target = v->GetVoteName();
        // Missions other than Vote name no one, so they end the meeting with a skip.
        if (target.empty()) {
            if (vp->skipvote) Tap(vp->skipvote);
            return;
        }
        if (PlayerUI* row = vp->Row(target)) {
            // The confirm button is tried first. While it is hidden that tap fails and the row is
            // tapped instead, which brings it up for a later frame.
            if (!Tap(row->VoteConfirm)) Tap(row->but);
        }
        return;
    }
    switch (m.kind()) {
        case Mission::Kind::GoTo:
            goTo(m.GetIndicatorTarget(), 0.5f);
            break;
        case Mission::Kind::MakeTask:
            // Three stages, latest first: close an open task, else press Use when it is in reach,
            // else walk to the indicator.
            if (TaskManager::InTask()) {
                Stop();
                if (TaskManager* tm = TaskManager::instance()) Tap(tm->closebut);
            } else if (hud && hud->CanUse()) {
                Stop();
                Tap(hud->UseButton);
            } else {
                goTo(m.GetIndicatorTarget(), 0.3f);
            }
            break;
        case Mission::Kind::Emergency:
        case Mission::Kind::Vote:
            if (hud && hud->emerUse() && Tap(hud->EmergencyButton)) {
                Stop();
            } else {
                goTo(m.GetIndicatorTarget(), 0.8f);
            }
            break;
        case Mission::Kind::ReportBody:
            if (hud && hud->canReport() && Tap(hud->ReportButton)) {
                Stop();
            } else {
                goTo(m.GetIndicatorTarget(), 0.6f);
            }
            break;
        case Mission::Kind::HitCrew:
            // Needs no check for range: Tap returns false while the button is hidden or not
            // interactable, and the walk goes on.
            if (hud && Tap(hud->KillButton)) {
                Stop();
            } else {
                goTo(m.GetIndicatorTarget(), 0.6f);
            }
            break;
        case Mission::Kind::GoHatch: {
            const int want = static_cast<GoHatch&>(m).hatchId;
            VentsSystem* vents = VentsSystem::manager();
            if ((me.m_state == State::InVent || me.m_state == State::VentSwitch) && vents) {
                Stop();
                // Inside: take the arrow that leads to the wanted vent.
                for (size_t i = 0; i < vents->arrows.size() && i < 2; ++i) {
                    // The first arrow leads to firstTarget and the second to secondTarget. If
                    // neither is the wanted vent, nothing is tapped.
                    const int to = i == 0 ? vents->firstTarget : vents->secondTarget;
                    if (to == want && vents->arrows[i] && vents->arrows[i]->activeInHierarchy())
                        Tap(vents->arrows[i]->GetComponentInChildren<engine::ui::Button>());
                }
            } else if (hud && me.canvent() && me.ventId == want && Tap(hud->VentButton)) {
                Stop();
            } else {
                goTo(m.GetIndicatorTarget(), 0.2f);
            }
            break;
        }
        case Mission::Kind::MakeSabotage: {
            auto& s = static_cast<MakeSabotage&>(m);
            Sabotage* sab = Sabotage::main();
            // The mission already counts as completed once the panel has been opened, so the
            // choice inside the panel is made in the other branch.
            if (!m.IsCompleted()) {
                Stop();
                if (hud) Tap(hud->sabotage);
            } else if (sab) {
                // In the panel: the sabotage the level names; the panel then closes.
                if (m_tapWait > 0) break;
                // Step counts this down, which leaves about 30 frames between two attempts in the
                // panel.
                m_tapWait = 0.5f;
                engine::ui::Button* b = sab->lightsabotage;
                // A room name that matches no entry leaves the light button chosen.
                if (!s.IsLightSabotage())
                    for (RoomDoors& r : sab->rooms)
                        if (r.name == s.RoomName()) b = r.lockbutton;
                if (!Tap(b) && hud) Tap(hud->sabotage);  // already spent: close it by hand
            }
            break;
        }
    }
}

// Decides first and advances afterwards, so the injected touches are there for the frame that
// follows. It must advance exactly one frame, because the timers here and in Walk each drop by one
// kDt per call.
void Player::Step() {
    m_tapWait -= Campaign::kDt;
    MissionManager* mm = m_c.driver();
    PlayerController* me = PlayerController::manager();
    if (mm && me && mm->CurrentMission() && me->ImAlive())
        Act(*mm->CurrentMission(), *me);
    else
        Stop();
    m_c.Frames(1);
}

std::string Player::PlayLevel(float seconds) {
    // Counts game time, not real time: 10 seconds allow about 600 steps.
    for (float t = 0; t < seconds; t += Campaign::kDt) {
        MissionManager* mm = m_c.driver();
        if (mm && mm->levelComplete()) return "passed";
        if (mm && mm->restarting()) return "restarted (the player died)";
        Step();
    }
    MissionManager* mm = m_c.driver();
    Mission* m = mm ? mm->CurrentMission() : nullptr;
    // Without a driver the text gives mission -1 and "none", which tells a match that never
    // started from one that got stuck.
    return fmt::format("timed out in mission {} ({})", mm ? mm->MissionIndex() : -1,
                       m ? Mission::KindName(m->kind()) : "none");
}

}  // namespace missionstest
