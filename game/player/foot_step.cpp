#include "game/player/foot_step.h"

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"

void FootStep::Awake() {
    RegisterMessage("PlayFootStep", [this](const std::any&) { PlayFootStep(); });
}

void FootStep::PlayFootStep() {
    if (!IsActive || m_FootstepSounds.empty()) return;
    const int i = app().random().Range(0, static_cast<int>(m_FootstepSounds.size()));
    lastPlayed = m_FootstepSounds[static_cast<size_t>(i)];
    if (auto* src = gameObject().GetComponent<engine::AudioSource>()) src->PlayOneShot(lastPlayed);
}
