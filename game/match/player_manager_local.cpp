/*
 * Sets up a match without a network: Start has BuildSpawnList fill the spawn points for the mode,
 * creates the bots and then the human through CreatePlayer, deals the roles and leaves the start
 * message to StartLater. The member spawnpoint is the input of CreatePlayer, so it has to be set
 * before each call. Index 0 of spawnPoints belongs to the human and bots count up from 1, while
 * Ai, follows and ids count bots from 0. In an online match Awake, Start, Update and PauseAi leave
 * everything to the online side.
 */
#include "game/match/player_manager_local.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/messages.h"
#include "game/match/mission_setup.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/meeting/voting_panel.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"

namespace {
// Held in the App's statics, so two Apps in one process do not share a pause or local-bot state.
struct PauseFlag {
    bool ispause = false;
    bool localBot = false;
};
constexpr float kStartDelay = 0.5f;

engine::Routine StartLater() {
    co_await engine::WaitSeconds{kStartDelay};
    // The panel is looked up after the wait, so it only has to exist by then.
    if (VotingPanel* vp = VotingPanel::main(); vp && vp->pv)
        vp->pv->RPC(Msg::StartGame, MessageTarget::AllBuffered);
    else
        engine::log::Error("no meeting panel to start the match on");
}
}  // namespace

bool& PlayerManagerLocal::ispause() { return engine::App::Current().Statics<PauseFlag>().ispause; }
bool& PlayerManagerLocal::localBot() {
    return engine::App::Current().Statics<PauseFlag>().localBot;
}

void PlayerManagerLocal::MakeLocalBot(PlayerController& pc, int index) {
    // Keeps the human's name, colour and spawn; only the control changes hands.
    pc.currentskin = GameData::currentSkin();
    pc.currentavatar = GameData::currentAvatar();
    if (pc.pv) {
        pc.pv->IsMine = false;
        pc.pv->AI = true;
    }
    pc.AI = true;
    // The member AI is set by BuildSpawnList, so the converted human follows or stays like the
    // mode's bots.
    pc.AIFollow = AI;
    if (pc.ai) pc.ai->Index = index;
    pc.SetCanInput(false);
}

void PlayerManagerLocal::Awake() {
    if (GameData::mode() == NetworkMode::Online) SetEnabled(false);
}

PlayerController* PlayerManagerLocal::CreatePlayer() {
    if (spawnPoints.empty()) {
        engine::log::Error("no spawn points for the match's characters; nobody created");
        return nullptr;
    }
    // Keeps the index inside the list and stores the corrected value: with 10 points, 12 becomes
    // 9.
    spawnpoint = std::clamp(spawnpoint, 0, static_cast<int>(spawnPoints.size()) - 1);
    engine::Transform* at = spawnPoints[static_cast<size_t>(spawnpoint)];
    engine::GameObject* o =
        engine::Templates::Instantiate(app(), characterTemplate, at->position());
    auto* pc = o ? o->GetComponent<PlayerController>() : nullptr;
    if (!pc) {
        engine::log::Error("template '{}' gave no character", characterTemplate);
        return nullptr;
    }
    if (pc->MainBody) {
        pc->MainBody->transform().SetPosition(at->position());
        pc->MainBody->transform().SetRotation(at->rotation());
    }
    pc->currentYRotation = at->eulerAngles().y;
    pc->spawnpoint = at;
    return pc;
}

// Draws a bot index that has not been drawn before and records it in chosen. With 4 bots and
// chosen holding 2 and 0, it redraws until 1 or 3 comes up. The check for -1 at the top is what
// guarantees that the loop can end.
int PlayerManagerLocal::ChoseRandom() {
    const int n = static_cast<int>(Ai.size());
    if (n == 0 || static_cast<int>(chosen.size()) >= n) return -1;
    int a = app().random().Range(0, n);
    while (std::find(chosen.begin(), chosen.end(), a) != chosen.end())
        a = app().random().Range(0, n);
    chosen.push_back(a);
    return a;
}

void PlayerManagerLocal::PauseAi(bool v) {
    // A request for the current state changes nothing, so the bots' input is switched only on a
    // real change. The human is not in Ai and keeps its input.
    if (GameData::mode() == NetworkMode::Online || v == ispause()) return;
    ispause() = v;
    for (PlayerController* bot : Ai) bot->SetCanInput(!v);
}

