/*
 * Fills a bot room with lobby bots and runs its countdown. The master draws name, colour and
 * avatar for each new bot in UpdateBots and writes the whole list to the room with Publish. Other
 * clients copy the list onto their avatars when the property changes or, through ApplyBotsData,
 * when an avatar starts after the list came. Joins and departures run UpdateBots again, so the
 * number of bots follows the number of humans. Every client in the room can run the countdown, but
 * only the master stores its value and starts the match at its end.
 */
#include "game/lobby/online_bots/online_with_bots_launcher.h"

#include <algorithm>
#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/online_bots/lobby_bot.h"
#include "game/lobby/settings/game_setting_ui.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/mode_selection.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/services/monetization_manager.h"
#include "game/ui/ui_timer.h"
#include "net/protocol/custom_types.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

namespace {
// Held per App through Statics, so several Apps in one process each have their own launcher.
struct BotsStatics {
    OnlineWithBotsLauncher* Instance = nullptr;
};
// 30 seconds, used for both the player and the empty-room lifetime while a match runs.
constexpr int kMatchTtlMs = 30000;

std::vector<BotNetworkData> PublishedBots() { return RoomBotsData(); }

void Report(std::string_view event) {
    if (MonetizationManager* m = MonetizationManager::Instance()) m->ReportEvent(std::string(event));
}
}  // namespace

OnlineWithBotsLauncher*& OnlineWithBotsLauncher::Instance() {
    return engine::App::Current().Statics<BotsStatics>().Instance;
}

bool OnlineWithBotsLauncher::IsBotRoom() {
    bool bots = false;
    // A missing property counts as an ordinary room, so callers need no separate check for it.
    return PropertyUtils::TryGetRoomProperty(PropertyKeys::OnlineBots, bots) && bots;
}

void OnlineWithBotsLauncher::Awake() {
    Instance() = this;
    // The custom type is registered before the callbacks, so "BotsData" entries can be handled by
    // the time room updates arrive here.
    RegisterBotNetworkDataType();
    if (net::Client* c = GameNetwork::Client()) {
        c->AddCallbackTarget(this);
        // Remembered so that OnDestroy removes only a registration that was really made; without a
        // client here, none is.
        m_registered = true;
    }
}

void OnlineWithBotsLauncher::Start() {
    // The builder hands over the countdown after creating this companion.
    if (timer) {
        m_valueSub = timer->OnValueChanged.Subscribe([this](int v) { OnTimerValueChanged(v); });
        m_endSub = timer->OnEnd.Subscribe([this] { OnTimerEnd(); });
    }
}

void OnlineWithBotsLauncher::OnDestroy() {
    // The countdown is a separate object and may be gone first. While it lives, both handlers must
    // be removed, because they capture this.
    if (timer && !timer->destroyed()) {
        timer->OnValueChanged.Unsubscribe(m_valueSub);
        timer->OnEnd.Unsubscribe(m_endSub);
    }
    if (net::Client* c = GameNetwork::Client(); c && m_registered) c->RemoveCallbackTarget(this);
    m_registered = false;
    // A newer launcher may already have taken the slot; only the current holder clears it.
    if (Instance() == this) Instance() = nullptr;
}

// Needs mainLauncher, which JoinOrCreateRoom checks before calling. The bot list starts as an
// empty value and is filled by the master's first Publish; the countdown starts at the full
// timeToStart.
net::Table OnlineWithBotsLauncher::RoomProperties() {
    net::Table t = mainLauncher->GetDefaultProperties(ModeSelection::OnlineWithBotsRoom(), 1, true);
    t.Set(std::string(PropertyKeys::OnlineBots), net::Value(true));
    t.Set(std::string(PropertyKeys::BotsData), net::Value());
    t.Set(std::string(PropertyKeys::TimerValue), net::Value(timeToStart));
    return t;
}

net::RoomOptions OnlineWithBotsLauncher::RoomOptions() {
    net::RoomOptions o;
    o.maxPlayers = 30;
    o.isVisible = true;
    o.isOpen = true;
    // No seats are held in the lobby; the match start raises both to keep them for a rejoin.
    o.playerTtlMs = 0;
    o.emptyRoomTtlMs = 0;
    o.cleanupCacheOnLeave = true;
    o.publishUserId = true;
    // OnlineBots must stay in this list: it is the key JoinOrCreateRoom gives as its expected
    // property when it looks for a room.
    o.customRoomPropertiesForLobby = {std::string(PropertyKeys::OnlineBots),
                                      std::string(PropertyKeys::ImposterCount),
                                      std::string(PropertyKeys::Passward),
                                      std::string(PropertyKeys::Mode30)};
    return o;
}

