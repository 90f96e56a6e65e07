// The room server's HTTP layer and its remote-configuration endpoint, on 127.0.0.1.

#include "net/server/http_service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "net/server/remote_config_endpoint.h"

namespace {

TEST(HttpService, ServesTheConfigDocumentAndRefusesOtherPaths) {
    net::HttpService http;
    // The document is parsed and written out again: the spaces after the colons and the comma are
    // gone from the body expected below.
    auto doc = net::ParseRemoteConfig(R"({"max_ccu_eu": 12, "note": "x"})");
    ASSERT_TRUE(doc) << doc.error();
    net::AddRemoteConfigEndpoint(http, doc.value());
    http.Get("/boom",
             [](const net::HttpRequest&) -> net::HttpReply { throw std::runtime_error("x"); });
    // Port 0 lets the system pick a free port, which Port() then reports.
    ASSERT_TRUE(http.Start("127.0.0.1", 0));
    httplib::Client c("127.0.0.1", http.Port());
    c.set_connection_timeout(std::chrono::seconds(2));
    // The query string plays no part in choosing the handler, and the document comes back
    // unchanged.
    auto r = c.Get("/config?env=an-env-id&user=u");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(r->body, R"({"max_ccu_eu":12,"note":"x"})");
    auto missing = c.Get("/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    auto boom = c.Get("/boom");  // a failing handler answers 500; the service keeps serving
    ASSERT_TRUE(boom);
    EXPECT_EQ(boom->status, 500);
    EXPECT_EQ(c.Get("/config")->status, 200);
    http.Stop();
    EXPECT_FALSE(http.Running());
}

TEST(HttpService, ABadDocumentIsRefusedWithItsReason) {
    // "[1]" and "42" are valid JSON but not objects, so being parseable is not enough; the other
    // two are empty and cut off.
    for (const char* text : {"", "[1]", "{\"a\":", "42"})
        EXPECT_FALSE(net::ParseRemoteConfig(text)) << text;
    const auto file = std::filesystem::path(::testing::TempDir()) / "bad-config.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(file) << "{nope";
    auto r = net::LoadRemoteConfig(file);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("bad-config.json"), std::string::npos) << r.error();
    EXPECT_FALSE(net::LoadRemoteConfig(file.string() + ".missing"));
    std::filesystem::remove(file);
}

// No request comes between start and stop, so Stop must cope with a service that has only just
// begun listening.
TEST(HttpService, StopsRightAfterStarting) {
    for (int i = 0; i < 5; ++i) {
        net::HttpService http;
        ASSERT_TRUE(http.Start("127.0.0.1", 0));
        http.Stop();
        EXPECT_FALSE(http.Running());
    }
}

}  // namespace
