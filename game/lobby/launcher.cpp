/*
 * Runs the menu scene: it prepares the panels, the connection and the preview character, then
 * moves between panels and starts local matches. Awake supplies `data` and the shared values that
 * Start relies on. OpenMenu is the route between the exclusive panels and animates them through
 * MoveUI. Leaving a room runs from LeaveRoom through OnLeftRoom to DelayMenu, which brings the
 * title back. A local start first calls DelayLoad, whose routine holds the scene change until the
 * loading screen has had time to appear.
 */
#include "game/lobby/launcher.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/game_network.h"
#include "game/match/mode_selection.h"
#include "game/missions/level_manager.h"
#include "game/player/avatar_changer.h"
#include "net/view/view_system.h"

namespace ui = engine::ui;

namespace {
struct LauncherStatics {
    Launcher* Instance = nullptr;
    bool InJoining = true;
    std::string PreviousJoinRoom;
};
LauncherStatics& Statics() { return engine::App::Current().Statics<LauncherStatics>(); }
}  // namespace

std::string_view ToString(LauncherState s) {
    switch (s) {
        case LauncherState::Disconnected:
            return "Disconnected";
        case LauncherState::ChoosingRegion:
            return "ChoosingRegion";
        case LauncherState::OnMaster:
            return "OnMaster";
        case LauncherState::InLobby:
            return "InLobby";
        case LauncherState::InRoom:
            return "InRoom";
    }
    return "?";
}

Launcher*& Launcher::Instance() { return Statics().Instance; }
bool& Launcher::InJoining() { return Statics().InJoining; }
int& Launcher::PlayerCountOnStart() { return GameManager::PlayerCountOnStart(); }
std::string& Launcher::PreviousJoinRoom() { return Statics().PreviousJoinRoom; }

// Creation: the run's process-wide values come from the designer data and the stored identity.
void Launcher::Awake() {
    Instance() = this;
    // Start and the offline starts use `data` without a null test, so it has to be set here, from
    // the shared pointer or else from the asset.
    if (!data) data = GameData::data();
    if (!data) data = &GameData::Asset(app());
    ModeSelection::MenuStart(*data);
    InJoining() = true;
    PlayerCountOnStart() = 10;
}

void Launcher::Start() {
    if (musicsource) musicsource->Play();
    DefaultRegion = app().prefs().GetInt("RegionPrefs", -1);
    // -1 is valid and means that no region is chosen yet, so the ping result decides. With 5
    // regions the accepted values are -1 to 4; a stored 5 falls back to -1.
    if (DefaultRegion < -1 || DefaultRegion >= static_cast<int>(data->RegionsList.size())) {
        engine::log::Error("stored RegionPrefs {} names no region of {}; choosing by ping",
                           DefaultRegion, data->RegionsList.size());
        DefaultRegion = -1;
    }
    // Reaches only the buttons that are in the tree at this moment; one added later gets no click
    // sound from here.
    HookButtonClicks(gameObject());
    menus.clear();
    // The exclusive panels, of which OpenMenu shows one and hides the rest. `loadingScreen` is
    // left out on purpose of that rule: DelayLoad moves it in by itself and OpenMenu never shrinks
    // it.
    for (engine::GameObject* p : {title, HostGame, Host30Game, loading, room, error, findroom,
                                  find30room, createroom, create30room, PauseMenu, tutorial})
        if (p) menus.push_back(p);

    engine::log::Info("Connecting to Master");
    ModeSelection::MenuActivated();
    net::Client* c = GameNetwork::Client();
    // Registered before connecting, so the reports of that connection reach this launcher. The
    // flag prevents a second registration and tells OnDestroy whether there is one to remove.
    if (c && !m_registered) {
        c->AddCallbackTarget(this);
        m_registered = true;
    }
    if (!(c && c->InLobby())) ConnectWithStoredSettings();

    // The title must be inactive before OpenMenu, or moveInImg would take it as already shown and
    // skip its entrance.
    HideAllMenus();
    if (title) OpenMenu(*title);
    CreateFakeRooms();
    UpdateMenu_avatar();
    if (region_list) region_list->interactable = c && c->IsConnectedAndReady();
    ButtonListTest();

    if (!GameManager::PlayAgain()) {
        // A seat this device still holds (the last run ended without leaving) is returned to
        // under its user id; otherwise every run is a new player.
        const std::string held = GameNetwork::StoredSeatUser(app().prefs());
        if (c) c->SetUserId(held.empty() ? GameData::NickName() + GetRandomMatchID() : held);
        LevelManager::Of(app()).Initialize();
    } else {
        // Back from an online match: the room stays; the return procedure takes it from here.
        engine::log::Info("menu after an online match; in room: {}", c && c->InRoom());
    }
}

void Launcher::OnDestroy() {
    if (net::Client* c = GameNetwork::Client(); c && m_registered) c->RemoveCallbackTarget(this);
    m_registered = false;
    // Cleared only if it still points here, so a launcher that has since taken the place keeps it.
    if (Instance() == this) Instance() = nullptr;
}

