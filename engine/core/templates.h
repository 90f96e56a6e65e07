#pragma once
// Object templates: factory functions registered by name, used alike by local
// creation and by network instantiation. The registry is process-wide because
// factories are code; each call builds into the App it is given.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class App;
class GameObject;

using TemplateFactory = std::function<GameObject&(App&)>;

class Templates {
public:
    /// Registers (or replaces) the factory for `name`.
    static void Register(std::string name, TemplateFactory factory);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    /// Builds the template at a pose; null (and a logged error) for an unknown name.
    static GameObject* Instantiate(App& app, std::string_view name, const glm::vec3& position = {},
                                   const glm::quat& rotation = glm::quat(1, 0, 0, 0));
};

}  // namespace engine
