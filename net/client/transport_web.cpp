// The browser's transport: one WebSocket to the server. Browsers cannot send
// UDP, so every message rides the socket's single ordered, reliable stream;
// unreliable messages are therefore delivered, in order, never dropped (a late
// state update waits behind the earlier ones instead of being skipped).
//
// Framing, one binary WebSocket message per protocol message:
//   client -> server, first: the 4-byte little-endian connect word
//   either way:              [channel u8][payload]
//   server -> client, last:  [0xFF][4-byte little-endian disconnect reason]

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <deque>
#include <string>

#include "engine/core/log.h"
#include "net/client/transport.h"
#include "net/client/web_page.h"
#include "net/protocol/websocket_framing.h"

namespace net {
namespace {

// Browser callbacks put events into m_events and Poll hands them out one per call. In the other
// direction Send queues frames in m_out, and Flush passes them to the socket. m_socket is positive
// while a link exists, and m_connected turns true once the hello has been sent.
class WebSocketTransport final : public Transport {
public:
    // The callbacks hold a raw pointer to this object, so the socket has to go before the object
    // does.
    ~WebSocketTransport() override { Reset(); }

    bool Connect(const std::string& host, uint16_t port, uint32_t connectData,
                 int timeoutMs) override {
        Reset();
        const std::string url = webpage::SocketUrl(host, port);
        const EMSCRIPTEN_WEBSOCKET_T s = webpage::OpenSocket(url);
        if (s <= 0) {
            engine::log::Warn("net: cannot open a WebSocket to {}", url);
            return false;
        }
        m_socket = s;
        m_connectData = connectData;
        // Milliseconds on the emscripten_get_now clock: a Connect at 2000 with a timeout of 5000
        // gives up after 7000. OnOpen ends the wait by setting m_connected.
        m_deadline = emscripten_get_now() + timeoutMs;
        emscripten_websocket_set_onopen_callback(s, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(s, this, OnMessage);
        emscripten_websocket_set_onclose_callback(s, this, OnClose);
        emscripten_websocket_set_onerror_callback(s, this, OnError);
        return true;
    }

    void Send(uint8_t channel, const Bytes& bytes, bool /*reliable*/) override {
        if (!m_connected) return;
        m_out.push_back(ws::Frame(channel, bytes));
    }

    bool Poll(TransportEvent& out) override {
        // A positive socket without m_connected means the opening is still under way. Drop queues
        // a Disconnected event, which the code below returns in this same call.
        if (m_socket > 0 && !m_connected && emscripten_get_now() > m_deadline) {
            engine::log::Warn("net: WebSocket connect timed out");
            Drop(0);
        }
        if (m_events.empty()) return false;
        out = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }

    void Flush() override {
        // Frames left over without an open link are discarded, so they cannot leak into a later
        // connection.
        if (m_socket <= 0 || !m_connected) {
            m_out.clear();
            return;
        }
        for (Bytes& b : m_out) {
            m_stats.bytesOut += b.size();
            ++m_stats.packetsOut;
            emscripten_websocket_send_binary(m_socket, b.data(), uint32_t(b.size()));
        }
        m_out.clear();
    }

    void Disconnect(uint32_t data) override {
        if (m_socket <= 0) return;
        // Queued messages must go out before the close, since nothing can be sent after it. The
        // link stays in place until OnClose reports the end.
        Flush();
        emscripten_websocket_close(m_socket, ws::kCloseNormal, std::to_string(data).c_str());
        m_closing = true;
    }

    void Reset() override {
        if (m_socket > 0) {
            emscripten_websocket_close(m_socket, ws::kCloseNormal, "");
            emscripten_websocket_delete(m_socket);
        }
        // Unlike Drop, this also empties m_events, so nothing from the old link reaches the caller
        // afterwards. The traffic totals in m_stats carry on across connections.
        m_socket = 0;
        m_connected = m_closing = false;
        m_out.clear();
        m_events.clear();
    }

    bool IsConnected() const override { return m_connected; }
    // The socket has no round-trip measure of its own; the client's pings give one.
    int RoundTripMs() const override { return 0; }
    TransportStats Stats() const override { return m_stats; }

private:
    // Ends the link with a Disconnected event carrying the server's reason.
    void Drop(uint32_t reason) {
        if (m_socket > 0) emscripten_websocket_delete(m_socket);
        // Clearing the handle keeps one link from reporting its end twice, because OnClose and
        // OnError call Drop only while it is positive.
        m_socket = 0;
        m_connected = m_closing = false;
        m_out.clear();
        // Earlier events stay queued, so messages received before the end are still delivered
        // ahead of Disconnected.
        m_events.push_back(TransportEvent{TransportEvent::Kind::Disconnected, reason, 0, {}});
    }

    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
        auto* t = static_cast<WebSocketTransport*>(user);
        // The connect word has to be the first message on the socket. Send refuses frames until
        // m_connected is set below, so none can get in front of it.
        Bytes hello = ws::Hello(t->m_connectData);
        emscripten_websocket_send_binary(t->m_socket, hello.data(), uint32_t(hello.size()));
        t->m_connected = true;
        t->m_events.push_back(TransportEvent{TransportEvent::Kind::Connected, 0, 0, {}});
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
        auto* t = static_cast<WebSocketTransport*>(user);
        if (e->isText) return EM_TRUE;  // not part of the protocol
        // Counted before parsing, so malformed frames are part of the totals too.
        t->m_stats.bytesIn += e->numBytes;
        ++t->m_stats.packetsIn;
        ws::Parsed p;
        if (!ws::Parse(e->data, e->numBytes, p)) {
            engine::log::Warn("net: dropped a malformed WebSocket frame ({} bytes)", e->numBytes);
            return EM_TRUE;
        }
        // The goodbye frame carries the server's reason. Dropping here clears the socket, so a
        // close that follows cannot add a second event with reason 0.
        if (p.goodbye) {
            t->Drop(p.reason);
            return EM_TRUE;
        }
        TransportEvent ev;
        ev.kind = TransportEvent::Kind::Received;
        ev.channel = p.channel;
        ev.bytes = std::move(p.payload);
        t->m_events.push_back(std::move(ev));
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent*, void* user) {
        auto* t = static_cast<WebSocketTransport*>(user);
        // No goodbye frame came first, so the reason is unknown and reported as 0.
        if (t->m_socket > 0) t->Drop(0);
        return EM_TRUE;
    }

    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
        auto* t = static_cast<WebSocketTransport*>(user);
        engine::log::Warn("net: WebSocket error");
        if (t->m_socket > 0) t->Drop(0);
        return EM_TRUE;
    }

    EMSCRIPTEN_WEBSOCKET_T m_socket = 0;
    uint32_t m_connectData = 0;
    double m_deadline = 0;
    bool m_connected = false;
    bool m_closing = false;
    std::deque<Bytes> m_out;
    std::deque<TransportEvent> m_events;
    TransportStats m_stats;
};

}  // namespace

std::unique_ptr<Transport> MakeDefaultTransport() { return std::make_unique<WebSocketTransport>(); }

}  // namespace net
