/*
 * Plays a lobby visitor: it moves the own avatar by injected keys and sends chat lines on a timer.
 * A system adds a walker whenever the menu scene loads and something was requested, and the walker
 * reads the shared options every frame. Its clock runs only while an own avatar exists, so the
 * delays count from entering a room rather than from the start of the menu.
 */
#include "lobby_shot.h"

#include "engine/core/app.h"
#include "engine/core/system.h"
#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "game/lobby/lobby_chat/in_lobby_chat.h"
#include "game/lobby/lobby_players/lobby_area.h"
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/network_mode.h"

namespace {

using engine::Key;

class LobbyShotWalker : public engine::Component {
public:
    void Update() override {
        LobbyPlayer* own = nullptr;
        for (LobbyPlayer* p : app().FindObjectsOfType<LobbyPlayer>())
            if (p->ismine) own = p;
        if (!own) return;
        m_t += app().time().deltaTime();
        const LobbyShotOptions& o = LobbyShot();
        // The corner takes precedence when both movements are requested, as the two would fight
        // over the same keys.
        if (o.corner)
            ToCorner(*own);
        else if (o.walk)
            Walk();
        if (o.sayEvery > 0 && m_said == o.say.size() && m_t >= m_round + o.sayEvery) {
            m_round = m_t - o.sayAfter;
            m_said = 0;
        }
        InLobbyChat* chat = InLobbyChat::main();
        // Lines fall due 0.8 s apart: with sayAfter at 3, the first round sends at 3.0, 3.8 and
        // 4.6 s. The loop catches up after a slow frame, and while the chat or its field is
        // missing the lines wait unsent.
        while (chat && chat->field2 && m_said < o.say.size() &&
               m_t >= m_round + o.sayAfter + 0.8f * static_cast<float>(m_said)) {
            chat->field2->SetText(o.say[m_said++]);
            chat->SendTxt2();
        }
    }

private:
    // A lap of the hall from wherever the avatar starts, a few steps each way, with a start
    // of its own on every run so the walkers spread out.
    void Walk() {
        static constexpr Key kLap[] = {Key::W, Key::D, Key::S, Key::A};
        // A negative phase means no start has been picked. The remainder below keeps the key index
        // within the table as the phase grows.
        if (m_phase < 0) m_phase = app().random().Range(0, 4);
        if (m_t < m_next) return;
        engine::Input& in = engine::Input::Of(app());
        // The old key goes up before the next goes down, so two directions are not held together.
        // A start of 2 releases S, which was not yet pressed, and walks A first.
        in.InjectKey(kLap[m_phase % 4], false);
        ++m_phase;
        in.InjectKey(kLap[m_phase % 4], true);
        m_next = m_t + app().random().Range(0.4f, 0.9f);
    }

    // The hall's camera looks along +z: W walks +z, D walks +x.
    void ToCorner(LobbyPlayer& own) {
        const LobbyArea* area = LobbyArea::Of(app());
        if (!area) return;
        const glm::vec3 d = area->layout.skinTrigger - own.transform().position();
        engine::Input& in = engine::Input::Of(app());
        // Injects only when the wanted state differs from the current one, so a held key is not
        // pressed again every frame.
        const auto hold = [&](Key k, bool on) {
            if (on != in.GetKey(k)) in.InjectKey(k, on);
        };
        // The 0.3 margin keeps the avatar from jittering around the target. An offset of 0.5 holds
        // W, -0.5 holds S, and 0.1 releases both; x works the same way with D and A.
        hold(Key::W, d.z > 0.3f);
        hold(Key::S, d.z < -0.3f);
        hold(Key::D, d.x > 0.3f);
        hold(Key::A, d.x < -0.3f);
    }

    float m_t = 0;
    float m_next = 0;
    int m_phase = -1;
    size_t m_said = 0;
    float m_round = 0;
};

class LobbyShotSystem : public engine::System {
public:
    explicit LobbyShotSystem(engine::App& app) : m_app(app) {}
    void OnSceneLoaded(int index) override {
        const LobbyShotOptions& o = LobbyShot();
        // Nothing is created for other scenes or without a request. A repeated menu load gets a
        // new walker with fresh timers.
        if ((!o.walk && !o.corner && o.say.empty()) || index != SceneIndex::Menu) return;
        engine::App::Scope s(m_app);
        m_app.CreateObject("Lobby Shot").AddComponent<LobbyShotWalker>();
    }

private:
    engine::App& m_app;
};

}  // namespace

// One instance for the whole process, created on first use and returned by reference, so changes
// made by the caller are what the walker sees.
LobbyShotOptions& LobbyShot() {
    static LobbyShotOptions o;
    return o;
}

void InstallLobbyShot(engine::App& app) { app.AddSystem<LobbyShotSystem>(app); }