void OnlineWithBotsLauncher::JoinOrCreateRoom() {
    net::Client* c = GameNetwork::Client();
    if (!c || !mainLauncher) return;
    mainLauncher->randomRoom_pass = Launcher::GetRandomMatchID();
    // The mode is selected before joining, so it is in place whether a room is found or created.
    // The random id only names a room that has to be created.
    GameData::setting() = &ModeSelection::OnlineWithBotsRoom();
    net::Table expected;
    expected.Set(std::string(PropertyKeys::OnlineBots), net::Value(true));
    c->JoinRandomOrCreateRoom(expected, 0, "Room" + mainLauncher->randomRoom_pass, RoomOptions(),
                              RoomProperties());
}

void OnlineWithBotsLauncher::OnJoinedRoomLauncher() {
    Launcher* l = mainLauncher;
    gameSettingUI* settings = gameSettingUI::ui();
    // The same widgets serve ordinary rooms, so this branch undoes what an earlier bot room hid or
    // started.
    if (!IsBotRoom()) {
        if (timerParent) timerParent->SetActive(false);
        if (timer) timer->StopTimer();
        if (settings) settings->SetVisibilityToggleActive(true);
        if (l && l->startGameButton) l->startGameButton->gameObject().SetActive(true);
        return;
    }
    if (timerParent) timerParent->SetActive(true);
    if (settings) settings->SetVisibilityToggleActive(false);
    if (disableStartButton && l && l->startGameButton)
        l->startGameButton->gameObject().SetActive(false);
    int value = 0;
    // The countdown goes on from the value stored in the room: someone who joins when it says 45
    // starts at 45, not at timeToStart. Without the property no countdown starts.
    if (timer && PropertyUtils::TryGetRoomProperty(PropertyKeys::TimerValue, value)) {
        timer->runner = this;
        timer->StartTimer(value);
    }
    // The master tops up and publishes; anyone else only applies what is already published, which
    // may be nothing yet.
    if (GameNetwork::Client()->IsMasterClient())
        UpdateBots();
    else
        UpdateBotsNonMaster();
}

void OnlineWithBotsLauncher::OnLeftRoomLauncher() {
    if (timer) timer->StopTimer();
    if (timerParent) timerParent->SetActive(false);
}

void OnlineWithBotsLauncher::OnMasterClientSwitchedLauncher(const net::Player&) {
    // Having become master does not bring the start button back in a bot room, since the countdown
    // starts the match.
    if (disableStartButton && IsBotRoom() && mainLauncher && mainLauncher->startGameButton)
        mainLauncher->startGameButton->gameObject().SetActive(false);
}

std::vector<LobbyBot*> OnlineWithBotsLauncher::Bots() const {
    std::vector<LobbyBot*> out;
    // Objects already marked for destruction can still be found, so they are filtered out;
    // otherwise UpdateBots would count a leaving bot as present.
    for (LobbyBot* b : const_cast<OnlineWithBotsLauncher*>(this)->app().FindObjectsOfType<LobbyBot>(true))
        if (!b->gameObject().pendingDestroy()) out.push_back(b);
    return out;
}

int OnlineWithBotsLauncher::GetRandomAvaliableColor() const {
    const GameData* d = GameData::data();
    // Without game data n is 0, no colour is free and the result is -1, the same answer as when
    // all are worn.
    const int n = d ? static_cast<int>(d->skincolors.size()) : 0;
    std::vector<int> taken;
    // LobbyBot is a LobbyPlayer, so this covers bots and humans alike. A colour may enter the list
    // twice, here and from the player properties below; that does no harm, as the list is only
    // searched. With 5 colours and 0, 2, 2 taken, the draw is among 1, 3 and 4.
    for (LobbyPlayer* p : const_cast<OnlineWithBotsLauncher*>(this)->app().FindObjectsOfType<LobbyPlayer>(true))
        if (!p->gameObject().pendingDestroy()) taken.push_back(p->currentskin());
    // Humans whose avatar has not arrived yet still hold their colour.
    if (const net::Room* r = GameNetwork::CurrentRoom())
        for (const auto& [actor, p] : r->players) {
            int color = 0;
            if (PropertyUtils::TryGetProperty(p.customProperties, PropertyKeys::color, color))
                taken.push_back(color);
        }
    std::vector<int> free;
    for (int i = 0; i < n; ++i)
        if (std::find(taken.begin(), taken.end(), i) == taken.end()) free.push_back(i);
    if (free.empty()) return -1;
    return free[static_cast<size_t>(
        const_cast<OnlineWithBotsLauncher*>(this)->app().random().Range(0, static_cast<int>(free.size())))];
}

