/*
 * Runs the start of an online match as a chain that begins with CreateOwn, whose networked copy
 * acts only on the client that owns it. Start creates the characters and begins the wait for
 * readiness; when that ends, the master goes on to PickImposter, which deals the roles and starts
 * the match. Update re-enters the chain when this client becomes master. The flags m_waiting and
 * m_dealt keep one client from running two waits at once or dealing twice.
 */
#include "game/match/player_manager.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "game/match/game_manager.h"
#include "game/match/game_network.h"
#include "game/match/match_net.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"
#include "net/view/network_view.h"

namespace {
constexpr float kDealDelay = 0.25f;
constexpr float kStartDelay = 1.0f;

// Gives null when there is no manager or no spawn point. Other indices are clamped: with 6 points,
// index 8 warns and gives point 5, while a negative index gives point 0 without a warning.
engine::Transform* SpawnAt(int index) {
    GameManager* gm = GameManager::manager();
    if (!gm || gm->spawnPoints.empty()) return nullptr;
    const int last = static_cast<int>(gm->spawnPoints.size()) - 1;
    if (index > last)
        engine::log::Warn("spawn index {} beyond the {} spawn points; the last one used", index,
                          last + 1);
    return gm->spawnPoints[static_cast<size_t>(std::clamp(index, 0, last))];
}

// Creates a character over the network at spawn `index` and turns it as the point faces.
PlayerController* Spawn(engine::App& app, int index, bool roomObject) {
    MatchNet& net = MatchNet::Of(app);
    engine::Transform* at = SpawnAt(index);
    if (!net.instantiate || !at) {
        engine::log::Error("no networked creation or no spawn point; character {} not created",
                           index);
        return nullptr;
    }
    // Created with the identity rotation (w comes first); the point's facing goes to MainBody and
    // currentYRotation below.
    engine::GameObject* o = net.instantiate(std::string(PlayerTemplate::kName), at->position(),
                                            glm::quat(1, 0, 0, 0), roomObject);
    auto* pc = o ? o->GetComponent<PlayerController>() : nullptr;
    if (!pc) {
        engine::log::Error("the networked character template gave no character");
        return nullptr;
    }
    if (pc->MainBody) pc->MainBody->transform().SetRotation(at->rotation());
    pc->currentYRotation = at->eulerAngles().y;
    pc->spawnpoint = at;
    if (GameManager* gm = GameManager::manager()) gm->myindex = index;
    return pc;
}

std::vector<BotNetworkData> RoomBots() { return RoomBotsData(); }
}  // namespace

// Returns an index below n that is not in taken. With n = 5 the first draw covers -1 to 4, so 0
// comes up in 2 of 6 cases and each other index in 1 of 6; redraws are even. At least one index
// must be free, or the loop would not end.
int PlayerManager::DrawImposter(engine::Random& random, int n, const std::vector<int>& taken) {
    auto used = [&](int a) { return std::find(taken.begin(), taken.end(), a) != taken.end(); };
    int a = random.Range(-1, n);
    if (a == -1) a = 0;  // index 0 twice as likely on this draw
    while (used(a)) a = random.Range(0, n);
    return a;
}

void PlayerManager::RegisterTemplate() {
    engine::Templates::Register(
        std::string(kTemplate), [](engine::App& app) -> engine::GameObject& {
            engine::GameObject& o = app.CreateObject(std::string(kTemplate));
            o.AddComponent<net::NetworkView>();  // first, so the manager sees its owner
            o.AddComponent<PlayerManager>();
            return o;
        });
}

void PlayerManager::CreateOwn(engine::App& app) {
    MatchNet& net = MatchNet::Of(app);
    if (!net.instantiate) {
        engine::log::Error("online match without networked creation; no match start");
        return;
    }
    net.instantiate(std::string(kTemplate), {}, glm::quat(1, 0, 0, 0), false);
}

