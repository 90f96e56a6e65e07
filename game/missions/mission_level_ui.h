#pragma once
// The level banner of a Missions match: "LEVEL n" and the level's role.

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class MissionLevelUI : public engine::Component {
public:
    engine::ui::Text* levelText = nullptr;
    engine::GameObject* imposterUI = nullptr;
    engine::GameObject* crewUI = nullptr;

    void Awake() override;
    void Start() override;
};

/// Marker of the match scene: logs the level's bot count in Missions mode, off otherwise.
class PlayerManagerMissions : public engine::Component {
public:
    void Awake() override;
};
