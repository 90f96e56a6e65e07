/*
 * Supplies the lookups mission kinds share: bots are searched in the spawner's Ai list, by
 * predicate or by brain index, and the player comes from PlayerController. CachedBot keeps a
 * search result so that repeated queries need not walk the list.
 */
#include "game/missions/mission.h"

#include "engine/core/app.h"
#include "game/match/player_manager_local.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"

std::string_view Mission::KindName(Kind k) {
    switch (k) {
        case Kind::Emergency:
            return "Emergency";
        case Kind::GoHatch:
            return "GoHatch";
        case Kind::GoTo:
            return "GoTo";
        case Kind::HitCrew:
            return "HitCrew";
        case Kind::MakeSabotage:
            return "MakeSabotage";
        case Kind::MakeTask:
            return "MakeTask";
        case Kind::ReportBody:
            return "ReportBody";
        case Kind::Vote:
            return "Vote";
    }
    // Reached only by a value outside the enum.
    return "?";
}

PlayerController* Mission::FindBot(const std::function<bool(PlayerController&)>& pred) {
    engine::App* app = engine::App::CurrentOrNull();
    if (!app) return nullptr;
    auto* spawner = app->FindObjectOfType<PlayerManagerLocal>();
    if (!spawner) return nullptr;
    for (PlayerController* pc : spawner->Ai)
        if (pc && pred(*pc)) return pc;
    return nullptr;
}

PlayerController* Mission::FindBotById(int id) {
    // Characters without a brain are passed over.
    return FindBot([id](PlayerController& pc) { return pc.ai && pc.ai->Index == id; });
}

PlayerController* Mission::GetPlayer() { return PlayerController::manager(); }

// `id` matters only when a search is made; a cached bot is returned without comparing it, so one
// CachedBot must serve a single id until Clear.
PlayerController* CachedBot::Get(int id) {
    engine::App* app = engine::App::CurrentOrNull();
    const bool alive = m_pc && app && app->ObjectById(m_object) == &m_pc->gameObject();
    if (!alive) {
        // A failed search stores null and 0, so the next call searches again and finds a bot that
        // appears later.
        m_pc = Mission::FindBotById(id);
        m_object = m_pc ? m_pc->gameObject().id() : 0;
    }
    return m_pc;
}
