/*
 * Serves a folder of browser files from a background thread that runs an httplib server. Start
 * checks the page and certificate, sets up the routes and binds the port on the caller's thread,
 * so those failures come back as its result; only then does the thread begin to accept requests.
 * Stop ends the loop and joins the thread before the server is freed.
 */
#include "web_files.h"

#include <httplib.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"

namespace room_server {

namespace {
constexpr char kPage[] = "game.html";
}

struct WebFiles::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
};

WebFiles::WebFiles() = default;
WebFiles::~WebFiles() { Stop(); }

bool WebFiles::Start(const std::filesystem::path& root, const std::string& bind, uint16_t port,
                     const net::TlsFiles& tls, std::string* error) {
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    std::error_code ec;
    const std::filesystem::path page = root / kPage;
    if (!std::filesystem::is_regular_file(page, ec))
        return fail("no " + std::string(kPage) + " in " + root.string() +
                    " (scripts/build-web.sh)");
    m_impl = std::make_unique<Impl>();
    // Set before the log line below, which reads it through scheme().
    m_tls = tls.enabled();
    if (m_tls) {
        if (std::string bad = net::CheckTlsFiles(tls); !bad.empty()) return fail(bad);
        auto ssl = std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str());
        if (!ssl->is_valid()) return fail("cannot serve HTTPS with " + tls.certFile);
        m_impl->server = std::move(ssl);
    } else {
        m_impl->server = std::make_unique<httplib::Server>();
    }
    // SSLServer derives from Server, so the setup from here on is the same for both schemes.
    httplib::Server& s = *m_impl->server;
    // The mount refuses paths that climb out of the folder.
    if (!s.set_mount_point("/", root.string())) return fail("cannot serve " + root.string());
    // Browsers compile wasm while it streams in only when it arrives with this type.
    s.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    s.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    const std::string pagePath = page.string();
    // The mount looks for index.html in a folder, so "/" needs its own route to game.html. The
    // query is not part of the matched path, so "/?match=123456" lands here too. Reading the file
    // on each request picks up a rebuilt page without a restart.
    s.Get("/", [pagePath](const httplib::Request&, httplib::Response& res) {
        std::ifstream in(pagePath, std::ios::binary);
        if (!in) {
            res.status = 404;
            return;
        }
        std::ostringstream body;
        body << in.rdbuf();
        res.set_content(body.str(), "text/html; charset=utf-8");
    });
    // Browsers keep the page's files between visits only until they change.
    s.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-cache");
    });
    if (port == 0) {
        // The system picks the port, and m_port keeps the real number for port() and the log.
        const int bound = s.bind_to_any_port(bind);
        if (bound <= 0) return fail("cannot bind an HTTP port on " + bind);
        m_port = uint16_t(bound);
    } else {
        if (!s.bind_to_port(bind, port))
            return fail("cannot bind HTTP port " + std::to_string(port));
        m_port = port;
    }
    // listen_after_bind blocks until stop() is called, hence the separate thread.
    m_impl->thread = std::thread([this] { m_impl->server->listen_after_bind(); });
    engine::log::Info("web files from {} on {}://{}:{}/", root.string(), scheme(), bind, m_port);
    return true;
}

void WebFiles::Stop() {
    // Makes a call before Start, or a second call, do nothing.
    if (!m_impl) return;
    m_impl->server->stop();
    // The thread is still using the server until this returns, so the reset has to come after it.
    if (m_impl->thread.joinable()) m_impl->thread.join();
    m_impl.reset();
}

}  // namespace room_server
