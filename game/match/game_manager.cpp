/*
 * Drives the staged parts of a match: the intro, the ejection scenes, the end window and the check
 * for a winner. StartWindow, ImposterEjected and _noOneEjected raise inloading() and lead to
 * DisableWindow, which gives control back and marks the match as started. From then on the master
 * client's Update runs WinCheck about once a second; it asks Decide and sends the result to the
 * clients. GameOver shows the winners and raises GameEnd(), after which a countdown in Update
 * calls PlayAgainMatch. The flags live in per-App statics, so Awake must reset them for each new
 * match.
 */
#include "game/match/game_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/character_model.h"
#include "engine/scene/material.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphics.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/match_windows.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/meeting/voting_panel.h"
#include "game/player/avatar_changer.h"
#include "game/player/player_controller.h"
#include "game/services/monetization_manager.h"

namespace {
// Belongs to the App and outlives the scene's GameManager. Awake clears the four flags, while
// PlayerCountOnStart and the hooks carry over from one match to the next.
struct GameManagerStatics {
    GameManager* manager = nullptr;
    bool GameStart = false;
    bool GameEnd = false;
    bool inloading = false;
    bool PlayAgain = false;
    int PlayerCountOnStart = 10;
    GameManager::Hooks hooks;
};
GameManagerStatics& S() { return engine::App::Current().Statics<GameManagerStatics>(); }

// Shared by the intro and both ejection windows. The fade from black takes 1.3 of these 4 seconds,
// which leaves 2.7 with a clear picture.
constexpr float kWindowSeconds = 4.0f;
constexpr float kFadeSeconds = 1.3f;
constexpr float kLeaveDelay = 0.5f;
constexpr char kRoomManagerName[] = "RoomManager";

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's temporaries would dangle after the wait.
engine::Routine WaitThen(float seconds, std::function<void()> fn) {
    co_await engine::WaitSeconds{seconds};
    fn();
}

// Loads the menu once the connection is down. The client is fetched anew on each poll, and having
// no client counts as disconnected, so the wait also ends when there never was one.
engine::Routine UntilDisconnected() {
    co_await engine::WaitUntil{[] {
        net::Client* c = GameNetwork::Client();
        return !c || !c->IsConnected();
    }};
    engine::App::Current().LoadScene(SceneIndex::Menu);
}
}  // namespace

GameManager*& GameManager::manager() { return S().manager; }
bool& GameManager::GameStart() { return S().GameStart; }
bool& GameManager::GameEnd() { return S().GameEnd; }
bool& GameManager::inloading() { return S().inloading; }
bool& GameManager::PlayAgain() { return S().PlayAgain; }
int& GameManager::PlayerCountOnStart() { return S().PlayerCountOnStart; }
GameManager::Hooks& GameManager::hooks() { return S().hooks; }

// Gives null for an index outside the spawn list, so callers must test the result.
engine::Transform* GameManager::myspawnppoint() const {
    if (myindex < 0 || myindex >= static_cast<int>(spawnPoints.size())) return nullptr;
    return spawnPoints[static_cast<size_t>(myindex)];
}

void GameManager::Awake() {
    manager() = this;
    // Without data of its own, the component leaves the process-wide pointer as it was.
    if (data) GameData::data() = data;
    // These flags would otherwise still hold the last match's values: a stale GameEnd() would
    // start the end countdown in Update at once and make DisableWindow stop before it hands over
    // control.
    PlayAgain() = false;
    inloading() = false;
    GameEnd() = false;
    GameStart() = false;
    // The scene starts fully black; the DoFade(0) in StartWindow uncovers it.
    if (darkimg) {
        darkimg->gameObject().SetActive(true);
        darkimg->color.a = 1;
    }
}

void GameManager::OnEnable() { manager() = this; }

void GameManager::OnDestroy() {
    // Another manager may have registered by now, and its pointer must not be cleared.
    if (manager() == this) manager() = nullptr;
}

void GameManager::OnDisable() {
    // The characters' body materials are shared across scenes: leave them unmasked.
    engine::App& a = app();
    GameData* d = data ? data : GameData::data();
    if (d)
        for (const auto& m : CharacterMaterials(a, d->skin)) m->SetInt(engine::kStencilComp, 0);
    const auto& defaults = engine::CharacterMaterials::Defaults(a);
    for (const auto& m : {defaults.eyes, defaults.shadow})
        if (m) m->SetInt(engine::kStencilComp, 0);
}

