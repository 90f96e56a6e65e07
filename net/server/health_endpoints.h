#pragma once
// GET /metrics (Prometheus text), /healthz (the service loop is turning) and
// /readyz (taking players: started and not draining), answered on the HTTP
// thread from the server's published snapshot only.

#include "net/server/http_service.h"

namespace net {

class RoomServer;

/// A loop that has not published for this long is reported unhealthy.
inline constexpr int kHealthyWithinMs = 5000;

void AddHealthEndpoints(HttpService& http, const RoomServer& server);

}  // namespace net
