#pragma once
// The client's link to one server. An interface so that a lossy or delayed
// link (for tests) can wrap the real one.

#include <cstdint>
#include <memory>
#include <string>

#include "net/protocol/value.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

struct TransportEvent {
    enum class Kind { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    uint32_t data = 0;  ///< disconnect reason sent by the server (0 = timeout or refused)
    uint8_t channel = 0;
    Bytes bytes;
};

/// Datagram-level traffic of a link (UDP payload, link headers included).
struct TransportStats {
    uint64_t bytesIn = 0, packetsIn = 0, bytesOut = 0, packetsOut = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    /// Starts connecting; a Connected or Disconnected event follows. `timeoutMs`
    /// bounds the attempt and later the detection of a dead server.
    virtual bool Connect(const std::string& host, uint16_t port, uint32_t connectData,
                         int timeoutMs) = 0;
    /// Queues one message; nothing leaves before Flush or the next Poll.
    virtual void Send(uint8_t channel, const Bytes& bytes, bool reliable) = 0;
    /// Answers the next event without blocking.
    virtual bool Poll(TransportEvent& out) = 0;
    /// Sends everything queued now.
    virtual void Flush() = 0;
    /// Graceful close: a Disconnected event follows once the server acknowledged.
    virtual void Disconnect(uint32_t data) = 0;
    /// Drops the link at once, no event.
    virtual void Reset() = 0;
    /// Forgets the link without a word to the server (a cable pulled): the
    /// server finds out by its timeout.
    virtual void Abandon() { Reset(); }
    virtual bool IsConnected() const = 0;
    /// Smoothed round-trip time in milliseconds.
    virtual int RoundTripMs() const = 0;
    virtual TransportStats Stats() const { return {}; }
};

/// ENet over UDP.
class EnetTransport final : public Transport {
public:
    EnetTransport();
    ~EnetTransport() override;
    bool Connect(const std::string& host, uint16_t port, uint32_t connectData, int timeoutMs) override;
    void Send(uint8_t channel, const Bytes& bytes, bool reliable) override;
    bool Poll(TransportEvent& out) override;
    void Flush() override;
    void Disconnect(uint32_t data) override;
    void Reset() override;
    void Abandon() override;
    bool IsConnected() const override { return m_connected; }
    int RoundTripMs() const override;
    TransportStats Stats() const override;

private:
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    bool m_connected = false;
};

/// Creates an ENet transport (desktop builds).
std::unique_ptr<Transport> MakeEnetTransport();

/// The platform's transport: ENet over UDP on the desktop, a WebSocket in the
/// browser (which cannot send UDP).
std::unique_ptr<Transport> MakeDefaultTransport();

/// Splits "host:port"; false when malformed.
bool SplitHostPort(const std::string& address, std::string& host, uint16_t& port);

}  // namespace net
