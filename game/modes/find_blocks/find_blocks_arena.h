#pragma once
// The find-blocks arena built into the scene: floors, walls and containers,
// the start barriers (one object, the lobby door), the blocks, the drop-off
// with its places, the kill areas, the start points, and the navigation mesh
// the bots plan on (water left out, the barriers switchable).

#include <vector>

#include "engine/core/component.h"
#include "game/modes/find_blocks/find_blocks_map.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class Block;
class BlockReciever;

class FindBlocksArena : public engine::Component {
public:
    /// Builds `map` into the App's current scene (the match driver must exist already, as the
    /// blocks register with it when they wake).
    static FindBlocksArena& Build(engine::App& app, FindBlocksMap map, bool navigation = true);

    const FindBlocksMap& map() const { return m_map; }
    engine::GameObject* root = nullptr;
    engine::GameObject* lobbyDoor = nullptr;        ///< parent of every barrier
    engine::GameObject* runnerSpawns = nullptr;     ///< children in start order
    engine::GameObject* enemySpawn = nullptr;
    BlockReciever* reciever = nullptr;
    std::vector<Block*> blocks;

private:
    FindBlocksMap m_map;
};