// Transitional states count as the state being left: Joining is still InLobby, and Leaving is
// still InRoom. Without a client the answer is Disconnected.
LauncherState Launcher::state() const {
    const net::Client* c = GameNetwork::Client();
    if (!c) return LauncherState::Disconnected;
    switch (c->State()) {
        case net::ClientState::Disconnected:
        case net::ClientState::Disconnecting:
            return LauncherState::Disconnected;
        case net::ClientState::ConnectingToNameServer:
        case net::ClientState::ConnectedToNameServer:
        case net::ClientState::ConnectingToMaster:
            return LauncherState::ChoosingRegion;
        case net::ClientState::ConnectedToMaster:
        case net::ClientState::JoiningLobby:
            return LauncherState::OnMaster;
        case net::ClientState::InLobby:
        case net::ClientState::Joining:
            return LauncherState::InLobby;
        case net::ClientState::InRoom:
        case net::ClientState::Leaving:
            return LauncherState::InRoom;
    }
    return LauncherState::Disconnected;
}

std::string Launcher::GetRandomMatchID() {
    engine::Random& r = engine::App::Current().random();
    std::string id;
    for (int i = 0; i < 6; ++i) id += static_cast<char>('0' + r.Range(0, 9));
    return id;
}

// ---- Panels ----

void Launcher::HideAllMenus() {
    for (engine::GameObject* p : menus) {
        // A show motion left running would switch the panel on again when it completes.
        engine::tween::Kill(*p);
        p->SetActive(false);
    }
}

