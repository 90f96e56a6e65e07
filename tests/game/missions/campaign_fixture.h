#pragma once
// A Missions match as the menu starts one: the game data adopted, the saved
// level stored, ModeSelection::Missions (mode and settings written, match
// scene loaded), and a player that drives the local character by the on-screen
// stick along navigation paths and taps the HUD buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/ui/ui_system.h"
#include "game/match/game_data.h"
#include "game/match/match_scene.h"
#include "game/match/mode_selection.h"
#include "game/missions/level_manager.h"
#include "game/missions/mission_manager.h"

namespace engine::ui {
class Button;
}
class Mission;
class PlayerController;

namespace missionstest {

struct Campaign {
    engine::App app;
    engine::App::Scope scope{app};
    engine::ui::UiSystem& ui = engine::ui::AddInputAndUi(app);
    int menuLoads = 0;

    /// `prefs` empty: in memory. The scene is not loaded until Start.
    explicit Campaign(std::uint64_t seed = 7, std::filesystem::path prefs = {});
    /// Stores `level` as the saved level and enters Missions as the menu's entry does.
    void Start(int level);
    /// The same with these level files in place of the shipped ones.
    void StartWith(const std::vector<std::string>& levelFiles, int level = 1, int frames = 2);
    void Seconds(float s) { app.RunFor(s, kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Step(kDt);
    }
    MissionManager* driver() { return MissionManager::main(); }

    static constexpr float kDt = 1.0f / 60.0f;
};

/// Plays the current level as a player would, one decision per frame.
class Player {
public:
    explicit Player(Campaign& c) : m_c(c) {}
    /// One frame: steer and press for the current mission, then step.
    void Step();
    /// Plays until the driver reports the level passed or `seconds` of game time run out; the
    /// answer says why it stopped.
    std::string PlayLevel(float seconds);
    /// Taps the button's centre through hit testing (false when it is hidden or covered).
    bool Tap(engine::ui::Button* b);

private:
    void Walk(glm::vec3 target, float stopAt = 0.4f);
    void Stop();
    void Act(Mission& m, PlayerController& me);
    Campaign& m_c;
    bool m_touching = false;
    glm::vec2 m_stickCentre{0};
    float m_replan = 0;
    glm::vec3 m_pathTarget{1e9f};
    std::vector<glm::vec3> m_corners;
    float m_tapWait = 0;
};

}  // namespace missionstest