// Rebuilds both the pointer list and the id list behind the win counts. Callers here pass
// `players` itself, which makes the second assignment a self-assignment; std::vector allows that.
void GameManager::RealtimePlayers(std::vector<PlayerController*>& list) {
    list = app().FindObjectsOfType<PlayerController>();
    players = list;
    m_counted.clear();
    for (PlayerController* p : players)
        m_counted.push_back({p->gameObject().id(), p->imImposter(), p->ImAlive()});
}

// Refreshes the remembered flags by object id, not by pointer, because a character may have been
// destroyed since the list was built. One that vanished alive goes on counting as alive until
// RealtimePlayers runs again.
void GameManager::CountedFlags() const {
    engine::App& a = const_cast<GameManager*>(this)->app();
    for (Counted& c : m_counted) {
        engine::GameObject* o = a.ObjectById(c.id);
        PlayerController* p = o ? o->GetComponent<PlayerController>() : nullptr;
        if (!p || p->destroyed()) continue;  // gone: keeps the flags it last had
        c.imposter = p->imImposter();
        c.alive = p->ImAlive();
    }
}

// Covers only the characters found by the last RealtimePlayers call; one that appeared later is
// not counted yet.
int GameManager::Impostercount() const {
    CountedFlags();
    return static_cast<int>(std::count_if(m_counted.begin(), m_counted.end(),
                                          [](const Counted& c) { return c.imposter && c.alive; }));
}

int GameManager::Crewmatecount() const {
    CountedFlags();
    return static_cast<int>(std::count_if(m_counted.begin(), m_counted.end(),
                                          [](const Counted& c) { return !c.imposter && c.alive; }));
}

// Outside online play this is always 10, so the "no imposters left" rule in Decide applies there;
// online with a single human at the start it does not.
int GameManager::HumansAtStart() const {
    return GameData::mode() == NetworkMode::Online ? PlayerCountOnStart() : 10;
}

void GameManager::DemoMode(bool on) {
    if (hooks().demoMode) hooks().demoMode(on);
}

// Switches the visible root and VisualPlayers together. Both windows call this before they use
// VisualPlayers, so the figures they dress are the ones on screen.
void GameManager::UseFigureSet(bool thirty) {
    if (_10player) _10player->SetActive(!thirty);
    if (_30player) _30player->SetActive(thirty);
    VisualPlayers = thirty ? &_30Players : &_10Players;
}

void GameManager::DressFigure(PreviewFigure& f, int avatar,
                              const std::vector<std::string>& materials, int color,
                              const std::string& name) {
    if (f.avatar) {
        f.avatar->SetMat(CharacterMaterials(app(), materials));
        f.avatar->OnAvatarchange(avatar);
        const GameData* d = data ? data : GameData::data();
        // The test for an empty palette also guards the clamp, whose upper bound would otherwise
        // be -1. With 6 colours, index 9 becomes 5 and -1 becomes 0.
        if (d && !d->skincolors.empty()) {
            const int c = std::clamp(color, 0, static_cast<int>(d->skincolors.size()) - 1);
            f.avatar->SetColor(d->skincolors[static_cast<size_t>(c)].rgba);
        }
    }
    if (f.label) f.label->text = name;
    f.Show(true);
}

// Runs after the figures have been shown, hidden and reordered, so the arrangement works on the
// final line-up.
void GameManager::LayOut() {
    for (ArrangePlayers* a : players_arrange)
        if (a) a->SetPlayer();
}