// Panels are matched by name, so names within `menus` must be unique. A panel that is not in the
// list is not opened, yet all the listed ones still move out and `m_open` stays null.
void Launcher::OpenMenu(engine::GameObject& panel) {
    m_open = nullptr;
    for (engine::GameObject* p : menus) {
        if (p->name() == panel.name()) {
            m_open = p;
            moveInImg(*p);
        } else {
            moveOutImg(*p);
        }
    }
    // The identity rotation: each panel change undoes the turning done by OnDrag.
    if (character) character->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void Launcher::moveInImg(engine::GameObject& panel) {
    if (panel.activeSelf()) {
        // Still shrinking from an earlier hide: take it back instead of letting it vanish.
        if (engine::tween::Kill(panel) > 0) MoveUI(panel, easeIn, true);
        return;
    }
    // An inactive panel starts from zero scale and zero alpha, whatever values it was left with,
    // so the entrance plays in full.
    if (auto* rt = panel.GetComponent<ui::RectTransform>(); rt && rt->scale != glm::vec2(0))
        rt->scale = glm::vec2(0);
    if (auto* g = panel.GetComponent<ui::CanvasGroup>(); g && g->alpha != 0) g->alpha = 0;
    MoveUI(panel, easeIn, true);
}

void Launcher::moveOutImg(engine::GameObject& panel) { MoveUI(panel, easeOut, false); }

// Showing activates the panel before its motion; hiding deactivates it only when the scale motion
// completes, so it stays visible while shrinking. Without a RectTransform there is no scale motion
// and the panel switches at once.
void Launcher::MoveUI(engine::GameObject& panel, engine::Ease ease, bool show) {
    namespace tw = engine::tween;
    if (show) panel.SetActive(true);
    engine::GameObject* p = &panel;
    if (auto* rt = panel.GetComponent<ui::RectTransform>()) {
        // Unscaled time keeps the motion independent of the game's time scale, and the target is
        // what lets Kill(panel) find it.
        tw::To<glm::vec2>([rt] { return rt->scale; }, [rt](const glm::vec2& v) { rt->scale = v; },
                          show ? glm::vec2(1) : glm::vec2(0), moveTime)
            .SetDelay(delayTime)
            .SetEase(ease)
            .SetUnscaledTime()
            .SetTarget(panel)
            .OnComplete([p, show] { p->SetActive(show); });
    } else {
        panel.SetActive(show);
    }
    if (auto* g = panel.GetComponent<ui::CanvasGroup>())
        tw::To<float>([g] { return g->alpha; }, [g](const float& a) { g->alpha = a; },
                      show ? 1.0f : 0.0f, moveTime)
            .SetEase(ease)
            .SetUnscaledTime()
            .SetTarget(panel);
}

// The two pairs are opposites: "ab" equal to 1 shows the first pair, and anything else, including
// no stored value, shows the online pair.
void Launcher::ButtonListTest() {
    const bool a = app().prefs().GetInt("ab", 0) == 1;
    for (engine::GameObject* o : {ButtonList, ButtonList1})
        if (o) o->SetActive(a);
    for (engine::GameObject* o : {ButtonListOnline, ButtonList1Online})
        if (o) o->SetActive(!a);
}

void Launcher::ButtonClick() {
    if (click) click->PlayOneShot(click->clip);
}

void Launcher::HookButtonClicks(engine::GameObject& root) {
    if (auto* b = root.GetComponent<ui::Button>())
        b->onClick.AddListener([this] { ButtonClick(); });
    for (engine::GameObject* child : root.children()) HookButtonClicks(*child);
}

void Launcher::ShowError(const std::string& text) {
    if (errorText) errorText->text = text;
    engine::log::Info("{}", text);
    if (error) OpenMenu(*error);
}

// ---- Leaving a room ----

void Launcher::LeaveRoom() {
    net::Client* c = GameNetwork::Client();
    if (!c || !c->InRoom()) return;
    // The player's objects and buffered calls belong to the room, so they are removed while the
    // client is still in it.
    if (auto* views = net::ViewSystem::Of(app())) views->DestroyPlayerObjects(c->LocalActor());
    c->RemoveBufferedRpcs();
    c->LeaveRoom(true);
    if (loading) OpenMenu(*loading);
    if (Lobby) Lobby->SetActive(false);
}

void Launcher::OnLeftRoom() { StartRoutine(DelayMenu()); }

// The pause keeps the loading panel up for a moment before the title replaces it. The hall is
// hidden here as well, because OnLeftRoom may be reported without LeaveRoom having run.
engine::Routine Launcher::DelayMenu() {
    co_await engine::WaitSeconds{0.75f};
    if (Lobby) Lobby->SetActive(false);
    if (title) OpenMenu(*title);
}

// ---- Loading screen ----

void Launcher::DelayLoad() {
    // One loading routine at a time: a second one would place another hold on the scene change.
    // Without a loading screen no hold is placed.
    if (isloading || !loadingScreen) return;
    moveInImg(*loadingScreen);
    StartRoutine(LoadingBar());
}

engine::Routine Launcher::LoadingBar() {
    isloading = true;
    // The old scene stays until the loading screen is in, so the player sees it while the
    // next scene is built.
    const engine::ObjectId hold = loadingScreen->id();
    app().HoldSceneActivation(hold);
    // The moment when the entrance motion ends, 0.25 s from now with the default times, on the
    // same unscaled clock as the motion.
    const float shownAt = app().time().unscaledTime() + moveTime + delayTime;
    while (true) {
        const float progress = app().sceneLoadProgress();
        if (loadingslider) loadingslider->SetValueWithoutNotify(progress);
        if (app().time().unscaledTime() >= shownAt) app().ReleaseSceneActivation(hold);
        // Both conditions must hold. A load at 0.9 after 0.1 s still waits for the 0.25 s; a
        // slower one loses its hold at 0.25 s, but the loop goes on feeding the slider until 0.9.
        if (progress >= 0.9f && app().time().unscaledTime() >= shownAt) break;
        co_await engine::NextFrame{};
    }
    app().ReleaseSceneActivation(hold);
}

// ---- Local starts ----

void Launcher::StartOffline10() {
    StartOfflineGame(10, data->ImposterCountTest, data->defaultsetting10offline);
}

void Launcher::StartOffline30() {
    StartOfflineGame(30, data->ImposterCountTest, data->defaultsetting30offline);
}

void Launcher::StartOfflineGame(int players, int imposters, GameSetting& record) {
    DelayLoad();
    ModeSelection::OfflineStart(players, imposters, record);
}

void Launcher::StartFreeplayGame() {
    DelayLoad();
    ModeSelection::FreePlay();
}

void Launcher::StartMissionsGame() {
    DelayLoad();
    ModeSelection::Missions();
}


// ---- Preview character ----

void Launcher::UpdateMenu_avatar() {
    if (!main_avatar || !data) return;
    main_avatar->OnAvatarchange(GameData::currentAvatar());
    main_avatar->SetMat(CharacterMaterials(app(), data->previewskin));
    if (!data->skincolors.empty()) {
        const int n = static_cast<int>(data->skincolors.size());
        // Wraps any stored index into the palette, negative ones too, since % keeps the sign: with
        // n = 12, -1 becomes 11 and 14 becomes 2.
        const int skin = ((GameData::currentSkin() % n) + n) % n;
        main_avatar->SetColor(data->skincolors[static_cast<size_t>(skin)].rgba);
    }
}

void Launcher::OnDragStart(float pointerX) { startv = pointerX; }

// `startv` stays at the drag's starting point, so each event turns by the whole distance from
// there, not by the last step. At speed 0.01, a pointer 100 units to the right asks for -1 degree
// about the character's own Y axis, and the slerp applies 65% of it, -0.65 degrees per event.
void Launcher::OnDrag(float pointerX) {
    if (!character) return;
    engine::Transform& t = character->transform();
    const glm::quat current = t.localRotation();
    const glm::quat turn =
        glm::angleAxis(glm::radians((startv - pointerX) * rotatespeed), glm::vec3(0, 1, 0));
    t.SetLocalRotation(glm::slerp(current, current * turn, 0.65f));
}
