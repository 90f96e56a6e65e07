/*
 * Runs WebSocket listeners and single client connections on websocketpp and turns the library's
 * callbacks into queued events. The handlers that queue events run inside io.poll, which the owner
 * drives through Poll; Poll then hands the queue over, so no lock is used. Listener and Link hide
 * whether an endpoint is plain or TLS, a choice made when Listen or Connect is called. The server
 * knows its connections by number, kept in two maps that must change together.
 */
#include "net/websocket/ws_io.h"

#define ASIO_STANDALONE
#include <arpa/inet.h>

#include <algorithm>
#include <map>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio.hpp>
#include <websocketpp/config/asio_client.hpp>
#include <websocketpp/server.hpp>

#include "net/websocket/tls_context.h"

namespace net::wsio {
namespace {
using PlainServer = websocketpp::server<websocketpp::config::asio>;
using TlsServer = websocketpp::server<websocketpp::config::asio_tls>;
using PlainClient = websocketpp::client<websocketpp::config::asio_client>;
using TlsClient = websocketpp::client<websocketpp::config::asio_tls_client>;
using Hdl = websocketpp::connection_hdl;
using SslContext = std::shared_ptr<asio::ssl::context>;

template <class Endpoint>
void Quiet(Endpoint& e) {
    e.clear_access_channels(websocketpp::log::alevel::all);
    e.clear_error_channels(websocketpp::log::elevel::all);
}

// What the server needs of a listening endpoint, plain or TLS alike.
struct Listener {
    virtual ~Listener() = default;
    virtual bool Send(Hdl h, const std::vector<uint8_t>& bytes) = 0;
    virtual void Close(Hdl h) = 0;
    virtual void Ping(Hdl h) = 0;
    virtual std::string Remote(Hdl h) = 0;
    /// The peer's IP address; `ec` set when the connection is gone.
    virtual asio::ip::address RemoteAddress(Hdl h, asio::error_code& ec) = 0;
    virtual uint16_t Port() = 0;
    virtual void StopListening() = 0;
    // Copied into each event and used by Port to find the listener.
    int tag = 0;
};
}  // namespace

struct Server::Impl {
    // Declared first and so destroyed last, after the listeners whose endpoints run on it.
    asio::io_context io;
    std::vector<std::unique_ptr<Listener>> listeners;
    // Number to connection, for calls from the owner; ids is the way back, for calls from the
    // library. An entry is in both or in neither.
    std::map<uint64_t, std::pair<Listener*, Hdl>> conns;
    // A handle is a weak_ptr, which has no operator<; owner_less orders by the shared control
    // block and still works once the connection has expired.
    std::map<Hdl, uint64_t, std::owner_less<Hdl>> ids;
    std::vector<Event> pending;
    // Starts at 1 because IdOf returns 0 for a handle it does not know. Numbers are not reused, so
    // an old one cannot reach a newer connection.
    uint64_t next = 1;
    long pongTimeout = 10000;
    SslContext tls;

    uint64_t IdOf(Hdl h) {
        auto it = ids.find(h);
        return it == ids.end() ? 0 : it->second;
    }
};

namespace {
template <class Ep>
struct ListenerOf final : Listener {
    Ep ep;
    bool Send(Hdl h, const std::vector<uint8_t>& bytes) override {
        asio::error_code ec;
        ep.send(h, bytes.data(), bytes.size(), websocketpp::frame::opcode::binary, ec);
        return !ec;
    }
    void Close(Hdl h) override {
        asio::error_code ec;
        ep.close(h, websocketpp::close::status::normal, "", ec);
    }
    void Ping(Hdl h) override {
        asio::error_code ec;
        ep.ping(h, "", ec);
    }
    std::string Remote(Hdl h) override {
        asio::error_code ec;
        // The handle does not keep its connection alive, so the lookup fails once the connection
        // is gone.
        auto con = ep.get_con_from_hdl(h, ec);
        return ec || !con ? "?" : con->get_remote_endpoint();
    }
    asio::ip::address RemoteAddress(Hdl h, asio::error_code& ec) override {
        auto con = ep.get_con_from_hdl(h, ec);
        if (ec || !con) return {};
        return con->get_raw_socket().remote_endpoint(ec).address();
    }
    uint16_t Port() override {
        asio::error_code ec;
        auto at = ep.get_local_endpoint(ec);
        return ec ? 0 : at.port();
    }
    void StopListening() override {
        asio::error_code ec;
        ep.stop_listening(ec);
    }

