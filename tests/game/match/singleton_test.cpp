/*
 * Checks the life of the one GameScene across scene loads and shutdown, and the range of
 * MinMaxFloat. Instance returns the component placed in the scene if there is one and otherwise
 * creates one that outlives scene changes. It answers null while the scene after a placed instance
 * is being built, and again after shutdown.
 */
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "game/match/game_scene.h"
#include "game/match/min_max.h"

TEST(Singleton, CreatesPersistentNamedObjectWhenNoneExists) {
    engine::App app;
    engine::App::Scope scope(app);
    app.RegisterScene(0, "a", [](engine::App&) {});
    app.RegisterScene(1, "b", [](engine::App&) {});
    app.LoadSceneNow(0);
    GameScene* gs = GameScene::Instance();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->gameObject().name(), "[S] GameScene");
    // An instance made on demand has no scene references, so callers must be ready for null.
    EXPECT_EQ(gs->CameraController(), nullptr);
    EXPECT_EQ(gs->GameData(), nullptr);
    EXPECT_EQ(GameScene::Instance(), gs);
    app.LoadSceneNow(1);
    EXPECT_EQ(GameScene::Instance(), gs);  // survives scene loads
}

TEST(Singleton, FindsTheScenesOwnAndAnswersNullAfterItsSceneUnloads) {
    engine::App app;
    engine::App::Scope scope(app);
    GameScene* placed = nullptr;
    bool nullDuringBuild = false;
    app.RegisterScene(0, "with", [&](engine::App& a) { placed = &a.CreateObject("scene").AddComponent<GameScene>(); });
    // Runs in the middle of the load, when the placed instance has gone with scene 0; no
    // replacement may be created yet.
    app.RegisterScene(1, "without", [&](engine::App&) { nullDuringBuild = GameScene::Instance() == nullptr; });
    app.LoadSceneNow(0);
    EXPECT_EQ(GameScene::Instance(), placed);
    app.LoadSceneNow(1);
    EXPECT_TRUE(nullDuringBuild);
    // The next load finished: a new one is created on demand.
    GameScene* fresh = GameScene::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject().name(), "[S] GameScene");
}

TEST(Singleton, QuitSetsTheFlag) {
    engine::App app;
    engine::App::Scope scope(app);
    ASSERT_NE(GameScene::Instance(), nullptr);
    app.Shutdown();
    // Instance must not create a new object in an app that has shut down.
    EXPECT_EQ(GameScene::Instance(), nullptr);
}

TEST(MinMaxFloatRange, EqualEndsAndInclusiveRange) {
    engine::App app;
    engine::App::Scope scope(app);
    EXPECT_EQ(MinMaxFloat(3.5f, 3.5f).GetRandom(), 3.5f);
    MinMaxFloat r(1, 2);
    for (int i = 0; i < 500; ++i) {
        const float v = r.GetRandom();
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f);
    }
}
