/*
 * Converts match message arguments to the room service's wire values and back. ToWire runs on
 * sending and accepts whatever a MessageValue can hold; FromWire runs on receipt and has to test
 * each value's type, because the wire form may carry types that no message takes.
 */
#include "game/match/message_codec.h"

#include "net/protocol/custom_types.h"

namespace MessageCodec {

std::vector<net::Value> ToWire(const MessageArgs& args) {
    std::vector<net::Value> out;
    out.reserve(args.size());
    for (const MessageValue& a : args) {
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The bot record is wrapped as a custom type; the other kinds build a net::Value
                // directly. A new kind of argument also needs its own branch in FromWire.
                if constexpr (std::is_same_v<T, BotNetworkData>)
                    out.push_back(net::CustomTypes::Make(v));
                else
                    out.emplace_back(v);
            },
            a);
    }
    return out;
}

std::optional<MessageArgs> FromWire(const std::vector<net::Value>& args, std::string* why) {
    MessageArgs out;
    out.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        const net::Value& v = args[i];
        if (const auto* b = v.Get<bool>()) {
            out.emplace_back(*b);
        } else if (const auto* n = v.Get<std::int32_t>()) {
            out.emplace_back(*n);
        } else if (const auto* s = v.Get<std::string>()) {
            out.emplace_back(*s);
        } else if (auto bot = net::CustomTypes::Read<BotNetworkData>(v)) {
            out.emplace_back(*bot);
        } else {
            // One unknown type rejects the whole list, so a caller never gets a partial set of
            // arguments. The index counts from 0.
            if (why) *why = "argument " + std::to_string(i) + " is " + std::string(net::TypeName(v.Type()));
            return std::nullopt;
        }
    }
    return out;
}

net::RpcTarget ToWire(MessageTarget target) {
    return target == MessageTarget::AllBuffered ? net::RpcTarget::AllBuffered : net::RpcTarget::All;
}

}  // namespace MessageCodec