int OnlineWithBotsLauncher::FreeNameIndex(const std::vector<LobbyBot*>& bots) {
    // Names identify participants in the match's rosters: two bots must not share one.
    const GameData* d = GameData::data();
    const int n = d ? static_cast<int>(d->AiNames.size()) : 0;
    if (n == 0) return 0;
    std::vector<std::string> used;
    // Names are compared as text, not by index, because a human may have typed a nickname that
    // equals an entry of AiNames.
    for (LobbyBot* b : bots) used.push_back(b->Playername);
    if (const net::Room* r = GameNetwork::CurrentRoom())
        for (const auto& [actor, p] : r->players) used.push_back(p.nickName);
    std::vector<int> free;
    for (int i = 0; i < n; ++i)
        if (std::find(used.begin(), used.end(), d->AiNames[static_cast<size_t>(i)]) == used.end())
            free.push_back(i);
    // With more participants than names a repeat cannot be avoided, so any index will do.
    if (free.empty()) return app().random().Range(0, n);
    return free[static_cast<size_t>(app().random().Range(0, static_cast<int>(free.size())))];
}

// Brings the number of bots to the wanted count, then publishes the result. It can be called at
// any time: outside a bot room, or on a client that is not master, it returns without effect.
void OnlineWithBotsLauncher::UpdateBots() {
    net::Client* c = GameNetwork::Client();
    const net::Room* room = c ? c->CurrentRoom() : nullptr;
    net::ViewSystem* views = net::ViewSystem::Of(app());
    if (!room || !c->IsMasterClient() || !views || !IsBotRoom()) return;
    std::vector<LobbyBot*> present = Bots();
    const int humans = room->PlayerCount();
    // With maxBots 5, two humans leave room for 3 bots, and seven give -2, clamped to 0. The inner
    // max keeps the upper bound from falling below 0, which std::clamp requires.
    const int wanted = std::clamp(maxBots - humans, 0, std::max(0, room->options.maxPlayers - humans));
    const int have = static_cast<int>(present.size());
    // With 4 bots and 3 wanted, the first one goes. It is also erased from present, so that
    // Publish does not list a bot that is being removed.
    if (wanted < have) {
        for (int i = 0; i < have - wanted; ++i) views->Destroy(present[static_cast<size_t>(i)]->gameObject());
        present.erase(present.begin(), present.begin() + (have - wanted));
    }
    const GameData* d = GameData::data();
    for (int k = 0; k < wanted - have && d; ++k) {
        // Drawn anew for each bot: the one made in the previous pass already wears its colour, so
        // it is no longer free.
        const int color = GetRandomAvaliableColor();
        if (color < 0) {
            // More avatars than colours: a bot would be a double of someone.
            engine::log::Info("every colour is worn; no more lobby bots");
            break;
        }
        const auto& spawns = mainLauncher ? mainLauncher->spawnpoints : std::vector<glm::vec3>{};
        // k counts only the bots added in this call, starting at the first spawn point; bots
        // beyond the last point appear at the origin.
        const glm::vec3 at = k < static_cast<int>(spawns.size()) ? spawns[static_cast<size_t>(k)]
                                                                 : glm::vec3(0);
        engine::GameObject* o = views->InstantiateRoomObject(LobbyBot::kTemplate, at);
        LobbyBot* bot = o ? o->GetComponent<LobbyBot>() : nullptr;
        if (!bot) {
            engine::log::Error("lobby bot could not be created");
            break;
        }
        // The last avatar is left out of the draw: with 8 avatars the range is 0 to 6. The outer
        // max keeps a single avatar usable, giving 0.
        const int avatars = std::max(1, d->AvatarCount() - 1);
        // The bot joins present only after this line, so FreeNameIndex compares against the others
        // and not against the new bot's own initial name.
        bot->UpdateBotValues(FreeNameIndex(present), color, app().random().Range(0, avatars));
        present.push_back(bot);
    }
    Publish(present);
    if (mainLauncher) mainLauncher->UpdateSkinSelector();
}

