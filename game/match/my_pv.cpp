/*
 * Routes an object's messages by match mode: the RPC overloads package their arguments twice, as a
 * typed list for the network and as one value for a local call, and Send uses the form that fits.
 * Awake settles mode, name and ownership beforehand, and BindOnline attaches the view that online
 * sends depend on.
 */
#include "game/match/my_pv.h"

#include "engine/core/log.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/view_transport.h"

void MyPV::Awake() {
    mode = GameData::mode();
    if (mode != NetworkMode::Online) {
        NickName = GameData::NickName();
        IsMine = true;
        return;
    }
    BindOnline();
}

void MyPV::BindOnline() {
    // The template adds its view before this component, so the view knows its id and owner here.
    net::NetworkView* view = gameObject().GetComponent<net::NetworkView>();
    if (view) {
        m_viewTransport = std::make_unique<ViewTransport>(*view);
        pv = m_viewTransport.get();
    }
    net::Client* client = GameNetwork::Client();
    if (!client || !client->IsConnectedAndReady() || !view) return;
    const int owner = view->OwnerActor();
    // Owner 0 is treated as no player: NickName is left alone, and IsMine becomes false even if
    // LocalActor() is 0 as well.
    if (!AI && owner != 0)
        if (const net::Room* room = client->CurrentRoom())
            if (const net::Player* p = room->GetPlayer(owner); p && !p->isInactive) NickName = p->nickName;
    IsMine = owner != 0 && owner == client->LocalActor();
}

void MyPV::Send(std::string_view function, MessageTarget target, MessageArgs online, const std::any& local) {
    if (mode == NetworkMode::Online) {
        if (!pv) {
            engine::log::Error("'{}' on '{}' not sent: the object has no networked view", function,
                               gameObject().name());
            return;
        }
        pv->SendRpc(function, target, online);
        return;
    }
    // A message named Vote calls VoteLocal here; target plays no part, since only this object is
    // reached.
    gameObject().SendMessage(std::string(function) + _local, local);
}

void MyPV::RPC(std::string_view function, MessageTarget target) { Send(function, target, {}, {}); }

void MyPV::RPC(std::string_view function, MessageTarget target, std::int32_t v) {
    Send(function, target, {v}, v);
}

void MyPV::RPC(std::string_view function, MessageTarget target, bool v) { Send(function, target, {v}, v); }

void MyPV::RPC(std::string_view function, MessageTarget target, const std::string& v) {
    Send(function, target, {v}, v);
}

void MyPV::RPC(std::string_view function, MessageTarget target, const std::string& v1, bool v2, std::int32_t v3) {
    // Online the three values stay separate, and FromArgs checks their count, order and types; the
    // local call carries a single value, hence the TransferMsg.
    Send(function, target, {v1, v2, v3}, TransferMsg(v1, v2, v3));
}

void MyPV::RPC(std::string_view function, MessageTarget target, const std::string& v1, const std::string& v2) {
    Send(function, target, {v1, v2}, TransferMsg2(v1, v2));
}

void MyPV::RPC(std::string_view function, MessageTarget target, const BotNetworkData& v) {
    Send(function, target, {v}, v);
}