void GameManager::StartWindow() {
    // Comes first because the choice of figure set and the loops below depend on the number of
    // players.
    RealtimePlayers(players);
    inloading() = true;
    if (stageCamera) stageCamera->SetEnabled(true);
    if (playerwindow) playerwindow->SetActive(true);
    // Ten players still use the small set; eleven switch to the large one.
    UseFigureSet(players.size() > 10);
    // Starts with all figures hidden, so those that get no player stay out of sight.
    for (PreviewFigure* f : *VisualPlayers) f->Show(false);
    DemoMode(true);
    DoFade(0);

    const GameData* d = data ? data : GameData::data();
    static const std::vector<std::string> kNone;
    const auto& preview = d ? d->previewskin : kNone;
    const NetworkMode mode = GameData::mode();
    auto& figures = *VisualPlayers;
    if (mode == NetworkMode::FreePlay) {
        if (freeplay) freeplay->SetActive(true);
        if (!players.empty() && !figures.empty()) {
            PlayerController& p = *players.front();
            DressFigure(*figures.front(), p.currentavatar, preview, p.currentskin, p._name);
        }
    } else if (mode != NetworkMode::Missions) {
        PlayerController* me = PlayerController::manager();
        // Without a local player this is false: the crewmate banner appears and every player gets
        // a figure, as far as there are figures.
        const bool iAmImposter = me && me->imImposter();
        if (imposter) imposter->SetActive(iAmImposter);
        if (crewmate) crewmate->SetActive(!iAmImposter);
        // Limits the loop to the shorter list; players beyond the last figure are not shown.
        const size_t n = std::min(players.size(), figures.size());
        for (size_t i = 0; i < n; ++i) {
            PlayerController& p = *players[i];
            if (iAmImposter && !p.imImposter())
                continue;  // an imposter learns only the other imposters
            DressFigure(*figures[i], p.currentavatar, preview, p.currentskin, p._name);
        }
        if (n > 0) {
            // The last character (offline the human) stands first in its line-up.
            engine::GameObject& last = figures[n - 1]->gameObject();
            if (engine::GameObject* parent = last.parent()) {
                // The siblings are copied out first, since detaching them while walking the
                // parent's child list would change that list underfoot.
                std::vector<engine::GameObject*> others;
                for (engine::GameObject* c : parent->children())
                    if (c != &last) others.push_back(c);
                // Taking the others off and adding them back in their old order leaves `last` in
                // front: A, B, C becomes C, A, B.
                for (engine::GameObject* c : others) c->SetParent(nullptr, false);
                for (engine::GameObject* c : others) c->SetParent(parent, false);
            }
        }
        const int count = MyNetwork::net() ? MyNetwork::net()->ImposterCount() : 0;
        DoTextAnim(impostercounttxt, std::to_string(count) + " imposters");
    }
    LayOut();

    // Missions have no intro to wait for, so the window closes within this same call. That works
    // only because inloading() was raised above; DisableWindow does nothing without it.
    if (mode == NetworkMode::Missions)
        DisableWindow();
    else
        StartRoutine(WaitThen(kWindowSeconds, [this] { DisableWindow(); }));
    if (CanShowAd())
        if (MonetizationManager* m = MonetizationManager::Instance()) m->ShowInterstitial();
}

// Clears both figure sets, whichever was in use, along with the intro and ejection objects.
void GameManager::HideWindows() {
    for (PreviewFigure* f : _10Players) f->Show(false);
    for (PreviewFigure* f : _30Players) f->Show(false);
    for (engine::GameObject* o :
         {freeplay, playerwindow, sabotagepanel, imposter, crewmate, imposterfalling,
          imposterfallingpanel, noOneEjected, noOneEjectedPanel})
        if (o) o->SetActive(false);
    if (fallingPlayer) fallingPlayer->Show(false);
    if (impostercounttxt) impostercounttxt->text.clear();
    if (stageCamera) stageCamera->SetEnabled(false);
}

void GameManager::DisableWindow() {
    // Makes a late timer harmless. If GameOver arrives 2 seconds into an ejection window, it
    // lowers the flag, and the timer firing at 4 seconds stops here and does not hide the end
    // window.
    if (!inloading()) return;
    inloading() = false;
    HideWindows();
    // Once the match is decided the windows still close, but nobody gets input back and the match
    // is not marked as started.
    if (GameEnd()) return;
    DemoMode(false);
    if (PlayerController* me = PlayerController::manager()) me->SetCanInput(true);
    // Renews the list so that the win counts begin with the characters present now.
    RealtimePlayers(players);
    if (MyNetwork::IsMasterClient())
        for (PlayerController* p : players) p->SetCanInput(true);  // this starts the bots
    // Raised last: Update runs no win check before this, so the counts are already fresh when the
    // first one comes.
    GameStart() = true;
}

