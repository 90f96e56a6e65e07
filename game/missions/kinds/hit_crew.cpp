#include "engine/core/game_object.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/player/player_controller.h"

bool HitCrew::IsCompleted() {
    const PlayerController* b = Bot();
    return b && !b->ImAlive();
}

engine::Transform* HitCrew::GetIndicatorTarget() {
    PlayerController* b = Bot();
    if (!b) return nullptr;
    // The look-at point sits at chest height on the body.
    if (b->mainlookat) return b->mainlookat;
    return b->MainBody ? &b->MainBody->transform() : &b->gameObject().transform();
}
