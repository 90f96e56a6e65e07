#include "game/missions/missions_scene.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/actions/input_manager.h"
#include "game/actions/task_manager.h"
#include "game/bots/bot_hooks.h"
#include "game/camera/off_screen_indicator.h"
#include "game/match/game_data.h"
#include "game/match/match_scene.h"
#include "game/match/mission_setup.h"
#include "game/meeting/voting_panel.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/missions/level_manager.h"
#include "game/missions/level_tutorial.h"
#include "game/missions/mission_level_ui.h"
#include "game/missions/mission_manager.h"
#include "game/missions/tutorial_pointer_ui.h"

namespace ui = engine::ui;
using engine::GameObject;

namespace {

constexpr glm::vec4 kPointer{1.0f, 0.84f, 0.18f, 1};
constexpr glm::vec4 kImposterChip{0.78f, 0.16f, 0.2f, 0.95f};
constexpr glm::vec4 kCrewChip{0.16f, 0.5f, 0.86f, 0.95f};

ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// The pointers' canvas sits over the meeting and sabotage panels but scales like the HUD, so a
// pointer keeps its size next to the buttons in either orientation.
class FollowHudScale : public engine::Component {
public:
    ui::Canvas* canvas = nullptr;
    void LateUpdate() override {
        const InputManager* hud = InputManager::manager();
        const ui::Canvas* ref =
            hud && hud->UI ? hud->UI->GetComponentInParent<ui::Canvas>() : nullptr;
        if (!canvas || !ref) return;
        canvas->referenceResolution = ref->referenceResolution;
        canvas->matchWidthOrHeight = ref->matchWidthOrHeight;
    }
};

// The level's start and bots as the match start reads them.
void InstallLevelSetup(engine::App& app) {
    MissionSetup& setup = MissionSetup::Current(app);
    setup = MissionSetup{};
    const Level* level = LevelManager::Of(app).CurrentLevel();
    if (!level) {
        // A build without levels: the player walks the base alone from the first spawn point.
        setup.relativeToMatchSpawn = true;
        return;
    }
    setup.playerPosition = level->playerSetup.spawnPosition;
    setup.playerRotation = level->playerSetup.spawnRotation;
    setup.playerImposter = level->playerSetup.role == LevelRole::Imposter;
    for (const BotMissionSetup& b : level->bots)
        setup.bots.push_back(
            {b.id, b.type == BotMissionSetup::BotType::Standing, b.position, b.rotation});
}

void InstallHooks(engine::App& app) {
    BotHooks::Of(app).botReportsAllowed = [] {
        if (GameData::mode() != NetworkMode::Missions) return true;
        const MissionManager* mm = MissionManager::main();
        const Level* level = mm ? mm->level() : nullptr;
        return !level || level->botCanReport;
    };
    VotingPanel::hooks().missionVoteTarget = []() -> std::optional<std::string> {
        if (GameData::mode() != NetworkMode::Missions) return std::nullopt;
        const MissionManager* mm = MissionManager::main();
        auto* vote = mm ? dynamic_cast<Vote*>(mm->CurrentMission()) : nullptr;
        if (!vote) return std::nullopt;
        std::string name = vote->GetVoteName();
        if (name.empty()) return std::nullopt;
        return name;
    };
}

// The match's own markers when the HUD has none: a ring over an on-screen goal, an arrow at the
// edge toward one off screen, and the distance.
OffScreenIndicator& BuildMarkers(engine::App& app) {
    ui::Canvas& canvas = ui::MakeCanvas(app, "Mission Markers", {1280, 720}, 11);
    canvas.gameObject().AddComponent<FollowHudScale>().canvas = &canvas;
    GameObject& root = canvas.gameObject();
    auto& osi = root.AddComponent<OffScreenIndicator>();
    osi.indicator1 = MakeIndicatorMarker(root, "Mission Marker", kPointer);
    return osi;
}

ui::Image& PointerPart(GameObject& part) {
    auto& img = part.AddComponent<ui::Image>();
    img.shape = ui::ImageShape::Rounded;
    img.color = kPointer;
    img.outlineColor = {0.2f, 0.12f, 0, 1};
    img.outlineWidth = 3;
    img.raycastTarget = false;
    return img;
}

ui::RectTransform& MakePointer(GameObject& parent) {
    engine::App& app = parent.app();
    GameObject& p = ui::CreateUiObject(app, "Tutorial Pointer", &parent);
    RT(p).Place({0, 0}, {0, 0}, {64, 90}, {0.5f, 0});
    // A stem and a head turned 45 degrees: an arrow pointing down at the button.
    GameObject& stem = ui::CreateUiObject(app, "Stem", &p);
    RT(stem).Place({0.5f, 1}, {0, 0}, {22, 56}, {0.5f, 1});
    PointerPart(stem).cornerRadius = 8;
    GameObject& head = ui::CreateUiObject(app, "Head", &p);
    RT(head).Place({0.5f, 0}, {0, 30}, {44, 44}, {0.5f, 0.5f});
    RT(head).rotation = 45;
    PointerPart(head).cornerRadius = 6;
    return RT(p);
}

GameObject& RoleChip(GameObject& parent, const char* name, const char* label, glm::vec4 color) {
    ui::Image& chip = ui::MakePanel(parent, name, {1, 0.5f}, {-10, 0}, {170, 40});
    chip.color = color;
    chip.raycastTarget = false;
    ui::Text& t = ui::MakeText(chip.gameObject(), "Text", label, ui::style::kSmall,
                               ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Stretch();
    t.bold = true;
    chip.gameObject().SetActive(false);
    return chip.gameObject();
}

void BuildBanner(engine::App& app) {
    InputManager* hud = InputManager::manager();
    GameObject* parent = hud && hud->UI ? hud->UI : nullptr;
    if (!parent) parent = &ui::MakeCanvas(app, "Level Banner", {1280, 720}, 12).gameObject();
    // Under the task bar, clear of the markers that come in from the screen's top edge.
    ui::Image& card = ui::MakePanel(*parent, "MissionLevelUI", {0, 1}, {20, -104}, {360, 56});
    RT(card.gameObject()).pivot = {0, 1};
    card.raycastTarget = false;
    card.gameObject().SetActive(false);
    auto& banner = card.gameObject().AddComponent<MissionLevelUI>();
    banner.levelText = &ui::MakeText(card.gameObject(), "LevelText", "", ui::style::kLarge,
                                     ui::TextAnchor::MiddleLeft);
    RT(banner.levelText->gameObject()).Stretch(18, 186, 0, 0);
    banner.levelText->bold = true;
    banner.imposterUI = &RoleChip(card.gameObject(), "imposterUI", "IMPOSTER", kImposterChip);
    banner.crewUI = &RoleChip(card.gameObject(), "crewUI", "CREWMATE", kCrewChip);
    card.gameObject().SetActive(true);  // wakes the banner, which hides itself outside missions
}

}  // namespace

namespace MissionsScene {

void Build(engine::App& app) {
    engine::App::Scope scope(app);
    InstallHooks(app);
    const bool missions = GameData::mode() == NetworkMode::Missions;
    if (missions) InstallLevelSetup(app);

    GameObject& holder = app.CreateObject("MissionManager");
    holder.SetActive(false);
    auto& mm = holder.AddComponent<MissionManager>();
    holder.AddComponent<PlayerManagerMissions>();
    if (missions) {
        OffScreenIndicator* osi = app.FindObjectOfType<OffScreenIndicator>(true);
        InputManager* hud = InputManager::manager();
        if (!osi) {
            osi = &BuildMarkers(app);
            if (hud && !hud->ScreenIndicator) hud->ScreenIndicator = osi;
        }
        if (TaskManager* tm = TaskManager::instance(); tm && !tm->indicator) tm->indicator = osi;
        mm.indicatorManager = osi;
    }
    holder.SetActive(true);

    BuildBanner(app);

    ui::Canvas& canvas = ui::MakeCanvas(app, "Tutorial Pointers", {1280, 720}, 45);
    canvas.gameObject().AddComponent<FollowHudScale>().canvas = &canvas;
    GameObject& tutorial = ui::CreateUiObject(app, "LevelTutorial", &canvas.gameObject());
    RT(tutorial).Stretch();
    tutorial.SetActive(false);
    auto& pointers = tutorial.AddComponent<TutorialPointerUI>();
    pointers.pointer = MakePointer;
    pointers.pointerParent = &RT(tutorial);
    auto& lt = tutorial.AddComponent<LevelTutorial>();
    lt.missionManager = &mm;
    lt.pointer = &pointers;
    tutorial.SetActive(true);
}

}  // namespace MissionsScene

// Joins the match scene's parts for the whole process. The game library is static and nothing
// names this object, so game/CMakeLists.txt makes every program that links the game keep this
// symbol (and with it the registration).
extern "C" const int deepstation_missions_scene_part = [] {
    MatchScene::AddPart(&MissionsScene::Build);
    return 1;
}();
