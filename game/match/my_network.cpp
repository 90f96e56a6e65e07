/*
 * Answers the match's questions about player, imposter and task counts, whatever the mode. Online,
 * the answers come from room properties and the local player's state is published as player
 * properties; in the other modes they come from GameData or a fixed bot count, and the property
 * setters do nothing. Awake fixes the mode for the object's lifetime and computes the task total
 * from it, and Update keeps the master flag current online.
 */
#include "game/match/my_network.h"

#include <algorithm>

#include "engine/core/app.h"
#include "game/match/game_data.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"

namespace {
struct MyNetworkStatics {
    MyNetwork* net = nullptr;
    std::string NickName;
    bool IsMasterClient = false;
    int MaxTask = 0;
    std::function<int()> localTaskProgress;
    std::function<bool()> localAlive;
};
MyNetworkStatics& S() { return engine::App::Current().Statics<MyNetworkStatics>(); }

// Gives null when there is no room, the connection is not ready, or the property is missing or
// holds a null value, so callers need just one check before using their fallback.
const net::Value* RoomValue(std::string_view key) {
    const net::Room* room = GameNetwork::CurrentRoom();
    if (!room || !GameNetwork::IsConnectedAndReady()) return nullptr;
    const net::Value* v = room->customProperties.Find(net::TableKey(std::string(key)));
    return v && !v->IsNull() ? v : nullptr;
}
}  // namespace

MyNetwork*& MyNetwork::net() { return S().net; }
std::string& MyNetwork::NickName() { return S().NickName; }
bool& MyNetwork::IsMasterClient() { return S().IsMasterClient; }
int& MyNetwork::MaxTask() { return S().MaxTask; }
std::function<int()>& MyNetwork::LocalTaskProgress() { return S().localTaskProgress; }
std::function<bool()>& MyNetwork::LocalCharacterAlive() { return S().localAlive; }

void MyNetwork::Awake() {
    net() = this;
    mode = GameData::mode();
    // Local modes have no room service to ask, so this machine is master from the start. Online
    // the flag stays false until Update reads it from the client.
    IsMasterClient() = mode != NetworkMode::Online;
    NickName() = GameData::NickName();
    // Needs mode set above, because both counts it uses branch on it.
    CalaculateMaxTask();
}

void MyNetwork::OnDestroy() {
    // Clears the pointer only if it is still ours, so a late destroy cannot wipe out a newer
    // instance that has registered itself.
    if (net() == this) net() = nullptr;
}

void MyNetwork::Update() {
    if (mode != NetworkMode::Online) return;
    net::Client* c = GameNetwork::Client();
    IsMasterClient() = c && c->IsMasterClient();
}

int MyNetwork::PlayerCount() const {
    switch (mode) {
        case NetworkMode::Online: {
            const net::Room* room = GameNetwork::CurrentRoom();
            if (!room) return 0;
            int n = room->PlayerCount();  // inactive participants included
            // Bots are not room participants; they are listed in a room property and added on top.
            // 6 participants and 4 listed bots give 10.
            if (const net::Value* bots = RoomValue(PropertyKeys::BotsData)) {
                if (const auto* list = bots->Get<std::vector<net::Value>>())
                    n += static_cast<int>(list->size());
                else
                    engine::log::Error("room property 'BotsData' is not a list; bots not counted");
            }
            return n;
        }
        case NetworkMode::Offline: return GameData::data() ? GameData::data()->BotCountOffline : 0;
        case NetworkMode::FreePlay:
        case NetworkMode::Missions: return BotCountFreeplay;
    }
    return 0;
}

int MyNetwork::ImposterCount() const {
    int v = GameData::data() ? GameData::data()->ImposterCountOffline : 0;
    if (mode == NetworkMode::Online)
        if (const net::Value* room = RoomValue(PropertyKeys::ImposterCount)) v = PropertyUtils::ParseInt(room);
    // Leaves at least one non-imposter: a setting of 5 with 4 players gives 3. The inner max keeps
    // the upper bound at 0 when the player count is 0, as std::clamp needs a bound that is not
    // below the lower one.
    return std::clamp(v, 0, std::max(0, PlayerCount() - 1));
}

// Online, the room's value wins; until the room has one, the local callback answers, or 0 if none
// is set.
int MyNetwork::TaskProgress() const {
    if (mode == NetworkMode::Online)
        if (const net::Value* v = RoomValue(PropertyKeys::TaskProgress)) return PropertyUtils::ParseInt(v);
    const auto& local = LocalTaskProgress();
    return local ? local() : 0;
}

void MyNetwork::CalaculateMaxTask() {
    const int players = PlayerCount();
    const int crew = players - ImposterCount();
    const float multiplier = GameData::setting() ? GameData::setting()->TaskMultiplier : GameSetting{}.TaskMultiplier;
    // The cast drops the fraction: 7 crew at a multiplier of 1.5 give 10.5, stored as 10. A lone
    // player gets a fixed 3 whatever the multiplier.
    MaxTask() = players == 1 ? 3 : static_cast<int>(multiplier * static_cast<float>(crew));
}

void MyNetwork::SetProperty(bool v) {
    if (mode == NetworkMode::Online) PropertyUtils::SetLocalPlayerProperty(PropertyKeys::IsReady, v);
}

void MyNetwork::SetAliveStatus() {
    if (mode != NetworkMode::Online) return;
    // The callback is empty until something sets it; calling an empty std::function would throw,
    // so this case is logged and nothing is written.
    const auto& alive = LocalCharacterAlive();
    if (!alive) {
        engine::log::Error("SetAliveStatus before the local character exists; not written");
        return;
    }
    PropertyUtils::SetLocalPlayerProperty(PropertyKeys::MyStatus, alive());
}

void MyNetwork::SetImposterStatus(bool v) {
    if (mode == NetworkMode::Online) PropertyUtils::SetLocalPlayerProperty(PropertyKeys::ImImposter, v);
}

void MyNetwork::SetBodyStatus(bool v) {
    if (mode == NetworkMode::Online) PropertyUtils::SetLocalPlayerProperty(PropertyKeys::HideBody, v);
}

bool MyNetwork::AllPlayersReady() const {
    const net::Room* room = GameNetwork::CurrentRoom();
    if (!room) return false;
    for (const auto& [actor, p] : room->players) {
        if (p.isInactive) continue;  // a dropped player never holds the match back
        bool ready = false;
        // A missing property counts as not ready, so one active player who has not yet published
        // it holds everyone back.
        if (!PropertyUtils::TryGetProperty(p.customProperties, PropertyKeys::IsReady, ready)) {
            engine::log::Warn("player {} '{}' has no \"IsReady\" property; counted as not ready", actor, p.nickName);
            return false;
        }
        if (!ready) return false;
    }
    return true;
}

bool MyNetwork::IsMeReady() const {
    const net::Player* me = GameNetwork::LocalPlayer();
    // False without a local player, so callers need no null check.
    return me && PropertyUtils::GetPlayerProperty<bool>(*me, PropertyKeys::IsReady);
}
