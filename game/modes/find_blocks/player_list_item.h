#pragma once
// One row of the in-match runner list: the runner's name and a mark when dead.

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine
class BaseCharacter;

class PlayerListItem : public engine::Component {
public:
    engine::ui::Text* m_Nickname = nullptr;
    engine::GameObject* m_Killed = nullptr;
    void Initialize(BaseCharacter& character);
};
