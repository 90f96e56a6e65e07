#pragma once
// The find-blocks scene as the game builds it, alone on one App (an offline
// room), stepped in 20 ms frames; plus lookups of its pieces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/match/network_mode.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/block_reciever.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/find_blocks_scene.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "game/modes/find_blocks/ui_finish_window.h"
#include "game/ui/ui_timer.h"

namespace fbtest {

using GameState = FindBlocksGameManager::GameState;
using GameFinish = FindBlocksGameManager::GameFinish;

class FindBlocksSceneTest : public ::testing::Test {
protected:
    engine::App app{engine::AppConfig{.name = "fb", .seed = 7}};

    void SetUp() override {
        engine::App::Scope s(app);
        app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
        FindBlocksScene::Register(app);
    }

    /// Loads the scene and steps until the characters exist.
    void Load(int gameTime = 60) {
        engine::App::Scope s(app);
        // A match already running leaves the room as its restart does.
        if (auto* old = app.FindObjectOfType<FindBlocksGameManager>()) old->LeaveNetworkObjects();
        app.LoadSceneNow(SceneIndex::FindBlocks);
        gm().m_GameTime = gameTime;  // the designer's per-scene length
        ASSERT_TRUE(StepUntil([&] { return pm().Spawned(); }, 2));
    }
    /// Steps `seconds` and one frame more, so a wait of exactly that long has ended.
    void Step(float seconds) {
        engine::App::Scope s(app);
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f) + 1;
        for (int i = 0; i < frames; ++i) app.Step(0.02f);
    }
    template <class F>
    bool StepUntil(F done, float maxSeconds) {
        engine::App::Scope s(app);
        for (float t = 0; t < maxSeconds; t += 0.02f) {
            if (done()) return true;
            app.Step(0.02f);
        }
        return done();
    }
    /// Steps to the first frame of the chase.
    void StartGame() {
        ASSERT_TRUE(StepUntil([&] { return gm().State() == GameState::Game; }, 5));
    }

    FindBlocksGameManager& gm() {
        engine::App::Scope s(app);
        return *FindBlocksGameManager::Instance();
    }
    GameModePlayerManager& pm() {
        engine::App::Scope s(app);
        return *GameModePlayerManager::Instance();
    }
    BaseCharacter& local() { return *pm().LocalPlayer(); }
    static FindBlocksCharacter& Role(BaseCharacter& c) {
        return *c.gameObject().GetComponent<FindBlocksCharacter>();
    }
    std::vector<BaseCharacter*> RunnerBots() {
        std::vector<BaseCharacter*> out;
        for (BaseCharacter* c : pm().Players)
            if (c->IsBot && !Role(*c).IsEnemy) out.push_back(c);
        return out;
    }
    BaseCharacter* EnemyOf() {
        for (BaseCharacter* c : pm().Players)
            if (Role(*c).IsEnemy) return c;
        return nullptr;
    }
    UIFinishWindow& finish() {
        engine::App::Scope s(app);
        return *app.FindObjectOfType<UIFinishWindow>();
    }
    std::string Shown() {
        engine::GameObject* p = finish().Shown();
        return p ? p->name() : "";
    }
    std::string TimerText() { return gm().m_Timer->FormattedValue(); }
    /// Stops every bot where it stands (their brains stay, their legs do not).
    void FreezeBots() {
        for (BaseCharacter* c : pm().Players)
            if (c->IsBot)
                if (auto* a = c->gameObject().GetComponent<Agent>()) a->SetEnabled(false);
    }
};

}  // namespace fbtest