// Replaces the whole list, so a removed bot disappears from it simply by being left out, and an
// empty list clears it. UpdateBots has already checked that there is a client and a room.
void OnlineWithBotsLauncher::Publish(const std::vector<LobbyBot*>& bots) {
    std::vector<net::Value> list;
    for (LobbyBot* b : bots) {
        BotNetworkData e;
        // The view id is what ties an entry to its avatar on the other clients.
        e.ViewId = b->pv ? b->pv->ViewId() : 0;
        e.NicknameId = b->NicknameId;
        e.SkinId = b->currentskin();
        e.AvatarId = b->currentavatar();
        list.push_back(net::CustomTypes::Make(e));
    }
    net::Table t;
    t.Set(std::string(PropertyKeys::BotsData), net::Value(list));
    GameNetwork::Client()->SetRoomProperties(t);
}

// Serves an avatar that starts after the list arrived; UpdateBotsNonMaster serves the opposite
// order. Without a matching entry the bot keeps its current values.
void OnlineWithBotsLauncher::ApplyBotsData(LobbyBot& bot) const {
    if (!bot.pv) return;
    for (const BotNetworkData& e : PublishedBots())
        if (e.ViewId == bot.pv->ViewId()) bot.UpdateBotValues(e.NicknameId, e.SkinId, e.AvatarId);
}

void OnlineWithBotsLauncher::UpdateBotsNonMaster() {
    if (!GameNetwork::InRoom()) return;
    net::ViewSystem* views = net::ViewSystem::Of(app());
    for (const BotNetworkData& e : PublishedBots()) {
        net::NetworkView* v = views ? views->Find(e.ViewId) : nullptr;
        LobbyBot* bot = v ? v->gameObject().GetComponent<LobbyBot>() : nullptr;
        // An entry whose avatar does not exist here yet is skipped; LobbyBot::StartUp fetches it
        // later.
        if (bot) bot->UpdateBotValues(e.NicknameId, e.SkinId, e.AvatarId);
    }
    if (mainLauncher) mainLauncher->UpdateSkinSelector();
}

void OnlineWithBotsLauncher::OnTimerValueChanged(int value) {
    net::Client* c = GameNetwork::Client();
    // A single writer keeps clients whose countdowns differ slightly from overwriting each other's
    // value.
    if (c && c->IsMasterClient() && IsBotRoom())
        PropertyUtils::SetRoomProperty(PropertyKeys::TimerValue, value);
}

void OnlineWithBotsLauncher::OnTimerEnd() {
    net::Client* c = GameNetwork::Client();
    // The countdown can end on each client, but the match must be started once, by the master.
    if (c && c->IsMasterClient() && IsBotRoom() && mainLauncher) mainLauncher->StartGame();
}

// The lobby avatars go, but "BotsData" is deliberately not published again: the match still needs
// the entries to build its bots.
void OnlineWithBotsLauncher::StartGame() {
    if (!IsBotRoom()) return;
    net::Client* c = GameNetwork::Client();
    if (!c || !c->IsMasterClient()) return;
    if (net::ViewSystem* views = net::ViewSystem::Of(app()))
        for (LobbyBot* b : Bots()) views->Destroy(b->gameObject());
    // Stopped before the reset, so a later tick cannot overwrite the full value that the next
    // lobby countdown starts from.
    if (timer) timer->StopTimer();
    PropertyUtils::SetRoomProperty(PropertyKeys::TimerValue, timeToStart);
    c->SetRoomTtls(kMatchTtlMs, kMatchTtlMs);
    Report("Online with bots Match Start");
}

void OnlineWithBotsLauncher::OnPlayAgain() {
    net::Client* c = GameNetwork::Client();
    // Back to the lobby's rule from RoomOptions: a player who leaves gives up the seat at once.
    if (c && c->IsMasterClient() && IsBotRoom()) c->SetRoomTtls(0, 0);
}

void OnlineWithBotsLauncher::OnPlayerEnteredRoom(const net::Player&) {
    // A human takes a bot's place: with maxBots 5, going from one human to two lowers the bots
    // from 4 to 3.
    if (GameNetwork::Client()->IsMasterClient()) UpdateBots();
}

void OnlineWithBotsLauncher::OnPlayerLeftRoom(const net::Player&) {
    if (GameNetwork::Client()->IsMasterClient()) UpdateBots();
}

void OnlineWithBotsLauncher::OnRoomPropertiesUpdate(const net::Table& changed) {
    // The master wrote the list from its own bots, so applying it there would add nothing.
    if (GameNetwork::Client()->IsMasterClient()) return;
    if (changed.Find(std::string(PropertyKeys::BotsData))) UpdateBotsNonMaster();
}