// Shows the ejected character falling, then returns to play through DisableWindow like the intro
// does. `_color` and `avat` are palette and avatar indices; DressFigure clamps the colour.
void GameManager::ImposterEjected(int _color, int avat, const std::string& txt) {
    DoFade(0);
    inloading() = true;
    if (stageCamera) stageCamera->SetEnabled(true);
    if (imposterfalling) imposterfalling->SetActive(true);
    if (imposterfallingpanel) imposterfallingpanel->SetActive(true);
    if (fallingPlayer) {
        engine::GameObject& o = fallingPlayer->gameObject();
        // Re-enabling puts the body where the transform is, at rest.
        o.SetActive(false);
        o.transform().SetLocalPosition(fallingplayerpos);
        o.transform().SetLocalEulerAngles({0, 180, 0});
        const GameData* d = data ? data : GameData::data();
        static const std::vector<std::string> kNone;
        DressFigure(*fallingPlayer, avat, d ? d->previewskin : kNone, _color, "");
        if (auto* rb = o.GetComponent<engine::Rigidbody>()) {
            // Set after DressFigure, because re-enabling leaves the body at rest and would lose a
            // spin given earlier.
            rb->SetVelocity(glm::vec3(0));
            rb->SetAngularVelocity({0, 0, 1.5f});
        }
    }
    DoTextAnim(imposterejectedtxt, txt);
    if (sabotagepanel) sabotagepanel->SetActive(false);
    DemoMode(true);
    StartRoutine(WaitThen(kWindowSeconds, [this] { DisableWindow(); }));
}

// The counterpart of ImposterEjected for a vote that removes nobody. It needs neither the stage
// camera nor the falling figure, and ends through the same timer.
void GameManager::_noOneEjected(const std::string& text) {
    DoFade(0);
    inloading() = true;
    if (noOneEjected) noOneEjected->SetActive(true);
    if (noOneEjectedPanel) noOneEjectedPanel->SetActive(true);
    DoTextAnim(noejectedtxt, text);
    if (sabotagepanel) sabotagepanel->SetActive(false);
    DemoMode(true);
    StartRoutine(WaitThen(kWindowSeconds, [this] { DisableWindow(); }));
}

void GameManager::GameOver(bool impwin) {
    RealtimePlayers(players);
    for (PlayerController* p : players) p->SetCanInput(true);
    if (hooks().closeTaskPanel) hooks().closeTaskPanel();

    // Lowering this flag also disarms a DisableWindow timer that is still pending, which would
    // otherwise hide the end window.
    inloading() = false;
    for (engine::GameObject* o :
         {imposter, sabotagepanel, crewmate, noOneEjected, noOneEjectedPanel, imposterfalling,
          imposterfallingpanel, freeplay})
        if (o) o->SetActive(false);
    if (fallingPlayer) fallingPlayer->Show(false);
    if (impostercounttxt) impostercounttxt->text.clear();
    if (GameEndObj) GameEndObj->SetActive(true);
    if (stageCamera) stageCamera->SetEnabled(true);
    // WinCheck raises this only on the master client; setting it here starts the end countdown
    // wherever GameOver runs.
    GameEnd() = true;
    if (playerwindow) playerwindow->SetActive(true);
    UseFigureSet(players.size() > 10);
    for (PreviewFigure* f : *VisualPlayers) f->Show(false);
    DemoMode(true);

    const GameData* d = data ? data : GameData::data();
    static const std::vector<std::string> kNone;
    VotingPanel* meeting = pane ? pane : VotingPanel::main();
    if (meeting) {
        auto& figures = *VisualPlayers;
        // The line-up comes from the meeting's roster, not from the live characters, and is cut to
        // the figures available.
        const size_t n = std::min(meeting->roster.size(), figures.size());
        for (size_t i = 0; i < n; ++i) {
            const VotingPanel::RosterEntry& e = meeting->roster[i];
            if (e.imposter != impwin) continue;  // only the winners line up
            // Winners who died wear the ghost materials.
            const auto& mats = d ? (e.dead ? d->ghostskin : d->previewskin) : kNone;
            DressFigure(*figures[i], e.avatar, mats, e.color, e.name);
        }
    } else {
        engine::log::Error("end window without a meeting roster; no figures shown");
    }
    LayOut();
    DoTextAnim(gameendtxt, impwin ? "Imposter Win" : "Crewmate Win");
}

