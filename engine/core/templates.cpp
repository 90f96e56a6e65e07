/*
 * Keeps a process-wide map of named factories behind one mutex and builds objects from it. Lookups
 * and registrations hold the lock, but a factory runs after its release. The new object is then
 * moved to the requested world pose.
 */
#include "engine/core/templates.h"

#include <map>
#include <mutex>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
// Built on the first call, so static initializers in other files can register in any order.
std::map<std::string, TemplateFactory, std::less<>>& Registry() {
    static std::map<std::string, TemplateFactory, std::less<>> r;
    return r;
}
}  // namespace

void Templates::Register(std::string name, TemplateFactory factory) {
    std::lock_guard lock(Mutex());
    Registry()[std::move(name)] = std::move(factory);
}

bool Templates::Has(std::string_view name) {
    std::lock_guard lock(Mutex());
    return Registry().find(name) != Registry().end();
}

std::vector<std::string> Templates::Names() {
    std::lock_guard lock(Mutex());
    std::vector<std::string> out;
    for (const auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

GameObject* Templates::Instantiate(App& app, std::string_view name, const glm::vec3& position,
                                   const glm::quat& rotation) {
    TemplateFactory factory;
    {
        std::lock_guard lock(Mutex());
        auto it = Registry().find(name);
        if (it == Registry().end()) {
            log::Error("no object template named '{}'", name);
            return nullptr;
        }
        // Copied so the factory runs unlocked: one that instantiates a nested template would
        // otherwise lock the same non-recursive mutex twice.
        factory = it->second;
    }
    GameObject& obj = factory(app);
    obj.transform().SetPosition(position);
    obj.transform().SetRotation(rotation);
    return &obj;
}

}  // namespace engine
