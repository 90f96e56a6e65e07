#pragma once
// What the online match start needs of the networked views, installed by the
// bridge onto the room service's views: creating a template on every member
// (owned by this client or by the room), an object's view id and whether this
// client owns it. Without it online creation is logged and skipped.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {
class App;
class GameObject;
}  // namespace engine

struct MatchNet {
    std::function<engine::GameObject*(const std::string& templateName, const glm::vec3& position,
                                      const glm::quat& rotation, bool roomObject)>
        instantiate;
    std::function<int(engine::GameObject&)> viewIdOf;
    /// The object was created by this client (its own copy).
    std::function<bool(engine::GameObject&)> isOwn;

    static MatchNet& Of(engine::App& app);
};
