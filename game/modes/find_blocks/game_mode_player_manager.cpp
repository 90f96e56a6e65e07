/*
 * Brings a find-blocks match from an empty scene to a full set of characters. Start launches the
 * Spawn routine, which waits for a room or gives up after a time limit, then runs SpawnAll once.
 * SpawnAll picks the local side, places the local player and, when this client is in charge, adds
 * the bots; both go through CreateCharacter. Awake has to come first, because it collects the
 * spawn points that SpawnAll indexes. Players is filled in one sweep at the end, and m_Spawned
 * marks the point from which NoteArrived adds characters one by one.
 */
#include "game/modes/find_blocks/game_mode_player_manager.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/game_scene.h"
#include "game/match/property_keys.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/character_locomotion.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "net/view/view_system.h"

namespace {
// Matchmaking with no server answer must not hold the scene for ever.
constexpr float kRoomWaitSeconds = 10.0f;
}  // namespace

// The direct children of m_SpawnPointsParent become the runner points in child order, and
// SpawnAll's seat and bot indices refer to that order. Clearing first keeps a repeated call from
// doubling them.
void GameModePlayerManager::Awake() {
    if (GameScene* gs = GameScene::Instance())
        if (gs->GameData()) GameData::data() = gs->GameData();
    m_SpawnPoints.clear();
    if (m_SpawnPointsParent)
        for (engine::GameObject* c : m_SpawnPointsParent->gameObject().children())
            m_SpawnPoints.push_back(&c->transform());
}

void GameModePlayerManager::Start() { StartRoutine(Spawn()); }

// A device with no stored value reads 0, so its first match is played as a runner.
bool GameModePlayerManager::IsEnemy() const { return app().prefs().GetInt(kIsEnemyKey, 0) == 1; }

void GameModePlayerManager::SetIsEnemy(bool enemy) {
    app().prefs().SetInt(kIsEnemyKey, enemy ? 1 : 0);
    app().prefs().Save();
}

// Checks the room state once per frame. With no client, or with a room already joined, the loop
// ends on the first pass and spawning follows without a wait. The asked flag keeps the connected
// branch from sending a second join request while the first is still pending.
engine::Routine GameModePlayerManager::Spawn() {
    const double until = app().time().time() + kRoomWaitSeconds;
    bool asked = false;
    for (;;) {
        net::Client* c = GameNetwork::Client();
        if (!c || c->InRoom()) break;
        if (!c->IsConnected()) {
            // Alone: the same room API against a local room.
            c->SetOfflineMode(true);
            c->JoinRandomRoom();
            asked = true;
        } else if (!asked && c->IsConnectedAndReady()) {
            // Connected but in no room (the scene was opened from the menu): a find-blocks
            // room, joined or made.
            const net::Table fb{{std::string(PropertyKeys::FindBlocks), net::Value(true)}};
            net::RoomOptions options;  // published, so the crew browsers leave it out
            options.customRoomPropertiesForLobby = {std::string(PropertyKeys::FindBlocks)};
            c->JoinRandomOrCreateRoom(fb, 0, "", options, fb);
            asked = true;
        }
        // The limit is tested after the join branches, so a request can still go out on the last
        // pass. A wait begun at time 42 ends on the first frame at or past 52, and SpawnAll then
        // runs without a room.
        if (app().time().time() >= until) {
            engine::log::Error("find-blocks: no room after {} s; playing without one",
                               kRoomWaitSeconds);
            break;
        }
        co_await engine::NextFrame{};
    }
    SpawnAll();
}

BaseCharacter* GameModePlayerManager::CreatePlayer(engine::Transform& spawnPoint) {
    return CreateCharacter(spawnPoint, false);
}

// In a room the view system makes the object, as a room object for bots or as this client's own
// for the player. Outside a room the same template is built locally, so callers needn't tell the
// two apart. The result is null if nothing was made or if the object has no BaseCharacter.
BaseCharacter* GameModePlayerManager::CreateCharacter(engine::Transform& spawnPoint,
                                                      bool roomObject) {
    const glm::vec3 pos = spawnPoint.position();
    const glm::quat rot = spawnPoint.rotation();
    engine::GameObject* o = nullptr;
    net::ViewSystem* vs = net::ViewSystem::Of(app());
    if (vs && vs->client().InRoom())
        o = roomObject ? vs->InstantiateRoomObject(std::string(kTemplate), pos, rot)
                       : vs->Instantiate(std::string(kTemplate), pos, rot);
    else
        o = engine::Templates::Instantiate(app(), kTemplate, pos, rot);
    if (!o) return nullptr;
    auto* bc = o->GetComponent<BaseCharacter>();
    if (bc && bc->Locomotion()) bc->Locomotion()->SetRotation(spawnPoint.eulerAngles().y);
    return bc;
}

