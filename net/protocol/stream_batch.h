#pragma once
// Packed state-stream batches: the payload of a Stream request (one client's
// views) and of a Stream event (every other member's views, gathered by the
// server). Entries follow each other until the end of the bytes:
//   request entry: view id varint, stamp u16, length varint, data
//   event entry:   sender varint, view id varint, stamp u16, length varint, data
// The stamp is the sender's estimate of server time in 10 ms units, wrapping;
// it orders states (an older one never overwrites a newer one) and spaces
// them for interpolation.

#include <cstdint>
#include <span>
#include <string>

#include "net/protocol/value.h"

namespace net {

/// Largest state one view may write per send.
inline constexpr uint32_t kMaxStreamEntryBytes = 1024;
/// Server time units of a stamp.
inline constexpr int kStreamStampMs = 10;

struct StreamEntry {
    int sender = 0;  ///< only in event batches
    int viewId = 0;
    uint16_t stamp = 0;
    std::span<const uint8_t> data;
};

/// Appends one entry; `withSender` for the server's event batches.
void AppendStreamEntry(Bytes& out, const StreamEntry& e, bool withSender);

/// Walks the entries of a batch. Stops at the first malformed entry and
/// reports it through Error(); entries read before it stay valid.
class StreamBatchReader {
public:
    StreamBatchReader(std::span<const uint8_t> in, bool withSender) : m_in(in), m_withSender(withSender) {}
    /// Reads the next entry; false at the end or on malformed input.
    bool Next(StreamEntry& out);
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    /// Bytes of the entry returned last (as it appears in the batch).
    std::span<const uint8_t> LastRaw() const { return m_in.subspan(m_lastStart, m_pos - m_lastStart); }

private:
    bool VarU32(uint32_t& v);
    std::span<const uint8_t> m_in;
    bool m_withSender;
    size_t m_pos = 0, m_lastStart = 0;
    std::string m_error;
};

/// Serial-number comparison of stamps: whether `a` is later than `b`.
inline bool StampNewer(uint16_t a, uint16_t b) {
    return a != b && uint16_t(a - b) < 0x8000;
}

}  // namespace net
