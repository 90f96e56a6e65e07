/*
 * Registers the admin page and its API on the HTTP service. Each API handler runs the same steps:
 * the shared token check, then validation of any body, then a task queued for the server thread
 * whose reply it waits for. The handlers keep a plain pointer to the server, so it must outlive
 * their use.
 */
#include "net/server/admin_endpoint.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "net/server/room_server.h"

namespace net {

bool SameSecret(std::string_view given, std::string_view expected) {
    // The length difference is recorded up front because the loop covers only `expected`; without
    // it "abcd" would match "abc".
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (size_t i = 0; i < expected.size(); ++i) {
        const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        // Differences are gathered with OR and there is no early exit, so the time does not show
        // where the first mismatch lies.
        diff |= g ^ static_cast<unsigned char>(expected[i]);
    }
    return diff == 0;
}

namespace {

HttpReply Json(int status, const nlohmann::json& j) {
    // The replace handler substitutes invalid UTF-8, where the default would throw.
    return {status, "application/json", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

/// Runs `work` on the server thread and waits (bounded) for its answer.
HttpReply OnServerThread(RoomServer& server, std::function<HttpReply()> work) {
    // Shared ownership lets the task set its answer even after this function has timed out and
    // returned. For the same reason `work` must capture its data by value, as the handlers below
    // do.
    auto done = std::make_shared<std::promise<HttpReply>>();
    auto answer = done->get_future();
    server.Enqueue([done, work = std::move(work)] { done->set_value(work()); });
    // Calling this from the server thread would block the very thread that runs the queue. A 503
    // does not cancel the task: a kick that timed out here may still happen later.
    if (answer.wait_for(std::chrono::seconds(2)) != std::future_status::ready)
        return {503, "application/json", R"({"error":"the server did not answer in time"})"};
    return answer.get();
}

}  // namespace

void AddAdminEndpoints(HttpService& http, RoomServer& server, std::string adminToken) {
    http.Get("/admin", [](const HttpRequest&) {
        return HttpReply{200, "text/html; charset=utf-8", AdminPageHtml()};
    });
    auto token = std::make_shared<const std::string>(std::move(adminToken));
    // Every API call passes here first; answers empty when it may go on.
    auto refuse = [token](const HttpRequest& r) -> std::optional<HttpReply> {
        // This has to come before the comparison, since SameSecret finds two empty strings equal
        // and a request without a token would pass.
        if (token->empty())
            return Json(403, {{"error", "the admin page is off: no admin token is set"}});
        auto h = r.headers.find("authorization");
        const std::string_view prefix = "Bearer ";
        std::string_view given;
        // Without the exact prefix `given` stays empty and is refused like a wrong token.
        if (h != r.headers.end() && h->second.compare(0, prefix.size(), prefix) == 0)
            given = std::string_view(h->second).substr(prefix.size());
        if (!SameSecret(given, *token)) {
            engine::log::Warn("admin: refused {} from {}: wrong or missing token", r.path, r.remoteAddress);
            return Json(401, {{"error", "wrong or missing admin token"}});
        }
        return std::nullopt;
    };
    RoomServer* s = &server;
    http.Get("/admin/api/state", [s, refuse](const HttpRequest& r) {
        if (auto no = refuse(r)) return *no;
        return OnServerThread(*s, [s] { return HttpReply{200, "application/json", s->AdminStateJson()}; });
    });
    http.Post("/admin/api/kick", [s, refuse](const HttpRequest& r) {
        if (auto no = refuse(r)) return *no;
        // With exceptions turned off, malformed JSON yields a discarded value, which fails the
        // is_object test and gets a 400.
        auto body = nlohmann::json::parse(r.body, nullptr, false);
        if (!body.is_object() || !body.contains("user") || !body["user"].is_string())
            return Json(400, {{"error", "expected {\"region\": ..., \"user\": ...}"}});
        // A missing region becomes an empty string, which Kick takes to mean all regions.
        std::string region = body.value("region", std::string());
        std::string user = body["user"].get<std::string>();
        engine::log::Info("admin: kick user '{}' in region '{}' (from {})", user, region, r.remoteAddress);
        return OnServerThread(*s, [s, region, user] {
            int n = s->Kick(region, user);
            return Json(n > 0 ? 200 : 404, {{"kicked", n}});
        });
    });
    http.Post("/admin/api/close", [s, refuse](const HttpRequest& r) {
        if (auto no = refuse(r)) return *no;
        auto body = nlohmann::json::parse(r.body, nullptr, false);
        // Treats a body that is not an object, a missing key and a value that is not a string
        // alike, as empty.
        auto str = [&](const char* k) {
            return body.is_object() && body.contains(k) && body[k].is_string() ? body[k].get<std::string>()
                                                                                : std::string();
        };
        std::string region = str("region"), version = str("version"), room = str("room");
        // An empty version is let through and looked up as it stands by CloseRoom.
        if (region.empty() || room.empty())
            return Json(400, {{"error", "expected {\"region\": ..., \"version\": ..., \"room\": ...}"}});
        engine::log::Info("admin: close room '{}' in region '{}' (from {})", room, region, r.remoteAddress);
        return OnServerThread(*s, [s, region, version, room] {
            bool closed = s->CloseRoom(region, version, room);
            return Json(closed ? 200 : 404, {{"closed", closed}});
        });
    });
}

}  // namespace net
