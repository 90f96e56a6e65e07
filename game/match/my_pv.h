#pragma once
// The one component through which match code sends messages that every
// participant must see. Online a message becomes an RPC on the object's
// networked view; in every other mode it becomes a local call of the method
// named like the message plus "Local", at once, on this object.
//
// Receivers declare each message once with ReceiveMessage(), which registers
// the "Local" method and the online entry that builds the record and calls it.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/match/bot_network_data.h"
#include "game/match/network_mode.h"
#include "game/match/transfer_msg.h"

/// One argument of a message as it travels online.
using MessageValue = std::variant<std::int32_t, bool, std::string, BotNetworkData>;
using MessageArgs = std::vector<MessageValue>;

/// Sends a message online. The networked view implements it; MyPV stays free of transport details.
class MessageTransport {
public:
    virtual ~MessageTransport() = default;
    virtual void SendRpc(std::string_view method, MessageTarget target, const MessageArgs& args) = 0;
};

class MyPV : public engine::Component {
public:
    NetworkMode mode = NetworkMode::Online;
    bool IsMine = false;
    bool AI = false;
    /// The networked view online (null offline or before the view exists).
    MessageTransport* pv = nullptr;
    std::string NickName;
    std::string _local = "Local";

    void Awake() override;

    void RPC(std::string_view function, MessageTarget target);
    void RPC(std::string_view function, MessageTarget target, std::int32_t v);
    void RPC(std::string_view function, MessageTarget target, bool v);
    void RPC(std::string_view function, MessageTarget target, const std::string& v);
    // A string literal would otherwise pick the bool overload.
    void RPC(std::string_view function, MessageTarget target, const char* v) { RPC(function, target, std::string(v)); }
    void RPC(std::string_view function, MessageTarget target, const std::string& v1, bool v2, std::int32_t v3);
    void RPC(std::string_view function, MessageTarget target, const std::string& v1, const std::string& v2);
    void RPC(std::string_view function, MessageTarget target, const BotNetworkData& v);

private:
    void Send(std::string_view function, MessageTarget target, MessageArgs online, const std::any& local);
    void BindOnline();
    std::unique_ptr<MessageTransport> m_viewTransport;
};

namespace detail {
template <class A>
bool FromArgs(const MessageArgs& args, A& out);
}

/// Declares the receiver of message `name` on component `c`: `local` is the
/// method that does the work ("<name>Local"); the online entry ("<name>")
/// converts the online argument list into `local`'s argument and calls it.
template <class C>
void ReceiveMessage(C& c, std::string_view name, void (C::*local)()) {
    c.RegisterMessage(std::string(name) + "Local", [&c, local](const std::any&) { (c.*local)(); });
    c.RegisterMessage(std::string(name), [&c, local](const std::any&) { (c.*local)(); });
}

template <class C, class A>
void ReceiveMessage(C& c, std::string_view name, void (C::*local)(A)) {
    using Arg = std::decay_t<A>;
    const std::string label(name);
    c.template RegisterMessageOf<Arg>(label + "Local", [&c, local](const Arg& a) { (c.*local)(a); });
    c.RegisterMessage(label, [&c, local, label](const std::any& any) {
        const MessageArgs* args = std::any_cast<MessageArgs>(&any);
        Arg a{};
        if (!args || !detail::FromArgs(*args, a)) {
            engine::log::Error("message '{}' arrived with arguments it does not take; dropped", label);
            return;
        }
        (c.*local)(a);
    });
}

namespace detail {
template <class A>
bool FromArgs(const MessageArgs& args, A& out) {
    if constexpr (std::is_same_v<A, TransferMsg>) {
        if (args.size() != 3) return false;
        auto* a = std::get_if<std::string>(&args[0]);
        auto* b = std::get_if<bool>(&args[1]);
        auto* n = std::get_if<std::int32_t>(&args[2]);
        if (!a || !b || !n) return false;
        out = TransferMsg(*a, *b, *n);
        return true;
    } else if constexpr (std::is_same_v<A, TransferMsg2>) {
        if (args.size() != 2) return false;
        auto* a = std::get_if<std::string>(&args[0]);
        auto* b = std::get_if<std::string>(&args[1]);
        if (!a || !b) return false;
        out = TransferMsg2(*a, *b);
        return true;
    } else {
        if (args.size() != 1) return false;
        auto* v = std::get_if<A>(&args[0]);
        if (!v) return false;
        out = *v;
        return true;
    }
}
}  // namespace detail
