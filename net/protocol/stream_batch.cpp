#include "net/protocol/stream_batch.h"

#include <fmt/format.h>

#include "net/protocol/codec.h"

namespace net {

void AppendStreamEntry(Bytes& out, const StreamEntry& e, bool withSender) {
    Writer w(out);
    if (withSender) w.VarU32(static_cast<uint32_t>(e.sender));
    w.VarU32(static_cast<uint32_t>(e.viewId));
    w.U16(e.stamp);
    w.VarU32(static_cast<uint32_t>(e.data.size()));
    w.Raw(e.data);
}

bool StreamBatchReader::VarU32(uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (m_pos >= m_in.size()) {
            m_error = "truncated number";
            return false;
        }
        uint8_t b = m_in[m_pos++];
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
    if (m_withSender && !VarU32(sender)) return false;
    if (!VarU32(view)) return false;
    if (view == 0 || view > 0x7FFFFFFF || sender > 0x7FFFFFFF) {
        m_error = fmt::format("bad view {} or sender {}", view, sender);
        return false;
    }
    if (m_in.size() - m_pos < 2) {
        m_error = "truncated stamp";
        return false;
    }
    uint16_t stamp = uint16_t(m_in[m_pos] | (m_in[m_pos + 1] << 8));
    m_pos += 2;
    if (!VarU32(len)) return false;
    if (len > kMaxStreamEntryBytes || len > m_in.size() - m_pos) {
        m_error = fmt::format("entry of {} bytes does not fit", len);
        return false;
    }
    out.sender = int(sender);
    out.viewId = int(view);
    out.stamp = stamp;
    out.data = m_in.subspan(m_pos, len);
    m_pos += len;
    return true;
}

}  // namespace net
