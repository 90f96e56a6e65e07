#pragma once
// One lockable room: its doors, its lock and what the sabotage map shows of it.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class Transform;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

class Door;

struct RoomDoors {
    std::string name;
    bool IsLocked = false;
    std::vector<Door*> doors;
    /// Remaining lock time, seconds.
    float timer = 0;
    engine::ui::Button* lockbutton = nullptr;
    /// Radial fill of the remaining lock time.
    engine::ui::Image* remainingtime = nullptr;
    engine::Transform* Room = nullptr;
    glm::vec4 RoomColor{1};
};
