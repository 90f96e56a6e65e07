#pragma once
// Service-manager notifications: one datagram ("READY=1", "STOPPING=1",
// "STATUS=...") to the unix socket named by NOTIFY_SOCKET ('@' = abstract
// namespace). Without NOTIFY_SOCKET nothing is sent.

#include <string_view>

namespace net {

/// Sends `state`; answers false when NOTIFY_SOCKET is unset or the send failed.
bool NotifyServiceManager(std::string_view state);

}  // namespace net
