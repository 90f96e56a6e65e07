// room-server: the name server and the region master servers of the room
// service in one process. See docs/room-service.md.
#include <atomic>
#include <csignal>
#include <cstdio>

#include "engine/core/log.h"
#include "net/server/admin_endpoint.h"
#include "net/server/consent_endpoint.h"
#include "net/server/directory.h"
#include "net/server/health_endpoints.h"
#include "net/server/http_service.h"
#include "net/server/remote_config_endpoint.h"
#include "net/server/room_server.h"
#include "net/server/sd_notify.h"
#include "settings.h"
#include "web_files.h"

namespace {
// The first SIGTERM or SIGINT drains, a second one stops at once.
std::atomic<int> g_signals{0};
// Only counts, as a signal handler may do very little; the main loop reads the counter and does
// the actual work.
void OnSignal(int) { g_signals.fetch_add(1); }

// Splits at the first colon, so "eu:5056" gives code "eu" and port 5056. A missing code, a missing
// colon or a port outside 0 to 65535 gives false. The code may already be written by then, so the
// caller must drop the result on failure.
bool ParseRegion(const std::string& text, net::RegionConfig& out) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    out.code = text.substr(0, colon);
    try {
        int port = std::stoi(text.substr(colon + 1));
        if (port < 0 || port > 65535) return false;
        out.port = uint16_t(port);
    } catch (...) {
        // std::stoi throws both for text that is no number and for one too large for an int;
        // either counts as a bad region.
        return false;
    }
    return true;
}
}  // namespace

