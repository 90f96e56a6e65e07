/*
 * Removes a transform's children through the App, deferred or at once.
 */
#include "game/modes/find_blocks/transform_extensions.h"

#include <vector>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace TransformExtensions {

void DestroyChildren(engine::Transform& transform) {
    engine::GameObject& o = transform.gameObject();
    // The loop walks a copy, so changes to the child list during Destroy can't invalidate it.
    const std::vector<engine::GameObject*> children(o.children().begin(), o.children().end());
    for (engine::GameObject* c : children) o.app().Destroy(*c);
}

// Rereads the list on each pass, because every removal changes it.
void DestroyChildrenImmediate(engine::Transform& transform) {
    engine::GameObject& o = transform.gameObject();
    while (!o.children().empty()) o.app().DestroyImmediate(*o.children().front());
}

}  // namespace TransformExtensions
