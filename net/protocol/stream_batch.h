#pragma once
// Packed state-stream batches: the payload of a Stream request (one client's
// views) and of a Stream event (every other member's views, gathered by the
// server). Entries follow each other until the end of the bytes:
//   request entry: view id varint, stamp u16, length varint, data
//   event batch:   base stamp u16, then entries of
//                  sender varint, zigzag(view id - sender * 1000) varint,
//                  zigzag(stamp - base) varint, length varint, data
// The stamp is the sender's estimate of server time in 10 ms units, wrapping;
// it orders states (an older one never overwrites a newer one) and spaces
// them for interpolation. Event entries are relative to their sender and to
// the batch's base so that a typical one costs 4 bytes plus its data: the
// downstream of a 30-player room is 29 of them per tick.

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

/// Appends one request-form entry.
void AppendStreamEntry(Bytes& out, const StreamEntry& e);
/// Starts an event batch (empty `out`) whose entries are relative to `base`.
void BeginEventBatch(Bytes& out, uint16_t base);
/// Appends one event-form entry to a batch begun with `base`.
void AppendEventEntry(Bytes& out, const StreamEntry& e, uint16_t base);

/// Walks the entries of a batch. Stops at the first malformed entry and
/// reports it through Error(); entries read before it stay valid.
class StreamBatchReader {
public:
    /// `eventForm` for the server's batches (base stamp, relative entries).
    StreamBatchReader(std::span<const uint8_t> in, bool eventForm);
    /// Reads the next entry; false at the end or on malformed input.
    bool Next(StreamEntry& out);
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    /// Bytes of the entry returned last (as it appears in the batch).
    std::span<const uint8_t> LastRaw() const {
        return m_in.subspan(m_lastStart, m_pos - m_lastStart);
    }

private:
    bool VarU32(uint32_t& v);
    std::span<const uint8_t> m_in;
    bool m_withSender;
    uint16_t m_base = 0;
    size_t m_pos = 0, m_lastStart = 0;
    std::string m_error;
};

/// Serial-number comparison of stamps: whether `a` is later than `b`.
inline bool StampNewer(uint16_t a, uint16_t b) { return a != b && uint16_t(a - b) < 0x8000; }

}  // namespace net