// Declares the settings, parses them, starts the services and then steps the room server until a
// signal ends the loop. Exit code 2 means a setting was rejected, 1 that a service could not
// start, and 0 a normal end or a help request.
int main(int argc, char** argv) {
    CLI::App app{"Room server: name server, region master servers and game rooms over ENet"};
    net::ServerConfig cfg;
    // Kept as text while the options are parsed and turned into region entries afterwards, where a
    // bad one can be reported by its original spelling.
    std::vector<std::string> regions{"eu:5056"};
    std::string logFormat = "text";
    // Starts from the configuration's own keys so that the help shows them as defaults; the parsed
    // list is written back further down.
    std::vector<std::string> sharedKeys = cfg.sharedCounterKeys;
    // A reference into the configuration, so the limit options below write straight into what the
    // server is given.
    auto& lim = cfg.limits;

    // Each option binds a variable by reference, with an environment variable as a second source.
    // The bound variables must outlive the parse, and defaults have to be set before
    // capture_default_str reads them for the help text.
    app.add_option("--bind", cfg.bindAddress, "address to listen on")->envname("ROOM_SERVER_BIND")->capture_default_str();
    app.add_option("--name-port", cfg.nameServerPort, "name server UDP port")->envname("ROOM_SERVER_NAME_PORT")->capture_default_str();
    app.add_option("--public-address", cfg.publicAddress, "address given to clients for the regions")
        ->envname("ROOM_SERVER_PUBLIC_ADDRESS");
    // The delimiter lets one value carry several regions: "eu:5056,us:5057" yields two entries,
    // the same as giving the option twice.
    app.add_option("--region", regions, "region as code:port (repeatable)")->envname("ROOM_SERVER_REGIONS")->delimiter(',')->capture_default_str();
    app.add_option("--max-message-bytes", lim.maxMessageBytes, "largest packet a peer may send; larger drops it")->envname("ROOM_SERVER_MAX_MESSAGE_BYTES")->capture_default_str();
    app.add_option("--max-table-entries", lim.maxTableEntries, "entries of one property table")->envname("ROOM_SERVER_MAX_TABLE_ENTRIES")->capture_default_str();
    app.add_option("--rate", lim.messagesPerSecond, "messages per second per peer")->envname("ROOM_SERVER_RATE")->capture_default_str();
    app.add_option("--burst", lim.messageBurst, "message burst per peer")->envname("ROOM_SERVER_BURST")->capture_default_str();
    app.add_option("--max-peers", lim.maxPeersPerHost, "connections per host")->envname("ROOM_SERVER_MAX_PEERS")->capture_default_str();
    app.add_option("--max-players", lim.maxPlayersPerRoom, "largest room")->envname("ROOM_SERVER_MAX_PLAYERS")->capture_default_str();
    app.add_option("--max-send-bytes", lim.maxSendBytes, "largest packet the server sends")->envname("ROOM_SERVER_MAX_SEND_BYTES")->capture_default_str();
    app.add_option("--max-objects", lim.maxObjectsPerRoom, "networked objects per room")->envname("ROOM_SERVER_MAX_OBJECTS")->capture_default_str();
    app.add_option("--max-buffered-bytes", lim.maxBufferedBytesPerRoom, "buffered call bytes per room")->envname("ROOM_SERVER_MAX_BUFFERED_BYTES")->capture_default_str();
    app.add_option("--max-buffered-bytes-per-player", lim.maxBufferedBytesPerActor, "buffered call bytes per sender")->envname("ROOM_SERVER_MAX_BUFFERED_BYTES_PER_PLAYER")->capture_default_str();
    app.add_option("--max-queued-bytes", lim.maxQueuedBytesPerPeer, "unacknowledged bytes per peer before it is dropped")->envname("ROOM_SERVER_MAX_QUEUED_BYTES")->capture_default_str();
    app.add_option("--byte-rate", lim.bytesPerSecond, "bytes per second per peer")->envname("ROOM_SERVER_BYTE_RATE")->capture_default_str();
    app.add_option("--byte-burst", lim.byteBurst, "byte burst per peer")->envname("ROOM_SERVER_BYTE_BURST")->capture_default_str();
    app.add_option("--idle-timeout-ms", lim.idleTimeoutMs, "drop a logged-in peer silent this long (0 = never)")->envname("ROOM_SERVER_IDLE_TIMEOUT_MS")->capture_default_str();
    app.add_option("--auth-timeout-ms", lim.authenticateWithinMs, "drop a peer not logged in this long")->envname("ROOM_SERVER_AUTH_TIMEOUT_MS")->capture_default_str();
    app.add_option("--max-peers-per-address", lim.maxPeersPerAddress, "connections per address and host (0 = no limit)")->envname("ROOM_SERVER_MAX_PEERS_PER_ADDRESS")->capture_default_str();
    app.add_option("--room-creates-per-minute", lim.roomCreatesPerMinute, "rooms one connection may create per minute")->envname("ROOM_SERVER_ROOM_CREATES_PER_MINUTE")->capture_default_str();
    app.add_option("--max-rooms", lim.maxRoomsPerSpace, "rooms per region and version")->envname("ROOM_SERVER_MAX_ROOMS")->capture_default_str();
    app.add_option("--max-empty-room-ttl-ms", lim.maxEmptyRoomTtlMs, "longest empty-room time-to-live")->envname("ROOM_SERVER_MAX_EMPTY_ROOM_TTL_MS")->capture_default_str();
    app.add_option("--peer-timeout-ms", cfg.peerTimeoutMs, "drop a peer that stops acknowledging this long")->envname("ROOM_SERVER_PEER_TIMEOUT_MS")->capture_default_str();
    app.add_option("--shared-counter-step", cfg.sharedCounterMaxStep, "most one member's write may raise a shared counter")->envname("ROOM_SERVER_SHARED_COUNTER_STEP")->capture_default_str();
    app.add_option("--shared-counter-key", sharedKeys, "room property any member may raise (repeatable)")
        ->envname("ROOM_SERVER_SHARED_COUNTER_KEYS")->delimiter(',')->capture_default_str();
    app.add_option("--log-format", logFormat, "text or json")->envname("ROOM_SERVER_LOG_FORMAT")
        ->check(CLI::IsMember({"text", "json"}))->capture_default_str();
    int httpPort = 5080;
    std::string remoteConfig;
    // Zero and above start the HTTP service and -1 leaves it out, which is why the variable is a
    // signed int and not a port type.
    app.add_option("--http-port", httpPort, "HTTP endpoints (remote configuration) on this TCP port; -1 for none")
        ->envname("ROOM_SERVER_HTTP_PORT")->check(CLI::Range(-1, 65535))->capture_default_str();
    app.add_option("--remote-config", remoteConfig, "file holding the JSON object served at /config (e.g. {\"max_ccu_eu\": 5000})")
        ->envname("ROOM_SERVER_REMOTE_CONFIG");
    std::string webRoot;
    uint16_t webPort = 8080;
    app.add_option("--web-root", webRoot, "serve the browser build from this folder over HTTP")
        ->envname("ROOM_SERVER_WEB_ROOT");
    app.add_option("--web-port", webPort, "HTTP port of the browser build (0: any free port)")
        ->envname("ROOM_SERVER_WEB_PORT")->capture_default_str();
    net::TlsFiles tls;
    app.add_option("--tls-cert", tls.certFile, "PEM certificate chain: the page and the WebSockets are served over TLS (with --tls-key)")
        ->envname("ROOM_SERVER_TLS_CERT");
    app.add_option("--tls-key", tls.keyFile, "PEM private key of --tls-cert")
        ->envname("ROOM_SERVER_TLS_KEY");
    std::string adminToken;
    app.add_option("--admin-token", adminToken, "secret the admin page (/admin) asks for; empty: the page is off")
        ->envname("ROOM_SERVER_ADMIN_TOKEN");
    int drainSeconds = 600;
    app.add_option("--drain-timeout-s", drainSeconds, "on SIGTERM, how long rooms in play may run on before the server exits")
        ->envname("ROOM_SERVER_DRAIN_TIMEOUT_S")->check(CLI::Range(0, 24 * 3600))->capture_default_str();
    auto& dir = cfg.directory;
    app.add_option("--directory", dir.address, "Redis directory of a service on several nodes, host:port; empty: this node serves alone")
        ->envname("ROOM_SERVER_DIRECTORY")
        ->check(CLI::Validator(
            [](std::string& v) {
                // The host and port are parsed only to test the text and are then discarded. An
                // empty result tells CLI11 that the value is valid, and an empty address passes
                // because it stands for a node without a directory.
                std::string host;
                uint16_t port = 0;
                return v.empty() || net::ParseDirectoryAddress(v, host, port) ? std::string()
                                                                               : std::string("expected host:port");
            },
            "HOST:PORT"));
    app.add_option("--directory-password", dir.password, "password of the Redis directory (AUTH); keep it in the environment or the file")
        ->envname("ROOM_SERVER_DIRECTORY_PASSWORD");
    app.add_option("--node-id", dir.nodeId, "this node's name in the directory; empty: its public address and name port")
        ->envname("ROOM_SERVER_NODE_ID");
    app.add_option("--directory-ttl-ms", dir.ttlMs, "a node that stops refreshing leaves the directory after this")
        ->envname("ROOM_SERVER_DIRECTORY_TTL_MS")->check(CLI::Range(300, 60000))->capture_default_str();
    std::string configPath;
    app.add_option("--config", configPath, "settings file (\"none\": no file); written with every setting commented out when missing")
        ->envname("ROOM_SERVER_CONFIG");

    // The program name is left out. The settings path is worked out from these raw arguments
    // first, because the parse itself takes the file as input.
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto settingsFile = roomserver::SettingsFilePath(args);
    bool help = false;
    // Messages from reading the settings are collected and logged later, since the log format is
    // itself a setting and not known until the parse is done.
    std::vector<roomserver::SettingsNote> notes;
    // Errors here go to stderr directly, as the chosen log format has not been applied yet.
    if (auto err = roomserver::ParseSettings(app, args, settingsFile, help, notes); !err.empty()) {
        std::fprintf(stderr, "room-server: %s\n", err.c_str());
        return 2;
    }
    if (help) return 0;
    // Must come before the notes are logged, so that they already appear in the chosen format.
    if (logFormat == "json") engine::log::SetJsonLines(true);
    for (const auto& n : notes) {
        if (n.warn)
            engine::log::Warn("{}", n.text);
        else
            engine::log::Info("{}", n.text);
    }

    // The option's list replaces whatever regions the configuration held before; without this the
    // two would be mixed.
    cfg.regions.clear();
    for (const auto& r : regions) {
        net::RegionConfig rc;
        // One bad entry stops the start altogether, so the server never runs with only part of its
        // regions.
        if (!ParseRegion(r, rc)) {
            std::fprintf(stderr, "room-server: bad region '%s' (expected code:port)\n", r.c_str());
            return 2;
        }
        cfg.regions.push_back(rc);
    }
    cfg.sharedCounterKeys = sharedKeys;
    // The files are checked before anything is started, so a bad certificate or key ends as a
    // settings error. The same pair is used twice, for the WebSockets here and for the web files
    // further down.
    if (tls.enabled()) {
        if (std::string bad = net::CheckTlsFiles(tls); !bad.empty()) {
            std::fprintf(stderr, "room-server: %s\n", bad.c_str());
            return 2;
        }
        cfg.webSocketTls = tls;
    }
    cfg.logFormat = logFormat == "json" ? net::LogFormat::Json : net::LogFormat::Text;

    // The configuration has to be complete at this point: regions, shared keys, TLS and log format
    // are all filled in above.
    net::RoomServer server(cfg);
    auto started = server.Start();
    if (!started) {
        engine::log::Error("room-server: {}", started.error());
        return 1;
    }
    // Declared after the room server and therefore destroyed before it, which matters because the
    // health and admin endpoints are given that server.
    net::HttpService http;
    if (httpPort >= 0) {
        // Without a file the document stays as constructed and the endpoint is still added. A file
        // that fails to load ends the process, so a broken configuration is noticed at the start.
        net::RemoteConfigDocument doc;
        if (!remoteConfig.empty()) {
            auto loaded = net::LoadRemoteConfig(remoteConfig);
            if (!loaded) {
                engine::log::Error("room-server: {}", loaded.error());
                return 2;
            }
            doc = loaded.value();
        }
        net::AddRemoteConfigEndpoint(http, doc);
        // "eu" players are asked for advertising consent; the server's other regions are not.
        net::ConsentRegions consent;
        // The test keeps a region code from landing in both sets.
        for (const auto& r : cfg.regions)
            if (!consent.consentRegions.count(r.code)) consent.otherRegions.insert(r.code);
        net::AddConsentEndpoint(http, consent);
        net::AddHealthEndpoints(http, server);
        net::AddAdminEndpoints(http, server, adminToken);
        // The endpoints are added before the start, so no request can arrive while some are still
        // absent. The cast loses nothing: the option's range check caps the port at 65535 and
        // negative values don't get here.
        auto ok = http.Start(cfg.bindAddress, static_cast<uint16_t>(httpPort));
        if (!ok) {
            engine::log::Error("room-server: {}", ok.error());
            return 1;
        }
    }
    // Declared outside the condition because Stop is called on it at the end, whether or not a web
    // root was given.
    room_server::WebFiles web;
    if (!webRoot.empty()) {
        std::string err;
        if (!web.Start(webRoot, cfg.bindAddress, webPort, tls, &err)) {
            engine::log::Error("room-server: {}", err);
            return 1;
        }
        // Prints the port actually in use and not the setting, since a setting of 0 asks for any
        // free port. The flush makes the line appear at once even when the output goes to a pipe.
        std::printf("web: %s://%s:%u/\n", web.scheme(), cfg.bindAddress.c_str(), unsigned(web.port()));
        std::fflush(stdout);
    }
    // From here on a signal is only counted and the loop decides what it means.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // Sent only after every enabled service has started, so the service manager doesn't report the
    // process as ready too early.
    net::NotifyServiceManager("READY=1");

    // Converted to milliseconds to match the loop's clock: the default of 600 seconds becomes
    // 600000.
    const int64_t drainLimitMs = int64_t(drainSeconds) * 1000;
    int64_t drainStartMs = 0, lastDrainCheckMs = 0;
    for (;;) {
        // Read once per pass, so both tests below see the same count even if another signal
        // arrives in between.
        const int signals = g_signals.load();
        const int64_t now = net::RoomServer::NowMs();
        // Tested before the drain, so two signals that arrive within one pass end the loop without
        // starting a drain.
        if (signals >= 2) {
            engine::log::Warn("room-server: second signal: stopping now");
            break;
        }
        // The count stays at 1 for the whole drain, so the Draining test is what keeps the drain
        // from being started again and its start time from moving.
        if (signals == 1 && !server.Draining()) {
            net::NotifyServiceManager("STOPPING=1");
            server.BeginDrain();
            drainStartMs = now;
        }
        // The loop passes here on every step, but the rooms are looked at no more than once in 100
        // ms.
        if (server.Draining() && now - lastDrainCheckMs >= 100) {
            lastDrainCheckMs = now;
            // Asked before the time limit, so a server that empties just as the limit is reached
            // is reported as drained and not as timed out.
            if (server.Drained()) {
                engine::log::Info("room-server: drained after {} ms: no room in play", now - drainStartMs);
                break;
            }
            // A limit of 0 ends the drain at its first check, even with rooms still in play.
            if (now - drainStartMs >= drainLimitMs) {
                engine::log::Warn("room-server: drain time-out of {} s: closing rooms still in play",
                                  drainSeconds);
                break;
            }
        }
        // Stepping goes on during a drain; without it the rooms in play could not run on to their
        // end.
        server.Step(now, 5);
    }
    // Every way out of the loop leads here, the second signal included. The room server is shut
    // down first, then the two HTTP services are stopped.
    server.Shutdown();
    web.Stop();
    http.Stop();
    return 0;
}
