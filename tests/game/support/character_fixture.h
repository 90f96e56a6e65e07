#pragma once
// A headless App with the game's process-wide values for one mode, a few
// wall boxes on the sight layer and characters built from the template.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/map/layers.h"
#include "game/match/game_data.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"

struct CharacterFixture : ::testing::Test {
    static constexpr int kWallLayer = Layers::Wall;
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::App app{engine::AppConfig{.name = "characters", .fixedDeltaTime = 0.02f}};
    engine::App::Scope scope{app};
    GameSetting setting;

    CharacterFixture() {
        GameData::mode() = NetworkMode::Offline;
        GameData::data() = &GameData::Asset(app);
        GameData::setting() = &setting;
        MyNetwork::IsMasterClient() = true;
        engine::PhysicsWorld::Of(app).SetGravity({0, 0, 0});
    }

    engine::GameObject& Wall(glm::vec3 centre, glm::vec3 size, int layer = kWallLayer) {
        engine::GameObject& o = app.CreateObject("Wall");
        o.SetLayer(layer);
        o.transform().SetPosition(centre);
        o.AddComponent<engine::BoxCollider>(size);
        return o;
    }

    /// A character as the spawner makes it: `mine` for the local human, `bot` for a bot.
    PlayerController& Character(glm::vec3 at = {0, 0, 0}, bool mine = true, bool bot = false,
                                const std::string& name = "Ann") {
        engine::GameObject& o = PlayerTemplate::Build(app);
        auto* pc = o.GetComponent<PlayerController>();
        pc->MainBody->transform().SetPosition(at);
        pc->pv->IsMine = mine;
        pc->pv->AI = bot;
        pc->pv->NickName = name;
        pc->AI = bot;
        return *pc;
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) app.Step(dt);
    }
};
