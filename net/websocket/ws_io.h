#pragma once
// WebSocket endpoints for the room service, on websocketpp and standalone
// Asio (Debian's libwebsocketpp-dev and libasio-dev). Single-threaded and
// non-blocking: the owner calls Poll from its own loop. This header keeps the
// libraries out of its includers (websocketpp builds as C++17 only).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/websocket/tls.h"

namespace net::wsio {

inline constexpr char kSubprotocol[] = "deepstation";

struct Event {
    enum class Kind { Open, Message, Close };
    Kind kind = Kind::Message;
    uint64_t conn = 0;
    int tag = 0;  ///< the listening port's tag (server)
    std::vector<uint8_t> data;
};

/// Accepts WebSocket connections that ask for the "deepstation" subprotocol.
class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// Listeners made after this speak TLS (wss://) with these files; false and `error`
    /// (one line naming the file) when they do not load.
    bool SetTls(const TlsFiles& files, std::string* error);
    /// Listens on `bind`:`port` (0: ephemeral) for connections tagged `tag`.
    bool Listen(const std::string& bind, uint16_t port, int tag, std::string* error);
    /// The bound port of the listener tagged `tag` (0 when none).
    uint16_t Port(int tag) const;
    /// Connections silent for longer than this after a ping are closed.
    void SetPongTimeout(int ms);
    /// Runs ready handlers without blocking; appends what happened.
    void Poll(std::vector<Event>& out);
    bool Send(uint64_t conn, const std::vector<uint8_t>& bytes);
    void Close(uint64_t conn);
    void PingAll();
    /// The peer's address for logs.
    std::string Remote(uint64_t conn) const;
    /// The peer's address as a key for per-address limits: IPv4 (or IPv4-mapped
    /// IPv6) in network order, other IPv6 addresses folded to 32 bits; 0 when unknown.
    uint32_t RemoteKey(uint64_t conn) const;
    void CloseAll();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// A native WebSocket client (tests and tools; the browser uses its own).
class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// A wss:// server must show a certificate this PEM file vouches for (default: the
    /// system's authorities). Set before Connect.
    void SetTrustedCertificate(const std::string& pemFile) { m_trusted = pemFile; }
    /// ws:// or wss:// URL.
    bool Connect(const std::string& url, std::string* error);
    void Poll(std::vector<Event>& out);
    bool Send(const std::vector<uint8_t>& bytes);
    void Close();
    bool IsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_trusted;
};

}  // namespace net::wsio
