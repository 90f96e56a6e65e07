#include "net/websocket/ws_io.h"

#define ASIO_STANDALONE
#include <arpa/inet.h>

#include <algorithm>
#include <map>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>
#include <websocketpp/server.hpp>

namespace net::wsio {
namespace {
using WsServer = websocketpp::server<websocketpp::config::asio>;
using WsClient = websocketpp::client<websocketpp::config::asio_client>;
using Hdl = websocketpp::connection_hdl;

template <class Endpoint>
void Quiet(Endpoint& e) {
    e.clear_access_channels(websocketpp::log::alevel::all);
    e.clear_error_channels(websocketpp::log::elevel::all);
}
}  // namespace

struct Server::Impl {
    asio::io_context io;
    struct Listener {
        int tag;
        std::unique_ptr<WsServer> ep;
    };
    std::vector<Listener> listeners;
    std::map<uint64_t, std::pair<WsServer*, Hdl>> conns;
    std::map<Hdl, uint64_t, std::owner_less<Hdl>> ids;
    std::vector<Event> pending;
    uint64_t next = 1;
    long pongTimeout = 10000;

    uint64_t IdOf(Hdl h) {
        auto it = ids.find(h);
        return it == ids.end() ? 0 : it->second;
    }
};

Server::Server() : m_impl(std::make_unique<Impl>()) {}
Server::~Server() { CloseAll(); }

bool Server::Listen(const std::string& bind, uint16_t port, int tag, std::string* error) {
    Impl& im = *m_impl;
    auto ep = std::make_unique<WsServer>();
    WsServer* e = ep.get();
    Quiet(*e);
    asio::error_code ec;
    e->init_asio(&im.io, ec);
    if (!ec) e->set_reuse_addr(true);
    // Only clients of this protocol: the browser asks for it, and must see it chosen.
    e->set_validate_handler([e](Hdl h) {
        auto con = e->get_con_from_hdl(h);
        for (const std::string& p : con->get_requested_subprotocols())
            if (p == kSubprotocol) {
                con->select_subprotocol(kSubprotocol);
                return true;
            }
        return false;
    });
    e->set_open_handler([&im, e, tag](Hdl h) {
        const uint64_t id = im.next++;
        im.conns[id] = {e, h};
        im.ids[h] = id;
        auto con = e->get_con_from_hdl(h);
        con->set_pong_timeout(im.pongTimeout);
        im.pending.push_back(Event{Event::Kind::Open, id, tag, {}});
    });
    e->set_message_handler([&im, tag](Hdl h, WsServer::message_ptr m) {
        const uint64_t id = im.IdOf(h);
        if (!id || m->get_opcode() != websocketpp::frame::opcode::binary) return;
        const std::string& p = m->get_payload();
        im.pending.push_back(
            Event{Event::Kind::Message, id, tag, std::vector<uint8_t>(p.begin(), p.end())});
    });
    auto closed = [&im, tag](Hdl h) {
        const uint64_t id = im.IdOf(h);
        if (!id) return;
        im.ids.erase(h);
        im.conns.erase(id);
        im.pending.push_back(Event{Event::Kind::Close, id, tag, {}});
    };
    e->set_close_handler(closed);
    e->set_fail_handler(closed);
    e->set_pong_timeout_handler([e](Hdl h, std::string) {
        asio::error_code ignored;
        e->close(h, websocketpp::close::status::going_away, "timeout", ignored);
    });
    if (!ec) {
        asio::ip::tcp::endpoint at(asio::ip::make_address(bind, ec), port);
        if (!ec) e->listen(at, ec);
    }
    if (!ec) e->start_accept(ec);
    if (ec) {
        if (error)
            *error =
                "WebSocket listener on " + bind + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    im.listeners.push_back(Impl::Listener{tag, std::move(ep)});
    return true;
}

uint16_t Server::Port(int tag) const {
    for (const auto& l : m_impl->listeners)
        if (l.tag == tag) {
            asio::error_code ec;
            auto ep = l.ep->get_local_endpoint(ec);
            return ec ? 0 : ep.port();
        }
    return 0;
}

void Server::SetPongTimeout(int ms) { m_impl->pongTimeout = std::max(100, ms); }

void Server::Poll(std::vector<Event>& out) {
    m_impl->io.poll();
    m_impl->io.restart();
    for (Event& e : m_impl->pending) out.push_back(std::move(e));
    m_impl->pending.clear();
}

bool Server::Send(uint64_t conn, const std::vector<uint8_t>& bytes) {
    auto it = m_impl->conns.find(conn);
    if (it == m_impl->conns.end()) return false;
    asio::error_code ec;
    it->second.first->send(it->second.second, bytes.data(), bytes.size(),
                           websocketpp::frame::opcode::binary, ec);
    return !ec;
}

void Server::Close(uint64_t conn) {
    auto it = m_impl->conns.find(conn);
    if (it == m_impl->conns.end()) return;
    asio::error_code ec;
    it->second.first->close(it->second.second, websocketpp::close::status::normal, "", ec);
    m_impl->ids.erase(it->second.second);
    m_impl->conns.erase(it);
}

void Server::PingAll() {
    for (auto& [id, c] : m_impl->conns) {
        asio::error_code ec;
        c.first->ping(c.second, "", ec);
    }
}

std::string Server::Remote(uint64_t conn) const {
    auto it = m_impl->conns.find(conn);
    if (it == m_impl->conns.end()) return "?";
    asio::error_code ec;
    auto con = it->second.first->get_con_from_hdl(it->second.second, ec);
    return ec || !con ? "?" : con->get_remote_endpoint();
}

uint32_t Server::RemoteKey(uint64_t conn) const {
    auto it = m_impl->conns.find(conn);
    if (it == m_impl->conns.end()) return 0;
    asio::error_code ec;
    auto con = it->second.first->get_con_from_hdl(it->second.second, ec);
    if (ec || !con) return 0;
    const auto endpoint = con->get_raw_socket().remote_endpoint(ec);
    if (ec) return 0;
    asio::ip::address a = endpoint.address();
    if (a.is_v6() && a.to_v6().is_v4_mapped()) a = asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
    if (a.is_v4()) return htonl(a.to_v4().to_uint());
    uint32_t h = 2166136261u;  // FNV-1a over the 16 bytes
    for (uint8_t b : a.to_v6().to_bytes()) h = (h ^ b) * 16777619u;
    return h;
}

void Server::CloseAll() {
    if (!m_impl) return;
    std::vector<uint64_t> all;
    for (auto& [id, c] : m_impl->conns) all.push_back(id);
    for (uint64_t id : all) Close(id);
    for (auto& l : m_impl->listeners) {
        asio::error_code ec;
        l.ep->stop_listening(ec);
    }
    // Let the closes leave, briefly.
    for (int i = 0; i < 20; ++i) {
        m_impl->io.poll();
        m_impl->io.restart();
    }
    m_impl->pending.clear();
}

struct Client::Impl {
    asio::io_context io;
    WsClient ep;
    Hdl hdl;
    bool open = false;
    bool started = false;
    std::vector<Event> pending;
};

Client::Client() : m_impl(std::make_unique<Impl>()) {
    Quiet(m_impl->ep);
    m_impl->ep.init_asio(&m_impl->io);
}
Client::~Client() { Close(); }

bool Client::Connect(const std::string& url, std::string* error) {
    Impl& im = *m_impl;
    asio::error_code ec;
    auto con = im.ep.get_connection(url, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    con->add_subprotocol(kSubprotocol, ec);
    con->set_open_handler([&im](Hdl) {
        im.open = true;
        im.pending.push_back(Event{Event::Kind::Open, 1, 0, {}});
    });
    con->set_message_handler([&im](Hdl, WsClient::message_ptr m) {
        const std::string& p = m->get_payload();
        im.pending.push_back(
            Event{Event::Kind::Message, 1, 0, std::vector<uint8_t>(p.begin(), p.end())});
    });
    auto closed = [&im](Hdl) {
        if (!im.started) return;
        im.started = im.open = false;
        im.pending.push_back(Event{Event::Kind::Close, 1, 0, {}});
    };
    con->set_close_handler(closed);
    con->set_fail_handler(closed);
    im.hdl = con->get_handle();
    im.started = true;
    im.ep.connect(con);
    return true;
}

void Client::Poll(std::vector<Event>& out) {
    m_impl->io.poll();
    m_impl->io.restart();
    for (Event& e : m_impl->pending) out.push_back(std::move(e));
    m_impl->pending.clear();
}

bool Client::Send(const std::vector<uint8_t>& bytes) {
    if (!m_impl->open) return false;
    asio::error_code ec;
    m_impl->ep.send(m_impl->hdl, bytes.data(), bytes.size(), websocketpp::frame::opcode::binary,
                    ec);
    return !ec;
}

void Client::Close() {
    Impl& im = *m_impl;
    if (!im.started) return;
    im.started = im.open = false;
    asio::error_code ec;
    im.ep.close(im.hdl, websocketpp::close::status::normal, "", ec);
    for (int i = 0; i < 20; ++i) {
        im.io.poll();
        im.io.restart();
    }
    im.pending.clear();
}

bool Client::IsOpen() const { return m_impl->open; }

}  // namespace net::wsio
