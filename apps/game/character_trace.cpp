/*
 * Runs a component that logs character positions at an interval and can walk the local character
 * by injecting movement keys. Both jobs hang on one per-frame update: it works out whether a match
 * is being played, then drives the trace timer and the stroll from the same unscaled time step.
 * The stroll keeps its leg and key state between frames, so it can pause and resume.
 */
#include "character_trace.h"

#include <array>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/match/game_manager.h"
#include "game/player/player_controller.h"

namespace {

class CharacterTrace : public engine::Component {
public:
    CharacterTraceOptions options;

    void Update() override {
        PlayerController* me = PlayerController::manager();
        // The stroll test below relies on this: CanInput() is reached only when me is not null.
        const bool playing = me && me->MainBody && GameManager::GameStart();
        // Unscaled: a meeting's slowed or paused time must not stop the trace.
        const float dt = app().time().unscaledDeltaTime();
        if (options.every > 0 && playing) {
            m_sinceTrace += dt;
            if (m_sinceTrace >= options.every) {
                // The overshoot is dropped, so rounds are at least the interval apart: with 2 s
                // and a frame ending at 2.01 s, the next round counts from 0 again.
                m_sinceTrace = 0;
                Trace(*me);
            }
        }
        // Called outside play as well, because that call is what releases a key still held when
        // input is taken away.
        if (options.stroll) Stroll(playing && me->CanInput(), dt);
    }

private:
    void Trace(const PlayerController& me) {
        for (PlayerController* pc : app().FindObjectsOfType<PlayerController>()) {
            if (!pc->MainBody) continue;
            const glm::vec3 p = pc->MainBody->transform().position();
            // The local character is told apart by pointer first, so it reads "local" even if its
            // AI flag is set.
            engine::log::Info("trace: character '{}' {} at ({:.2f}, {:.2f})", pc->_name,
                              pc == &me ? "local" : pc->AI ? "bot" : "remote", p.x, p.z);
        }
    }

    // Round a square: forward, right, back, left, a little over a second each.
    void Stroll(bool canWalk, float dt) {
        static constexpr std::array<engine::Key, 4> kLegs = {engine::Key::W, engine::Key::D,
                                                             engine::Key::S, engine::Key::A};
        constexpr float kLeg = 1.2f;
        engine::Input& in = engine::Input::Of(app());
        if (!canWalk) {
            // Without this release the character would go on walking once input returns. The leg
            // index is kept, so the stroll resumes with the same direction.
            if (m_held) in.InjectKey(kLegs[m_leg], false);
            m_held = false;
            return;
        }
        m_onLeg += dt;
        if (m_held && m_onLeg < kLeg) return;
        if (m_held) {
            in.InjectKey(kLegs[m_leg], false);
            // Wraps from the fourth leg back to the first, 3 to 0, after the old key is up and
            // before the new one goes down.
            m_leg = (m_leg + 1) % kLegs.size();
        }
        m_onLeg = 0;
        m_held = true;
        in.InjectKey(kLegs[m_leg], true);
    }

    float m_sinceTrace = 0;
    float m_onLeg = 0;
    size_t m_leg = 0;
    bool m_held = false;
};

}  // namespace

void InstallCharacterTrace(engine::App& app, const CharacterTraceOptions& options) {
    // With neither job requested no object is created, so the run carries no extra update.
    if (options.every <= 0 && !options.stroll) return;
    engine::GameObject& o = app.CreateObject("Character Trace");
    o.AddComponent<CharacterTrace>().options = options;
    app.DontDestroyOnLoad(o);
}
