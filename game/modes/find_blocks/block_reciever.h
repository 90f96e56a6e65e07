#pragma once
// The drop-off point: a runner carrying blocks hands them all in on contact,
// and each takes the next free place of the bay.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class FindBlocksCharacter;

class BlockReciever : public engine::Component {
public:
    engine::Event<> OnBlockCountChanged;
    engine::Transform* m_BlockContainer = nullptr;
    std::vector<engine::Transform*> m_BlockPlaces;
    int m_BlockIndex = 0;

    int BlockCount() const { return m_BlockIndex; }
    /// Places every block `carrier` holds, in pick-up order, then raises the event once.
    void Receive(FindBlocksCharacter& carrier);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
