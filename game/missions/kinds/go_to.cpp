/*
 * Creates a marker object at the target position for the indicator to follow, and completes once
 * the player's body is near enough.
 */
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/player/player_controller.h"

void GoTo::OnAwake() {
    IndicatorTarget = nullptr;
    engine::App* app = engine::App::CurrentOrNull();
    if (!app) return;
    // Belongs to the match scene and goes with it.
    engine::GameObject& marker = app->CreateObject("Indicator Target");
    marker.transform().SetPosition(position);
    IndicatorTarget = &marker.transform();
}

// Height counts too: 1.9 units away completes, exactly 2 does not.
bool GoTo::IsCompleted() {
    const PlayerController* me = GetPlayer();
    if (!me || !me->MainBody) return false;
    return glm::distance(me->MainBody->transform().position(), position) < kReach;
}
