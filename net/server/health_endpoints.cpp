/*
 * Answers monitoring requests from the metrics snapshot the room server publishes. Each request
 * takes the snapshot afresh and turns it into a 200 or a 503 reply.
 */
#include "net/server/health_endpoints.h"

#include "net/server/room_server.h"

namespace net {

void AddHealthEndpoints(HttpService& http, const RoomServer& server) {
    // The handlers keep this pointer, so the server must outlive them.
    const RoomServer* s = &server;
    http.Get("/metrics", [s](const HttpRequest&) {
        auto m = s->Metrics();
        if (!m) return HttpReply{503, "text/plain", "not started\n"};
        return HttpReply{200, "text/plain; version=0.0.4; charset=utf-8", RenderPrometheus(*m)};
    });
    http.Get("/healthz", [s](const HttpRequest&) {
        auto m = s->Metrics();
        if (!m || !m->started) return HttpReply{503, "text/plain", "not running\n"};
        // Exactly 5000 ms since the last publication still passes; 5001 ms is reported as stalled.
        if (RoomServer::NowMs() - m->publishedMs > kHealthyWithinMs)
            return HttpReply{503, "text/plain", "service loop stalled\n"};
        return HttpReply{200, "text/plain", "ok\n"};
    });
    http.Get("/readyz", [s](const HttpRequest&) {
        auto m = s->Metrics();
        if (!m || !m->started) return HttpReply{503, "text/plain", "not running\n"};
        if (m->draining) return HttpReply{503, "text/plain", "draining\n"};
        return HttpReply{200, "text/plain", "ready\n"};
    });
}

}  // namespace net
