/*
 * Turns the load options into a built scene: the map is loaded or replaced by the fallback, then
 * visuals and navigation are added as asked, both working on the scene already built.
 */
#include "game/map/match_map_loader.h"

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/map/map_visuals.h"
#include "game/map/match_map_nav.h"
#include "game/map/match_map_scene.h"

std::filesystem::path DefaultNavBakeFile(engine::App& app, const std::string& mapName) {
    const std::filesystem::path& prefs = app.prefs().file();
    if (prefs.empty()) return {};
    return prefs.parent_path() / ("navmesh-" + mapName + ".bin");
}

MatchMapScene& LoadMatchMapScene(engine::App& app, const MatchMapLoadOptions& options) {
    MatchMapScene& scene =
        MatchMapScene::Build(app, MatchMap::LoadOrFallback(app.resources(), options.path));
    if (options.visuals) AddMapVisuals(app, scene);
    if (options.navigation) {
        // The name comes from the map actually built, not from the requested path.
        const auto bake = options.navBake.empty() ? DefaultNavBakeFile(app, scene.map().file.name)
                                                  : options.navBake;
        auto nav = BuildMatchMapNav(app, scene, bake);
        // On failure BuildMatchMapNav has installed nothing, and the scene is returned all the
        // same.
        if (!nav.ok())
            engine::log::Error("map {}: no navigation mesh: {}", scene.map().file.name,
                               nav.error());
    }
    return scene;
}