// Resets the local player and the AI characters only; other humans' characters are left alone.
void GameManager::ResetAllPlayers() {
    if (PlayerController* me = PlayerController::manager()) me->ResetPlayer();
    RealtimePlayers(players);
    for (PlayerController* p : players)
        if (p->AI) p->ResetPlayer();
}

// `v` is the target alpha and the start is the opposite end: DoFade(0) goes from black to clear,
// DoFade(1) from clear to black.
void GameManager::DoFade(float v) {
    if (!darkimg) return;
    engine::ui::Image* img = darkimg;
    img->gameObject().SetActive(true);
    // Two fades must not run on one image: both would write the alpha, and the older one could
    // switch the image off or on when it finishes.
    engine::TweenSystem::Of(app()).KillTweensOf(img);
    const float from = v > 0.5f ? 0.0f : 1.0f;
    img->color.a = from;
    engine::tween::Value(from, v, kFadeSeconds, [img](float a) { img->color.a = a; })
        .SetTarget(*img)
        .OnComplete([img, v] { img->gameObject().SetActive(v >= 0.5f); });
}

// Says no in one case only: online, inside a room whose OnlineBots property is true, on the master
// client. A room without that property allows the ad.
bool GameManager::CanShowAd() {
    if (GameData::mode() != NetworkMode::Online || !GameNetwork::InRoom()) return true;
    bool bots = false;
    return !(PropertyUtils::TryGetRoomProperty(PropertyKeys::OnlineBots, bots) && bots &&
             MyNetwork::IsMasterClient());
}

// Asks for the disconnect and then lets TillLeaveRoom load the menu when the connection has really
// ended, while the screen fades to black.
void GameManager::ExitFrommatch() {
    if (engine::GameObject* rm = app().Find(kRoomManagerName)) app().Destroy(*rm);
    if (net::Client* c = GameNetwork::Client(); c && c->IsConnected()) c->Disconnect();
    TillLeaveRoom();
    DoFade(1);
}

void GameManager::TillLeaveRoom() {
    // Both leaving and playing again can get here; the flag ensures that only one routine waits
    // and loads the menu.
    if (m_leaving) return;
    m_leaving = true;
    StartRoutine(UntilDisconnected());
}

void GameManager::PlayAgainMatch() {
    if (engine::GameObject* rm = app().Find(kRoomManagerName)) app().Destroy(*rm);
    switch (GameData::mode()) {
        case NetworkMode::Online: {
            // Kept in the App's statics, so it survives the change of scene until the next
            // GameManager's Awake clears it.
            PlayAgain() = true;
            const bool master = MyNetwork::IsMasterClient();
            if (hooks().destroyNetworkObjects) hooks().destroyNetworkObjects(master);
            if (master)
                StartRoutine(WaitThen(kLeaveDelay, [] {
                    // The client is fetched again after the half-second delay, since it may be
                    // gone by then. Only the master loads the level.
                    if (net::Client* c = GameNetwork::Client()) c->LoadLevel(SceneIndex::Menu);
                }));
            break;
        }
        case NetworkMode::Missions:
            // Missions start over by reloading the match scene, with no connection to close first.
            app().LoadScene(SceneIndex::Match);
            break;
        case NetworkMode::Offline:
        case NetworkMode::FreePlay:
            if (net::Client* c = GameNetwork::Client(); c && c->IsConnected()) c->Disconnect();
            TillLeaveRoom();
            break;
    }
}

// There is a single typing animation, so a second call takes over from the first and leaves the
// earlier label with whatever it had typed so far.
void GameManager::DoTextAnim(engine::ui::Text* label, std::string text) {
    if (!label) return;
    label->text.clear();
    m_animLabel = label;
    m_animText = std::move(text);
    m_animIndex = 0;
    m_animCountdown = charWait;
    startAnim = true;
}

