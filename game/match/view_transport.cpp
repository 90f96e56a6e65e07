/*
 * Carries match messages over one networked view: SendRpc encodes outgoing calls, and the hook set
 * in the constructor decodes arriving ones and passes them to the view's object.
 */
#include "game/match/view_transport.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/match/message_codec.h"

ViewTransport::ViewTransport(net::NetworkView& view) : m_view(view) {
    // The hook captures the view and not the transport, so deliveries do not touch this object.
    net::NetworkView* v = &view;
    view.SetRpcHook([v](const std::string& method, const net::RpcArgs& args, const net::RpcInfo& info) {
        std::string why;
        auto converted = MessageCodec::FromWire(args, &why);
        if (!converted) {
            engine::log::Error("message '{}' from actor {} on view {} dropped: {}", method, info.sender,
                               v->ViewId(), why);
            return true;  // reported here; not an unknown method
        }
        return v->gameObject().SendMessage(method, std::any(*converted));
    });
}

void ViewTransport::SendRpc(std::string_view method, MessageTarget target, const MessageArgs& args) {
    m_view.Rpc(std::string(method), MessageCodec::ToWire(target), MessageCodec::ToWire(args));
}
