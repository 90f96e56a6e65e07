#pragma once
// MyPV's online path over the object's networked view: sends messages as RPCs
// and hands arriving ones to the entries registered with ReceiveMessage.

#include "game/match/my_pv.h"
#include "net/view/network_view.h"

class ViewTransport : public MessageTransport {
public:
    /// Binds `view`'s RPC delivery to the message entries of its object.
    explicit ViewTransport(net::NetworkView& view);
    void SendRpc(std::string_view method, MessageTarget target, const MessageArgs& args) override;
    net::NetworkView& view() const { return m_view; }

private:
    net::NetworkView& m_view;
};
