// The cargo yard of find-blocks in its own looks, as the scene builds it: every room names a
// look of assets/data/looks.json, floors take those looks' patterns and sea light, the
// flooded berths carry water, the containers' blocks are dressed, the atmosphere is set.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/scene/material.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_registry.h"
#include "game/map/room_looks.h"
#include "game/modes/find_blocks/find_blocks_arena.h"
#include "tests/game/modes/find_blocks_fixture.h"

namespace {

using namespace fbtest;

class FindBlocksLook : public FindBlocksSceneTest {};

TEST_F(FindBlocksLook, TheYardIsDressedInItsOwnLooks) {
    Load();
    engine::App::Scope s(app);
    const FindBlocksArena* arena = app.FindObjectOfType<FindBlocksArena>();
    ASSERT_NE(arena, nullptr);
    const RoomLooks& looks = RoomLooks::Of(app);
    for (const engine::map::RoomDef& room : arena->map().file.rooms) {
        EXPECT_FALSE(room.look.empty()) << room.name << " names no look";
        EXPECT_NE(looks.Find(room.look), nullptr) << room.name << ": no look '" << room.look << "'";
    }
    std::set<const engine::Texture*> patterns;
    int causticFloors = 0, water = 0, dressing = 0;
    for (auto* r : app.FindObjectsOfType<engine::MeshRenderer>()) {
        const std::string& name = r->gameObject().name();
        if (name.rfind("Floor render", 0) == 0) {
            patterns.insert(r->sharedMaterial->texture.get());
            causticFloors += r->sharedMaterial->caustics > 0.3f ? 1 : 0;
        }
        if (name == "Water") water += static_cast<int>(r->mesh->vertices().size());
        if (name.rfind("Dressing", 0) == 0) ++dressing;
    }
    EXPECT_GE(patterns.size(), 4u) << "yard, pen, cage, drop-off and berths differ underfoot";
    EXPECT_EQ(patterns.count(nullptr), 0u) << "every floor is patterned";
    EXPECT_GT(causticFloors, 0) << "sea light moves on the yard";
    // Four flooded berths of 20, 16, 12 and 30 cells: a water box a cell.
    EXPECT_GE(water, 4 * 12 * 24) << "the flooded berths stand under water";
    EXPECT_GT(dressing, 0) << "trims and crates";
    const engine::RenderSettings& rs = engine::SceneRegistry::Of(app).settings;
    EXPECT_NEAR(rs.fogColor.r, looks.atmosphere.fog.r, 1e-4f);
    EXPECT_NEAR(rs.fogDensity, looks.atmosphere.fogDensity, 1e-4f);
}

}  // namespace
