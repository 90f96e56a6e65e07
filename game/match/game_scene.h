#pragma once
// Scene-wide references that the camera, the joystick input and the
// find-blocks mode reach through one place.

#include <string_view>

#include "game/match/singleton.h"

class CameraControl;
class GameData;
namespace engine::ui {
class Joystick;
}

class GameScene : public Singleton<GameScene> {
public:
    static constexpr std::string_view kTypeName = "GameScene";

    CameraControl* CameraController() const { return m_CameraController; }
    engine::ui::Joystick* Joystick() const { return m_Joystick; }
    ::GameData* GameData() const { return m_GameData; }

    // Designer references, set by the scene builder.
    CameraControl* m_CameraController = nullptr;
    engine::ui::Joystick* m_Joystick = nullptr;
    ::GameData* m_GameData = nullptr;
};
