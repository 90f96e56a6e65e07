/*
 * Fills the App's MatchNet callbacks and the match manager's destroyNetworkObjects hook with
 * lambdas over the network view system. Those that need the view system look it up at each call,
 * so the install itself does not depend on one existing. The App is held by reference and must
 * outlive them.
 */
#include "game/match/match_net.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/match/game_manager.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

MatchNet& MatchNet::Of(engine::App& app) { return app.Statics<MatchNet>(); }

void MatchNet::InstallViews(engine::App& app) {
    MatchNet& m = Of(app);
    m.instantiate = [&app](const std::string& name, const glm::vec3& pos, const glm::quat& rot,
                           bool roomObject) -> engine::GameObject* {
        net::ViewSystem* vs = net::ViewSystem::Of(app);
        if (!vs) {
            engine::log::Error("no view system; '{}' not created over the network", name);
            return nullptr;
        }
        return vs->Instantiate(name, pos, rot, {}, roomObject);
    };
    // An object without a network view reports id 0.
    m.viewIdOf = [](engine::GameObject& o) {
        auto* v = o.GetComponent<net::NetworkView>();
        return v ? v->ViewId() : 0;
    };
    m.isOwn = [&app](engine::GameObject& o) {
        auto* v = o.GetComponent<net::NetworkView>();
        net::ViewSystem* vs = net::ViewSystem::Of(app);
        // Owner 0 is refused first; otherwise it would equal a local actor number of 0 and the
        // object would pass as this client's.
        return v && vs && v->OwnerActor() != 0 && v->OwnerActor() == vs->LocalActor();
    };
    GameManager::hooks().destroyNetworkObjects = [&app](bool everything) {
        net::ViewSystem* vs = net::ViewSystem::Of(app);
        if (!vs) return;
        vs->DestroyPlayerObjects(vs->LocalActor());
        if (everything) vs->DestroyAll();
    };
}