    // Wires the endpoint's handlers into `im` (the server's state) and starts accepting.
    template <class Im>
    void Start(Im& im, const std::string& bind, uint16_t port, asio::error_code& ec) {
        Quiet(ep);
        ep.init_asio(&im.io, ec);
        // Has to come before listen; it lets a restarted server bind a port whose old connections
        // are still winding down.
        if (!ec) ep.set_reuse_addr(true);
        // The handlers keep this pointer and `this`. Both stay valid when Listen moves its
        // unique_ptr, since the object itself does not move.
        Ep* e = &ep;
        // Only clients of this protocol: the browser asks for it, and must see it chosen.
        ep.set_validate_handler([e](Hdl h) {
            auto con = e->get_con_from_hdl(h);
            for (const std::string& p : con->get_requested_subprotocols())
                if (p == kSubprotocol) {
                    con->select_subprotocol(kSubprotocol);
                    return true;
                }
            // Turns the handshake down. Such a connection never gets a number, so it queues no
            // events.
            return false;
        });
        ep.set_open_handler([&im, e, this](Hdl h) {
            const uint64_t id = im.next++;
            im.conns[id] = {this, h};
            im.ids[h] = id;
            e->get_con_from_hdl(h)->set_pong_timeout(im.pongTimeout);
            im.pending.push_back(Event{Event::Kind::Open, id, tag, {}});
        });
        ep.set_message_handler([&im, this](Hdl h, typename Ep::message_ptr m) {
            const uint64_t id = im.IdOf(h);
            // The number is 0 once Server::Close has forgotten the connection, so late messages
            // are dropped, as are text frames.
            if (!id || m->get_opcode() != websocketpp::frame::opcode::binary) return;
            const std::string& p = m->get_payload();
            im.pending.push_back(
                Event{Event::Kind::Message, id, tag, std::vector<uint8_t>(p.begin(), p.end())});
        });
        // Serves both the close and the fail handler. A connection without a number either never
        // opened or was closed by the owner, so a Close event is queued just for peers whose Open
        // was queued and that the owner did not close itself.
        auto closed = [&im, this](Hdl h) {
            const uint64_t id = im.IdOf(h);
            if (!id) return;
            im.ids.erase(h);
            im.conns.erase(id);
            im.pending.push_back(Event{Event::Kind::Close, id, tag, {}});
        };
        ep.set_close_handler(closed);
        ep.set_fail_handler(closed);
        // The library starts this timer with a ping, so it fires for peers that PingAll has
        // pinged. Closing leads to the close handler, which queues the event.
        ep.set_pong_timeout_handler([e](Hdl h, std::string) {
            asio::error_code ignored;
            e->close(h, websocketpp::close::status::going_away, "timeout", ignored);
        });
        // Plain endpoints have no such handler, so the branch must be dropped at compile time. The
        // listener keeps its own reference to the context: a later SetTls does not change
        // listeners that already run.
        if constexpr (std::is_same_v<Ep, TlsServer>) {
            SslContext ctx = im.tls;
            ep.set_tls_init_handler([ctx](Hdl) { return ctx; });
        }
        // The first error skips the later steps and is the one Listen reports. make_address reads
        // numeric addresses only, so a host name for `bind` ends here as an error.
        if (!ec) {
            asio::ip::tcp::endpoint at(asio::ip::make_address(bind, ec), port);
            if (!ec) ep.listen(at, ec);
        }
        if (!ec) ep.start_accept(ec);
    }
};
}  // namespace

Server::Server() : m_impl(std::make_unique<Impl>()) {}
Server::~Server() { CloseAll(); }

bool Server::SetTls(const TlsFiles& files, std::string* error) {
    // A failed load also drops an earlier context; Listen then makes plain listeners.
    m_impl->tls = tlsctx::Server(files, error);
    return m_impl->tls != nullptr;
}

bool Server::Listen(const std::string& bind, uint16_t port, int tag, std::string* error) {
    Impl& im = *m_impl;
    std::unique_ptr<Listener> l;
    asio::error_code ec;
    if (im.tls) {
        auto t = std::make_unique<ListenerOf<TlsServer>>();
        // Set before Start, because the handlers wired there put it into their events.
        t->tag = tag;
        t->Start(im, bind, port, ec);
        l = std::move(t);
    } else {
        auto t = std::make_unique<ListenerOf<PlainServer>>();
        t->tag = tag;
        t->Start(im, bind, port, ec);
        l = std::move(t);
    }
    if (ec) {
        if (error)
            *error =
                "WebSocket listener on " + bind + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    // Kept only after a successful start; on an error the endpoint is destroyed on return.
    im.listeners.push_back(std::move(l));
    return true;
}

uint16_t Server::Port(int tag) const {
    // Asks the endpoint itself, so a listener made with port 0 shows the port the system chose.
    // The first listener wins if two share a tag.
    for (const auto& l : m_impl->listeners)
        if (l->tag == tag) return l->Port();
    return 0;
}

// Never below 100 ms. The open handler reads the value, so connections that are already open keep
// their old one.
void Server::SetPongTimeout(int ms) { m_impl->pongTimeout = std::max(100, ms); }

void Server::Poll(std::vector<Event>& out) {
    m_impl->io.poll();
    // An io_context that runs out of work stops, and later polls would do nothing without this.
    m_impl->io.restart();
    for (Event& e : m_impl->pending) out.push_back(std::move(e));
    m_impl->pending.clear();
}

bool Server::Send(uint64_t conn, const std::vector<uint8_t>& bytes) {
    auto it = m_impl->conns.find(conn);
    // True means that the library took the message, not that the peer has it.
    return it != m_impl->conns.end() && it->second.first->Send(it->second.second, bytes);
}

void Server::Close(uint64_t conn) {
    auto it = m_impl->conns.find(conn);
    if (it == m_impl->conns.end()) return;
    it->second.first->Close(it->second.second);
    // Forgets the connection at once, without waiting for the peer's answer: its later messages
    // are ignored and no Close event follows. The handle is read through `it`, so ids has to be
    // cleaned before conns.
    m_impl->ids.erase(it->second.second);
    m_impl->conns.erase(it);
}

void Server::PingAll() {
    for (auto& [id, c] : m_impl->conns) c.first->Ping(c.second);
}

std::string Server::Remote(uint64_t conn) const {
    auto it = m_impl->conns.find(conn);
    return it == m_impl->conns.end() ? "?" : it->second.first->Remote(it->second.second);
}

uint32_t Server::RemoteKey(uint64_t conn) const {
    auto it = m_impl->conns.find(conn);
    if (it == m_impl->conns.end()) return 0;
    asio::error_code ec;
    asio::ip::address a = it->second.first->RemoteAddress(it->second.second, ec);
    if (ec) return 0;
    if (a.is_v6() && a.to_v6().is_v4_mapped()) a = asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
    if (a.is_v4()) return htonl(a.to_v4().to_uint());
    uint32_t h = 2166136261u;  // FNV-1a over the 16 bytes
    // The product wraps at 32 bits by design, and different IPv6 addresses can share a key.
    for (uint8_t b : a.to_v6().to_bytes()) h = (h ^ b) * 16777619u;
    return h;
}

void Server::CloseAll() {
    if (!m_impl) return;
    // The numbers are copied first because Close erases from the map this loop walks.
    std::vector<uint64_t> all;
    for (auto& [id, c] : m_impl->conns) all.push_back(id);
    for (uint64_t id : all) Close(id);
    for (auto& l : m_impl->listeners) l->StopListening();
    // Let the closes leave, briefly.
    for (int i = 0; i < 20; ++i) {
        m_impl->io.poll();
        m_impl->io.restart();
    }
    // The owner asked for these closes, so events still queued are not reported.
    m_impl->pending.clear();
}

namespace {
// One client connection, plain or TLS alike.
struct Link {
    virtual ~Link() = default;
    virtual bool Send(const std::vector<uint8_t>& bytes) = 0;
    virtual void Close() = 0;
};
}  // namespace

struct Client::Impl {
    asio::io_context io;
    std::unique_ptr<Link> link;
    // True between a finished handshake and the close; `started` is already true while the attempt
    // is under way.
    bool open = false;
    bool started = false;
    std::vector<Event> pending;
};

namespace {
template <class Ep>
struct LinkOf final : Link {
    Ep ep;
    Hdl hdl;
    bool Send(const std::vector<uint8_t>& bytes) override {
        asio::error_code ec;
        ep.send(hdl, bytes.data(), bytes.size(), websocketpp::frame::opcode::binary, ec);
        return !ec;
    }
    void Close() override {
        asio::error_code ec;
        ep.close(hdl, websocketpp::close::status::normal, "", ec);
    }

    template <class Im>
    bool Connect(Im& im, const std::string& url, const SslContext& tls,
                 const std::string& host, std::string* error) {
        Quiet(ep);
        ep.init_asio(&im.io);
        if constexpr (std::is_same_v<Ep, TlsClient>) {
            // Set before get_connection, as a connection takes its TLS context when it is created.
            ep.set_tls_init_handler([tls, host](Hdl) {
                // The certificate must name the host the URL names.
                tls->set_verify_callback(asio::ssl::host_name_verification(host));
                return tls;
            });
        }
        asio::error_code ec;
        auto con = ep.get_connection(url, ec);
        if (ec) {
            if (error) *error = ec.message();
            return false;
        }
        con->add_subprotocol(kSubprotocol, ec);
        con->set_open_handler([&im](Hdl) {
            im.open = true;
            // A client has one connection, so its events carry the fixed number 1 and tag 0.
            im.pending.push_back(Event{Event::Kind::Open, 1, 0, {}});
        });
        con->set_message_handler([&im](Hdl, typename Ep::message_ptr m) {
            const std::string& p = m->get_payload();
            im.pending.push_back(
                Event{Event::Kind::Message, 1, 0, std::vector<uint8_t>(p.begin(), p.end())});
        });
        auto closed = [&im](Hdl) {
            // Client::Close clears `started` first, so a close the owner asked for queues no
            // event. A failed attempt gives a Close without an Open before it.
            if (!im.started) return;
            im.started = im.open = false;
            im.pending.push_back(Event{Event::Kind::Close, 1, 0, {}});
        };
        con->set_close_handler(closed);
        con->set_fail_handler(closed);
        hdl = con->get_handle();
        // Set before connecting, or the handler above would ignore a failed attempt. True from
        // this method means only that the attempt began; its outcome arrives through Poll.
        im.started = true;
        ep.connect(con);
        return true;
    }
};
}  // namespace

Client::Client() : m_impl(std::make_unique<Impl>()) {}
Client::~Client() { Close(); }

bool Client::Connect(const std::string& url, std::string* error) {
    Impl& im = *m_impl;
    if (url.rfind("wss://", 0) == 0) {
        SslContext tls = tlsctx::Client(m_trusted, error);
        if (!tls) return false;
        const std::string rest = url.substr(6);
        // With the scheme's 6 characters gone, "host:8443/x" is cut at the colon to "host". With
        // no colon or slash, the whole rest is the host.
        const std::string host = rest.substr(0, rest.find_first_of(":/"));
        auto l = std::make_unique<LinkOf<TlsClient>>();
        if (!l->Connect(im, url, tls, host, error)) return false;
        im.link = std::move(l);
        return true;
    }
    auto l = std::make_unique<LinkOf<PlainClient>>();
    if (!l->Connect(im, url, nullptr, {}, error)) return false;
    im.link = std::move(l);
    return true;
}

void Client::Poll(std::vector<Event>& out) {
    m_impl->io.poll();
    m_impl->io.restart();
    for (Event& e : m_impl->pending) out.push_back(std::move(e));
    m_impl->pending.clear();
}

bool Client::Send(const std::vector<uint8_t>& bytes) {
    // False until the handshake is done; messages are not held back for later.
    return m_impl->open && m_impl->link && m_impl->link->Send(bytes);
}

void Client::Close() {
    Impl& im = *m_impl;
    if (!im.started || !im.link) return;
    // Cleared before the polls below, so that the close handler running in them stays silent. A
    // second Close, such as the destructor's, returns at the check above.
    im.started = im.open = false;
    im.link->Close();
    for (int i = 0; i < 20; ++i) {
        im.io.poll();
        im.io.restart();
    }
    im.pending.clear();
}

bool Client::IsOpen() const { return m_impl->open; }

}  // namespace net::wsio