// Types at most one letter per frame, because the countdown is reset and not carried over. For
// "Hi" the index goes 0, 1, 2, and the step that finds it at 2 writes the full text and stops. An
// empty text ends on the first step.
void GameManager::TextAnimStep(float dt) {
    if (!startAnim || !m_animLabel) return;
    m_animCountdown -= dt;
    m_animLabel->text = m_animText.substr(0, m_animIndex);
    if (m_animIndex >= m_animText.size()) {
        m_animLabel->text = m_animText;
        startAnim = false;
        return;
    }
    if (m_animCountdown <= 0) {
        ++m_animIndex;
        m_animCountdown = charWait;
    }
}

void GameManager::Update() {
    const float dt = app().time().deltaTime();
    TextAnimStep(dt);

    elapsed += dt;
    if (elapsed >= 1.0f) {
        // Keeps the remainder: after a long frame with elapsed at 2.3, one check runs and 0.3 is
        // carried into the next second.
        elapsed = std::fmod(elapsed, 1.0f);
        const NetworkMode mode = GameData::mode();
        // Only the master client decides, so there is one verdict per match. Free play and
        // missions are never decided here, and no check runs while a window is open.
        if (executresult && mode != NetworkMode::FreePlay && mode != NetworkMode::Missions &&
            MyNetwork::IsMasterClient() && GameStart() && !GameEnd() && !inloading())
            WinCheck();
    }

    // The countdown runs on every client that has GameEnd() set, and `over` lets PlayAgainMatch
    // run only once.
    if (GameEnd() && !over) {
        overtimer -= dt;
        if (overtimer <= 0) {
            over = true;
            PlayAgainMatch();
        }
    }
}

// Depends on its arguments alone, and the order of the tests is part of the rules. Finished tasks
// win for the crew even when no crewmate is left. With 0 imposters and 5 crew, a match that began
// with 10 humans goes to the crew, but one that began with a single human continues. At 2 against
// 2 the imposters win offline, while online the match goes on.
GameManager::Outcome GameManager::Decide(int imps, int crew, int humansAtStart, bool tasksDone,
                                         NetworkMode mode) {
    if ((imps <= 0 && humansAtStart > 1) || tasksDone) return Outcome::CrewWins;
    if (crew <= 0) return Outcome::ImpostersWin;
    // Online the imposters win only when no crewmate is left.
    if (imps >= crew && mode == NetworkMode::Offline) return Outcome::ImpostersParity;
    return Outcome::None;
}

void GameManager::WinCheck() {
    const int imps = Impostercount();
    const int crew = Crewmatecount();
    const int max = MyNetwork::MaxTask();
    // A tasksComplete hook replaces the built-in count altogether. Without it `max` must be above
    // 0, because a match with no tasks would otherwise count as finished at 0 of 0.
    const bool tasksDone = hooks().tasksComplete ? hooks().tasksComplete()
                                                 : (max > 0 && MyNetwork::net() &&
                                                    MyNetwork::net()->TaskProgress() >= max);
    VotingPanel* meeting = pane ? pane : VotingPanel::main();
    MyPV* pv = meeting ? meeting->pv : nullptr;
    auto send = [&](bool impwin) {
        // Without a meeting panel the result is only logged. GameEnd() is up all the same, so
        // Update's countdown still moves on.
        if (pv)
            pv->RPC(Msg::GameOver, MessageTarget::All, impwin);
        else
            engine::log::Error("match decided but there is no meeting panel to announce it");
    };
    // The flag goes up before the message leaves, so no later check can send a second one.
    const NetworkMode rules = hooks().winRules ? hooks().winRules() : GameData::mode();
    // The winRules hook changes only the mode used for this decision; HumansAtStart still goes by
    // GameData::mode().
    switch (Decide(imps, crew, HumansAtStart(), tasksDone, rules)) {
        case Outcome::None:
            break;
        case Outcome::CrewWins:
            GameEnd() = true;
            send(false);
            engine::log::Info("imposter count {}  Task completed? {}", imps, tasksDone);
            break;
        case Outcome::ImpostersWin:
            GameEnd() = true;
            send(true);
            engine::log::Info("Crewmate count {}", crew);
            break;
        // Announced exactly like a full imposter win; only the log line tells the two apart.
        case Outcome::ImpostersParity:
            GameEnd() = true;
            engine::log::Info("Crewmate count == imposter count");
            send(true);
            break;
    }
}
