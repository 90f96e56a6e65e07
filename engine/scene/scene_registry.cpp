/*
 * Fetches an App's registry through that App's own Statics store.
 */
#include "engine/scene/scene_registry.h"

#include "engine/core/app.h"

namespace engine {

SceneRegistry& SceneRegistry::Of(App& app) { return app.Statics<SceneRegistry>(); }

}  // namespace engine
