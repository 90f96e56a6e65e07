// game-sim: runs the game headless. For now the `demo` command: it loads the
// designer data, takes the quick offline entry into a match and steps a small
// scene of wandering characters, then prints what happened.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/engine.h"
#include "game/match/game_data.h"
#include "game/match/mode_selection.h"

namespace {

struct DemoStats {
    int arrivals = 0;
    int pauses = 0;
    double distance = 0;
};

// Walks to random points of a 60 x 40 floor, pausing a moment at each.
class Wanderer : public engine::Component {
public:
    explicit Wanderer(DemoStats& stats) : m_stats(stats) {}

    void Start() override { PickTarget(); }

    void FixedUpdate() override {
        if (m_resting) return;
        const float speed = 3.5f * GameData::setting()->speedmultiple;
        const glm::vec3 pos = transform().position();
        const glm::vec3 to = m_target - pos;
        const float dist = glm::length(to);
        const float step = speed * app().time().deltaTime();
        if (dist <= step) {
            transform().SetPosition(m_target);
            m_stats.distance += dist;
            ++m_stats.arrivals;
            StartRoutine(Rest());
            return;
        }
        transform().SetPosition(pos + to / dist * step);
        transform().SetRotation(engine::LookRotation(to));
        m_stats.distance += step;
    }

private:
    engine::Routine Rest() {
        m_resting = true;
        ++m_stats.pauses;
        co_await engine::WaitSeconds{app().random().Range(0.2f, 1.0f)};
        PickTarget();
        m_resting = false;
    }
    void PickTarget() {
        auto& r = app().random();
        m_target = {r.Range(-30.0f, 30.0f), 0, r.Range(-20.0f, 20.0f)};
    }

    DemoStats& m_stats;
    glm::vec3 m_target{0};
    bool m_resting = false;
};

int RunDemo(float seconds, std::uint64_t seed, int players) {
    DemoStats stats;
    engine::App app({.name = "demo", .seed = seed});
    engine::App::Scope scope(app);
    GameData& data = GameData::Asset(app);

    app.RegisterScene(SceneIndex::Menu, "Menu", [](engine::App&) {});
    app.RegisterScene(SceneIndex::Match, "Match", [&stats](engine::App& a) {
        const int count = GameData::data()->BotCountOffline + 1;
        for (int i = 0; i < count; ++i) {
            auto& go = a.CreateObject(i == 0 ? GameData::NickName() : GameData::data()->AiNames[size_t(i)]);
            go.transform().SetPosition({a.random().Range(-5.0f, 5.0f), 0, a.random().Range(-5.0f, 5.0f)});
            go.AddComponent<Wanderer>(stats);
        }
    });
    app.LoadSceneNow(SceneIndex::Menu);
    ModeSelection::MenuStart(data);
    if (GameData::NickName().empty()) GameData::NickName() = "Player";
    ModeSelection::MenuActivated();
    ModeSelection::QuickOffline(players);
    app.Step(1.0f / 60);  // the load happens at the end of this frame

    std::printf("seed %llu; game data: %zu colours, %d avatars, %zu bot names, %zu regions\n",
                static_cast<unsigned long long>(seed), data.skincolors.size(), data.AvatarCount(),
                data.AiNames.size(), data.RegionsList.size());
    std::printf("mode %s, scene %d '%s', %d characters (%d imposters asked)\n",
                std::string(ToString(GameData::mode())).c_str(), app.activeScene(),
                std::string(app.activeSceneName()).c_str(), data.BotCountOffline + 1, data.ImposterCountOffline);
    const GameSetting& s = *GameData::setting();
    std::printf("settings: speed %.2f, discussion %.0f s, voting %.0f s, kill cooldown %.0f s, bot kill ratio %d\n",
                s.speedmultiple, s.DisscussionTime, s.VotingTime, s.KillCoolDown, GameData::AiKillRatio());

    app.RunFor(seconds, 1.0f / 60);
    std::printf("ran %.1f s simulated in %llu frames: %d arrivals, %d pauses, %.0f m walked\n", seconds,
                static_cast<unsigned long long>(app.time().frameCount()), stats.arrivals, stats.pauses,
                stats.distance);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Deep Station headless simulator"};
    cli.require_subcommand(1);
    auto* demo = cli.add_subcommand("demo", "step a small offline scene headless and report");
    float seconds = 5;
    std::uint64_t seed = 1;
    int players = 10;
    demo->add_option("--seconds", seconds, "simulated seconds")->check(CLI::Range(0.1f, 3600.0f));
    demo->add_option("--seed", seed, "random seed (printed, so a run replays)");
    demo->add_option("--players", players, "10 or 30")->check(CLI::IsMember({10, 30}));
    CLI11_PARSE(cli, argc, argv);
    if (*demo) return RunDemo(seconds, seed, players);
    return 1;
}
