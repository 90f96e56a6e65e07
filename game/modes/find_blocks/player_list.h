#pragma once
// The in-match list of runners, rebuilt when the chase starts, when anyone
// dies and after a revive.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class BaseCharacter;
class PlayerListItem;

class PlayerList : public engine::Component {
public:
    /// Makes one row under the given parent (the row template).
    std::function<PlayerListItem&(engine::GameObject& parent)> m_RowTemplate;
    engine::Transform* m_Content = nullptr;

    void Refresh();
    void Awake() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId m_StartedSub = 0, m_KilledSub = 0, m_ReviveSub = 0;
};
