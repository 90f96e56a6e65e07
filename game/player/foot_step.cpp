#include "game/player/foot_step.h"

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/player/character_hooks.h"

void FootStep::Awake() {
    RegisterMessage("PlayFootStep", [this](const std::any&) { PlayFootStep(); });
}

void FootStep::PlayFootStep() {
    if (!IsActive) return;
    // The floor decides the sound where the match knows its rooms.
    std::shared_ptr<engine::AudioClip> floor;
    if (auto& at = CharacterHooks::Of(app()).stepSoundAt) floor = at(transform().position());
    if (floor) {
        lastPlayed = floor;
    } else {
        if (m_FootstepSounds.empty()) return;
        const int i = app().random().Range(0, static_cast<int>(m_FootstepSounds.size()));
        lastPlayed = m_FootstepSounds[static_cast<size_t>(i)];
    }
    if (auto* src = gameObject().GetComponent<engine::AudioSource>()) src->PlayOneShot(lastPlayed);
}
