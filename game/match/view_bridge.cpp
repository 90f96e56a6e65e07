/*
 * Connects match code to networked views in both directions. For one object, Bind gives MyPV a
 * transport that encodes outgoing messages as view RPCs, and hooks the view so that arriving calls
 * are decoded and delivered with SendMessage. For the App, Install fills hooks of MatchNet,
 * GameManager and CharacterHooks that create, identify and destroy networked objects and read an
 * owner's appearance.
 */
#include "game/match/view_bridge.h"

#include <memory>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/match/game_manager.h"
#include "game/match/match_net.h"
#include "game/match/message_codec.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

namespace {

class ViewTransport final : public MessageTransport, public engine::Component {
public:
    net::NetworkView* view = nullptr;
    void SendRpc(std::string_view method, MessageTarget target, const MessageArgs& args) override {
        // Until Bind has set the view, a send is dropped without a log entry.
        if (!view) return;
        view->Rpc(std::string(method), MessageCodec::ToWire(target), MessageCodec::ToWire(args));
    }
};

// Null when there is no view system or no current room, or when the owner actor is 0, which marks
// a room object.
const net::Player* Owner(net::NetworkView& view) {
    net::ViewSystem* vs = net::ViewSystem::Of(view.gameObject().app());
    const net::Room* room = vs ? vs->client().CurrentRoom() : nullptr;
    return room && view.OwnerActor() != 0 ? room->GetPlayer(view.OwnerActor()) : nullptr;
}

}  // namespace

namespace ViewBridge {

void Bind(MyPV& pv, net::NetworkView& view) {
    if (view.ViewId() == 0) return;
    engine::GameObject& o = pv.gameObject();
    auto* transport = o.GetComponent<ViewTransport>();
    // Binding again reuses the component and only points it at the new view, so repeated calls do
    // not pile up transports.
    if (!transport) transport = &o.AddComponent<ViewTransport>();
    transport->view = &view;
    pv.pv = transport;
    net::ViewSystem* vs = net::ViewSystem::Of(o.app());
    // A human's object is "mine" on its owner's client; room objects (bots, scene objects) on none.
    pv.IsMine = vs && view.OwnerActor() != 0 && view.OwnerActor() == vs->LocalActor();
    if (const net::Player* owner = Owner(view)) pv.NickName = owner->nickName;
    engine::GameObject* target = &o;
    view.SetRpcHook(
        [target](const std::string& method, const net::RpcArgs& args, const net::RpcInfo& info) {
            std::string why;
            std::optional<MessageArgs> m = MessageCodec::FromWire(args, &why);
            if (!m) {
                engine::log::Error("'{}' from actor {} dropped: {}", method, info.sender, why);
                // True reports the call as handled, because the failure is already logged here.
                return true;
            }
            return target->SendMessage(method, std::any(*m));
        });
}

void Install(engine::App& app) {
    MatchNet& m = MatchNet::Of(app);
    // The hooks hold `app` by reference, so it must outlive them. They look the view system up
    // when called rather than keeping a pointer to it.
    m.instantiate = [&app](const std::string& name, const glm::vec3& pos, const glm::quat& rot,
                           bool roomObject) -> engine::GameObject* {
        net::ViewSystem* vs = net::ViewSystem::Of(app);
        if (!vs) {
            engine::log::Error("no view system; '{}' not created over the network", name);
            return nullptr;
        }
        return vs->Instantiate(name, pos, rot, {}, roomObject);
    };
    m.viewIdOf = [](engine::GameObject& o) {
        auto* v = o.GetComponent<net::NetworkView>();
        // 0 is also the id of an unconfigured view, so callers cannot tell that case from an
        // object without a view.
        return v ? v->ViewId() : 0;
    };
    m.isOwn = [&app](engine::GameObject& o) {
        auto* v = o.GetComponent<net::NetworkView>();
        net::ViewSystem* vs = net::ViewSystem::Of(app);
        return v && vs && v->OwnerActor() != 0 && v->OwnerActor() == vs->LocalActor();
    };
    GameManager::hooks().destroyNetworkObjects = [&app](bool everything) {
        net::ViewSystem* vs = net::ViewSystem::Of(app);
        if (!vs) return;
        vs->DestroyPlayerObjects(vs->LocalActor());
        if (everything) vs->DestroyAll();
    };
    CharacterHooks::Of(app).ownerAppearance = [](PlayerController& pc, int& skin, int& avatar) {
        auto* v = pc.gameObject().GetComponent<net::NetworkView>();
        const net::Player* owner = v ? Owner(*v) : nullptr;
        if (!owner) return false;
        // Both reads run before the results are combined, so avatar is filled even when the colour
        // is missing. A failed read leaves 0 in its output, whereas the early return above leaves
        // both outputs untouched.
        const bool s =
            PropertyUtils::TryGetProperty(owner->customProperties, PropertyKeys::color, skin);
        const bool a =
            PropertyUtils::TryGetProperty(owner->customProperties, PropertyKeys::avatar, avatar);
        return s && a;
    };
}

}  // namespace ViewBridge
