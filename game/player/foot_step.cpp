#include "game/player/foot_step.h"

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/player/character_hooks.h"

void FootStep::Awake() {
    RegisterMessage("PlayFootStep", [this](const std::any&) { PlayFootStep(); });
}

void FootStep::PlayFootStep() {
    if (!IsActive || m_FootstepSounds.empty()) return;
    // The draw happens whatever plays, so a seeded match replays the same with floor sounds on.
    const int i = app().random().Range(0, static_cast<int>(m_FootstepSounds.size()));
    lastPlayed = m_FootstepSounds[static_cast<size_t>(i)];
    // The floor decides the sound where the match knows its rooms.
    if (auto& at = CharacterHooks::Of(app()).stepSoundAt)
        if (auto floor = at(transform().position())) lastPlayed = floor;
    if (auto* src = gameObject().GetComponent<engine::AudioSource>()) src->PlayOneShot(lastPlayed);
}