void PlayerManagerLocal::Update() {
    if (GameData::mode() == NetworkMode::Online) return;
    const engine::Input& in = engine::Input::Of(app());
    if (in.GetKey(engine::Key::P)) PauseAi(true);
    if (in.GetKey(engine::Key::U)) PauseAi(false);
}

void PlayerManagerLocal::MakeImposter(PlayerController& pc) {
    if (pc.pv)
        pc.pv->RPC(Msg::MakeMeImposter, MessageTarget::AllBuffered);
    else
        engine::log::Error("character '{}' has no dispatcher; role not dealt", pc._name);
}

void PlayerManagerLocal::HumanImposter() {
    if (!player) return;
    MakeImposter(*player);
    player->SetimImposter(true);  // the receiver leaves the human's own flag to the spawner
}

// Fills spawnPoints and sets AI for the mode. Only missions fill follows and ids, with one entry
// per bot in the order of level.bots.
void PlayerManagerLocal::BuildSpawnList(std::vector<bool>& follows, std::vector<int>& ids) {
    GameManager* gm = GameManager::manager();
    const NetworkMode mode = GameData::mode();
    if (mode == NetworkMode::Missions) {
        AI = true;
        const MissionSetup& level = MissionSetup::Current(app());
        // Level positions are offsets from the first match spawn point if the level asks for that
        // and one exists, otherwise from the world origin.
        const glm::vec3 base = level.relativeToMatchSpawn && gm && !gm->spawnPoints.empty()
                                   ? gm->spawnPoints[0]->position()
                                   : glm::vec3(0);
        m_ownSpawns = &app().CreateObject("Mission Spawns");
        auto point = [&](const char* name, glm::vec3 pos, glm::vec3 rot) {
            engine::GameObject& p = app().CreateObject(name, m_ownSpawns);
            p.transform().SetPosition(base + pos);
            p.transform().SetEulerAngles(rot);
            return &p.transform();
        };
        spawnPoints = {point("Spawnpoint", level.playerPosition, level.playerRotation)};
        // Moving bots borrow the match's own points from index 1 on. With 3 points they get 1, 2,
        // 2 and so on; standing bots do not use up a point.
        size_t next = 1;
        for (const MissionBot& b : level.bots) {
            if (b.standing) {
                point("Mission Spawnpoint", b.position, b.rotation);
                spawnPoints.push_back(point("Spawnpoint", b.position, b.rotation));
            } else if (gm && !gm->spawnPoints.empty()) {
                spawnPoints.push_back(gm->spawnPoints[std::min(next, gm->spawnPoints.size() - 1)]);
                ++next;
            } else {
                // Without match points the bot shares the player's point, so that bot i still
                // finds its entry at index i + 1.
                spawnPoints.push_back(spawnPoints.front());
            }
            follows.push_back(!b.standing);
            ids.push_back(b.id);
        }
    } else if (mode == NetworkMode::FreePlay) {
        // With AI false, free play bots do not follow and Start deals no roles.
        AI = false;
        if (gm) spawnPoints = gm->freeplayspawnPoints;
    } else {
        if (GameData::data()) ImposterCount = GameData::data()->ImposterCountOffline;
        if (gm) spawnPoints = gm->spawnPoints;
        AI = true;
    }
}

