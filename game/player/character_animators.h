#pragma once
// The character's animation controllers by the names the game data lists:
// walking ("HorizontalSpeed", step events), vent dive ("vent", "ventoff"),
// kill lunge ("Kill"), the fallen flag ("Death"), the state "Idle", and a "Ghost"
// layer for the ghost look.

#include <memory>
#include <string>

#include "engine/anim/animator.h"

std::shared_ptr<const engine::AnimatorController> CharacterAnimatorController(
    const std::string& name);