void PlayerManager::Start() {
    MatchNet& net = MatchNet::Of(app());
    m_own = net.isOwn && net.isOwn(gameObject());
    if (!m_own) return;  // other clients' copies only exist
    const net::Room* room = GameNetwork::CurrentRoom();
    net::Client* client = GameNetwork::Client();
    if (!room || !client) {
        engine::log::Error("online match start outside a room; nothing created");
        return;
    }
    allplayer.clear();
    for (const auto& [actor, p] : room->players) allplayer.push_back(actor);
    PlayerInGame = static_cast<int>(allplayer.size());
    const auto me = std::find(allplayer.begin(), allplayer.end(), client->LocalActor());
    // With participants 2, 5 and 7 in that order, actor 5 gets index 1; an actor not in the list
    // gets 0.
    spawnpoint = me == allplayer.end() ? 0 : static_cast<int>(me - allplayer.begin());

    // Both flags are set together so that Update does not take a client that was master from the
    // start for one that has just taken over.
    m_wasMaster = MyNetwork::IsMasterClient() = client->IsMasterClient();
    if (m_wasMaster) {
        for (BotNetworkData bot : RoomBots()) {
            ++spawnpoint;
            PlayerController* pc = Spawn(app(), spawnpoint, true);
            if (!pc) break;
            // The view id exists only after creation, so it is filled into this copy of the bot's
            // data before MakeMeBot passes it on.
            bot.ViewId = net.viewIdOf ? net.viewIdOf(pc->gameObject()) : 0;
            // Buffered, so a client that joins or rejoins later also knows the bot for one.
            pc->MakeMeBot(bot);
        }
    }
    // A client whose player already carries AvaterCreated gets no second character.
    bool created = false;
    if (const net::Player* lp = GameNetwork::LocalPlayer())
        PropertyUtils::TryGetProperty(lp->customProperties, PropertyKeys::AvaterCreated, created);
    if (!created) CreatePlayer(false);
    StartWaiting();
}

PlayerController* PlayerManager::CreatePlayer(bool) {
    if (PlayerController* me = PlayerController::manager()) return me;
    PlayerController* pc = Spawn(app(), spawnpoint, false);
    if (pc) PropertyUtils::SetLocalPlayerProperty(PropertyKeys::AvaterCreated, true);
    return pc;
}

void PlayerManager::Update() {
    if (!m_own) return;
    // A client that takes over as master deals if the previous master left before dealing.
    const bool master = MyNetwork::IsMasterClient();
    // If the first wait is still running, StartWaiting does nothing, and that wait sees the new
    // master state when it ends.
    if (master && !m_wasMaster) StartWaiting();
    m_wasMaster = master;
}

void PlayerManager::StartWaiting() {
    if (m_waiting) return;
    m_waiting = true;
    StartRoutine(WaitAllReady());
}

engine::Routine PlayerManager::WaitAllReady() {
    co_await engine::WaitUntil{
        [] { return MyNetwork::net() && MyNetwork::net()->AllPlayersReady(); }};
    // Cleared before the master check: on other clients this wait ends without dealing, and a
    // later takeover must be able to start a new one.
    m_waiting = false;
    bool inGame = false;
    PropertyUtils::TryGetRoomProperty(PropertyKeys::InGamePlay, inGame);
    if (!inGame && MyNetwork::IsMasterClient() && !m_dealt) {
        m_dealt = true;
        StartRoutine(PickImposter());
    }
}

engine::Routine PlayerManager::PickImposter() {
    co_await engine::WaitSeconds{kDealDelay};
    maximposter = MyNetwork::net() ? MyNetwork::net()->ImposterCount() : 0;
    playercont = app().FindObjectsOfType<PlayerController>();
    const int n = static_cast<int>(playercont.size());
    // Roles are dealt only when they are fewer than the characters, which also leaves DrawImposter
    // a free index: 2 among 5 are dealt, 3 among 3 are not, and the match starts either way.
    while (static_cast<int>(imposterNum.size()) < maximposter && maximposter < n) {
        const int a = DrawImposter(app().random(), n, imposterNum);
        imposterNum.push_back(a);
        playercont = app().FindObjectsOfType<PlayerController>();
        if (a >= static_cast<int>(playercont.size())) break;  // a character left meanwhile
        if (MyPV* pv = playercont[static_cast<size_t>(a)]->pv)
            pv->RPC(Msg::MakeMeImposter, MessageTarget::AllBuffered);
    }
    co_await engine::WaitSeconds{kStartDelay};
    if (VotingPanel* vp = VotingPanel::main(); vp && vp->pv)
        vp->pv->RPC(Msg::StartGame, MessageTarget::AllBuffered);
    else
        engine::log::Error("no meeting panel to start the online match on");
    // WaitAllReady reads this, so a client that becomes master from here on does not deal again.
    PropertyUtils::SetRoomProperty(PropertyKeys::InGamePlay, true);
}
