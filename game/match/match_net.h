#pragma once
// What the online match start needs of the networked views: creating a
// template on every member (owned by this client or by the room), an object's
// view id and whether this client owns it. InstallViews puts the App's view
// system behind them; without them online creation is logged and skipped.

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
    /// Installs the hooks onto the App's view system, and the removal of networked objects
    /// when a finished online match is left.
    static void InstallViews(engine::App& app);
};
