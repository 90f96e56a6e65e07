/*
 * Packs state-stream entries into byte batches and walks them back out. The append functions add
 * one entry at the end of the caller's buffer; the reader moves a cursor forward over the same
 * layout, one entry per Next(). An event batch has to open with BeginEventBatch, and the same base
 * must go to each AppendEventEntry, because the reader adds the base found in the first two bytes
 * to each stamp difference. Once an error text is set, Failed() holds and Next() returns nothing
 * more.
 */
#include "net/protocol/stream_batch.h"

#include <fmt/format.h>

#include "net/protocol/codec.h"

namespace net {

namespace {
// Moves the sign into the lowest bit so that small numbers of either sign give short varints: 0,
// -1, 1, -2 become 0, 1, 2, 3.
uint32_t ZigZag(int64_t v) { return static_cast<uint32_t>((v << 1) ^ (v >> 63)); }
int64_t UnZigZag(uint32_t u) { return int64_t(u >> 1) ^ -int64_t(u & 1); }
constexpr int kIdsPerActor = 1000;
}  // namespace

void AppendStreamEntry(Bytes& out, const StreamEntry& e) {
    Writer w(out);
    w.VarU32(static_cast<uint32_t>(e.viewId));
    w.U16(e.stamp);
    w.VarU32(static_cast<uint32_t>(e.data.size()));
    w.Raw(e.data);
}

void BeginEventBatch(Bytes& out, uint16_t base) {
    Writer w(out);
    w.U16(base);
}

void AppendEventEntry(Bytes& out, const StreamEntry& e, uint16_t base) {
    Writer w(out);
    w.VarU32(static_cast<uint32_t>(e.sender));
    w.VarU32(ZigZag(int64_t(e.viewId) - int64_t(e.sender) * kIdsPerActor));
    // The 16-bit subtraction wraps and the signed cast takes the shorter way round: stamp 2
    // against base 65534 gives 4, not -65532.
    w.VarU32(ZigZag(int16_t(uint16_t(e.stamp - base))));
    w.VarU32(static_cast<uint32_t>(e.data.size()));
    w.Raw(e.data);
}

StreamBatchReader::StreamBatchReader(std::span<const uint8_t> in, bool eventForm)
    : m_in(in), m_withSender(eventForm) {
    if (!eventForm) return;
    if (in.size() < 2) {
        m_error = "batch without its base stamp";
        return;
    }
    m_base = uint16_t(in[0] | (in[1] << 8));
    m_pos = 2;
}

bool StreamBatchReader::VarU32(uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (m_pos >= m_in.size()) {
            m_error = "truncated number";
            return false;
        }
        uint8_t b = m_in[m_pos++];
        // The fifth byte supplies bits 28 to 31 only, so a higher bit in it would overflow 32
        // bits.
        if (shift == 28 && (b & 0xF0) != 0) {
            m_error = "number too large";
            return false;
        }
        v |= uint32_t(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return true;
    }
    m_error = "number too long";
    return false;
}

bool StreamBatchReader::Next(StreamEntry& out) {
    if (Failed() || m_pos >= m_in.size()) return false;
    m_lastStart = m_pos;
    uint32_t sender = 0, view = 0, len = 0;
    uint16_t stamp = 0;
    int64_t viewId = 0;
    if (m_withSender) {
        uint32_t rel = 0, dstamp = 0;
        if (!VarU32(sender) || !VarU32(rel) || !VarU32(dstamp)) return false;
        viewId = UnZigZag(rel) + int64_t(sender) * kIdsPerActor;
        int64_t d = UnZigZag(dstamp);
        // A larger difference would wrap in the cast below and pass for another stamp.
        if (d < -32768 || d > 32767) {
            m_error = "stamp out of range";
            return false;
        }
        stamp = uint16_t(int64_t(m_base) + d);
    } else {
        if (!VarU32(view)) return false;
        viewId = view;
        if (m_in.size() - m_pos < 2) {
            m_error = "truncated stamp";
            return false;
        }
        stamp = uint16_t(m_in[m_pos] | (m_in[m_pos + 1] << 8));
        m_pos += 2;
    }
    if (viewId <= 0 || viewId > 0x7FFFFFFF || sender > 0x7FFFFFFF) {
        m_error = fmt::format("bad view {} or sender {}", viewId, sender);
        return false;
    }
    view = uint32_t(viewId);
    if (!VarU32(len)) return false;
    // m_pos never exceeds the size, so the subtraction cannot underflow, whereas m_pos + len is
    // not computed before len is known to fit.
    if (len > kMaxStreamEntryBytes || len > m_in.size() - m_pos) {
        m_error = fmt::format("entry of {} bytes does not fit", len);
        return false;
    }
    out.sender = int(sender);
    out.viewId = int(view);
    out.stamp = stamp;
    // A view into the input, not a copy: the batch's bytes must outlive the entry.
    out.data = m_in.subspan(m_pos, len);
    m_pos += len;
    return true;
}

}  // namespace net