// Arrivals before m_Spawned is set can be ignored, because SpawnAll's closing search of the scene
// picks them up. Later ones are added here, and the search keeps a character from being listed
// twice.
void GameModePlayerManager::NoteArrived(BaseCharacter& character) {
    if (!m_Spawned) return;
    if (std::find(Players.begin(), Players.end(), &character) == Players.end())
        Players.push_back(&character);
}

// Both references must go together, or LocalPlayer() would keep returning a character that has
// left.
void GameModePlayerManager::NoteGone(BaseCharacter& character) {
    std::erase(Players, &character);
    if (m_LocalPlayer == &character) m_LocalPlayer = nullptr;
}

bool GameModePlayerManager::Has(const BaseCharacter* character) const {
    return character && std::find(Players.begin(), Players.end(), character) != Players.end();
}

BaseCharacter* GameModePlayerManager::SpawnLocalPlayer(engine::Transform& spawnPoint) {
    m_LocalPlayer = CreatePlayer(spawnPoint);
    return m_LocalPlayer;
}

// The role is settled before the agent starts: Initialize, then MakeEnemy for the enemy, then
// Activate. A character without a FindBlocksCharacter is returned as built, with its agent not
// activated here.
BaseCharacter* GameModePlayerManager::CreateBot(engine::Transform& spawnPoint, bool enemy) {
    BaseCharacter* bot = CreateCharacter(spawnPoint, true);
    auto* fbc = bot ? bot->gameObject().GetComponent<FindBlocksCharacter>() : nullptr;
    if (!fbc) return bot;
    fbc->Initialize(true);
    if (enemy) fbc->MakeEnemy();
    if (auto* agent = bot->gameObject().GetComponent<Agent>()) agent->Activate();
    return bot;
}

void GameModePlayerManager::SpawnAll() {
    const bool enemy = IsEnemy();
    // The opposite side is saved at once, before anything is created, so the sides alternate even
    // when spawning stops early. A stored 0 means runner now and leaves 1, the enemy side, for the
    // next match.
    SetIsEnemy(!enemy);
    net::Client* c = GameNetwork::Client();
    const net::Room* room = c ? c->CurrentRoom() : nullptr;
    // The seat is the number of players listed before the local one. If the room lists actors 1, 3
    // and 4 and the local actor is 4, the seat is 2; without a room it stays 0.
    size_t seat = 0;
    if (room && c) {
        for (const auto& [actor, p] : room->players) {
            if (actor == c->LocalActor()) break;
            ++seat;
        }
    }
    if (m_SpawnPoints.empty() || !m_EnemySpawnPoint) {
        engine::log::Error("find-blocks: the map has no spawn points; nobody is created");
        // Set on this path too, so that NoteArrived still accepts characters that come later.
        m_Spawned = true;
        return;
    }
    if (static_cast<int>(m_SpawnPoints.size()) < m_BotCount + 1)
        engine::log::Error("find-blocks: {} runner spawn points for {} bots; some share a point",
                           m_SpawnPoints.size(), m_BotCount);
    // Indices past the end fall back to the last point: with 4 points, index 7 gives point 3. The
    // list must not be empty, since size() - 1 would wrap around; the early return above ensures
    // that.
    auto point = [this](size_t i) -> engine::Transform& {
        return *m_SpawnPoints[std::min(i, m_SpawnPoints.size() - 1)];
    };
    engine::Transform& mine = enemy ? *m_EnemySpawnPoint : point(seat);
    if (BaseCharacter* me = SpawnLocalPlayer(mine)) {
        if (auto* fbc = me->gameObject().GetComponent<FindBlocksCharacter>()) {
            fbc->Initialize(false);
            if (enemy) fbc->MakeEnemy();
        }
    }
    // Without a client or a room, this side fills the match itself. In a room just the master
    // client does, or each client would add its own set of bots.
    const bool master = !c || !c->InRoom() || c->IsMasterClient();
    if (master) {
        // With m_BotCount at 10, a local enemy gets 10 runner bots, while a local runner gets 9
        // runner bots and one enemy bot. Runner bots start at point 1, which leaves point 0 to
        // seat 0.
        const int runners = enemy ? m_BotCount : m_BotCount - 1;
        for (int k = 0; k < runners; ++k) CreateBot(point(static_cast<size_t>(k) + 1), false);
        if (!enemy) CreateBot(*m_EnemySpawnPoint, true);
    }
    Players = app().FindObjectsOfType<BaseCharacter>();
    m_Spawned = true;
    engine::log::Info("find-blocks: {} characters; the local player is {}", Players.size(),
                      enemy ? "the enemy" : "a runner");
}
