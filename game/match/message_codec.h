#pragma once
// Message arguments between the match's own form and the room service's wire
// values. Integers travel as 32-bit ints, the bot record as custom type 10.

#include <optional>
#include <string>
#include <vector>

#include "game/match/my_pv.h"
#include "net/protocol/codes.h"
#include "net/protocol/value.h"

namespace MessageCodec {

std::vector<net::Value> ToWire(const MessageArgs& args);
/// Nullopt (with the reason in `why`) when an argument has a type no message takes.
std::optional<MessageArgs> FromWire(const std::vector<net::Value>& args, std::string* why = nullptr);
net::RpcTarget ToWire(MessageTarget target);

}  // namespace MessageCodec