void PlayerManagerLocal::Start() {
    const NetworkMode mode = GameData::mode();
    if (mode == NetworkMode::Online) return;  // the online managers create everyone
    GameData* d = GameData::data();
    if (!d) {
        engine::log::Error("match started without game data; nobody created");
        return;
    }
    int n = mode == NetworkMode::Missions
                ? static_cast<int>(MissionSetup::Current(app()).bots.size())
                : (MyNetwork::net() ? MyNetwork::net()->PlayerCount() : 0);
    std::vector<bool> follows;
    std::vector<int> ids;
    BuildSpawnList(follows, ids);
    // Comes after the mode's own count because it replaces it, in missions too; this is why
    // follows and ids are checked for size before they are read below.
    if (d->CustomAiSkin) n = d->BotCount;
    if (spawnPoints.empty()) {
        engine::log::Error("the match has no spawn points; nobody created");
        return;
    }
    const int last = static_cast<int>(spawnPoints.size()) - 1;
    if (n > last)
        engine::log::Warn("{} bots but only {} spawn points; bots share the last one", n, last + 1);

    int k = 0;
    const int palette = static_cast<int>(d->skincolors.size());
    const int models = d->AvatarCount();
    for (int i = 0; i < n; ++i) {
        // Advances before creating, which keeps index 0 for the human. With 10 points and 12 bots,
        // the first nine take 1 to 9 and the last three stay on 9.
        spawnpoint = std::min(spawnpoint + 1, last);
        PlayerController* pc = CreatePlayer();
        if (!pc) return;
        if (i == GameData::currentSkin()) ++k;  // bots skip the human's colour
        if (d->CustomAiSkin) {
            // Reads entry idx of a custom list, repeating the last entry when the list is short
            // and limiting the value to count. For the list 4, 7 with idx 5 and count 6, the entry
            // is 7 and the result 5; an empty list gives 0.
            auto pick = [](const auto& list, int idx, int count) {
                if (list.empty()) return 0;
                const int v = list[static_cast<size_t>(
                    std::clamp(idx, 0, static_cast<int>(list.size()) - 1))];
                return std::clamp(v, 0, std::max(0, count - 1));
            };
            pc->currentskin = pick(d->Ai_colors, i, palette);
            pc->currentavatar = pick(d->Ai_Avatars, i, models);
        } else {
            // If the human has colour 2, bots 0 and 1 get colours 0 and 1, and bot 2 gets 3. Bots
            // past the end of the palette share its last colour.
            pc->currentskin = std::clamp(i + k, 0, std::max(0, palette - 1));
            pc->currentavatar = app().random().Range(0, models - 1);  // never the last model
        }
        Ai.push_back(pc);
        if (pc->pv) {
            pc->pv->IsMine = false;
            const size_t name = static_cast<size_t>(spawnpoint);
            pc->pv->NickName =
                name < d->AiNames.size() ? d->AiNames[name] : "Bot " + std::to_string(spawnpoint);
            if (name >= d->AiNames.size())
                engine::log::Error("no bot name at index {}; '{}' used", name, pc->pv->NickName);
        }
        pc->AI = true;
        if (mode == NetworkMode::Missions) {
            pc->AIFollow =
                static_cast<size_t>(i) < follows.size() && follows[static_cast<size_t>(i)];
            if (pc->ai && static_cast<size_t>(i) < ids.size())
                pc->ai->Index = ids[static_cast<size_t>(i)];
        } else {
            pc->AIFollow = AI;
            if (pc->ai) pc->ai->Index = i;
        }
        pc->SetCanInput(false);
        if (pc->pv) pc->pv->AI = true;
    }

    spawnpoint = 0;
    player = CreatePlayer();
    if (!player) return;
    // Outside missions the bots hold indices 0 to n - 1, so n is the next free one for the local
    // character.
    if (localBot()) MakeLocalBot(*player, n);

    if (mode == NetworkMode::Missions && MissionSetup::Current(app()).playerImposter)
        HumanImposter();

    // Roles wait until every character exists, because the draw runs over the complete Ai list.
    if (AI && mode != NetworkMode::Missions) {
        int dealt = 0;
        // The draw gives 0 to 9, so the human is an imposter in 5 of 10 cases. That counts towards
        // ImposterCount: of 3 roles, 2 are left for bots.
        if (app().random().Range(0, 10) <= 4) {
            HumanImposter();
            dealt = 1;
        }
        if (d->CustomAiSkin) {
            // A custom setup names its imposter bots one by one, so ImposterCount is not consulted
            // here.
            for (size_t i = 0; i < Ai.size() && i < d->Ai_imposter.size(); ++i)
                if (d->Ai_imposter[i]) MakeImposter(*Ai[i]);
        } else {
            // The second condition stops the loop once each bot has been drawn, before ChoseRandom
            // could return -1, which is no valid index into Ai.
            for (; dealt < ImposterCount &&
                   static_cast<int>(chosen.size()) < static_cast<int>(Ai.size());
                 ++dealt)
                MakeImposter(*Ai[static_cast<size_t>(ChoseRandom())]);
        }
    }
    StartRoutine(StartLater());
}
