/*
 * Writes and reads the binary state of streamed components, low byte first, and packs rotations
 * into 32 bits. The stream carries no type marks, so the reader must call the same sequence of
 * types as the writer. Each read checks the remaining length through Need, and the first failure
 * makes all later reads fail. After a failed read the target may already be partly written and
 * should be discarded.
 */
#include "net/view/stream_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace net {

namespace {
constexpr float kSmallestMax =
    0.70710678f;  // no other component of a unit quaternion exceeds 1/sqrt2
// Three components of 10 bits and a 2-bit index fill exactly 32 bits.
constexpr uint32_t kBits = 10;
constexpr uint32_t kMaxQ = (1u << kBits) - 1;
}  // namespace

// Converted to unsigned first so that the shift works on plain bits: -2 is 0xFFFE and goes out as
// FE, FF.
void StreamWriter::WriteI16(int16_t v) {
    auto u = static_cast<uint16_t>(v);
    WriteU8(uint8_t(u));
    WriteU8(uint8_t(u >> 8));
}
void StreamWriter::WriteU32(uint32_t v) {
    for (int i = 0; i < 4; ++i) WriteU8(uint8_t(v >> (8 * i)));
}
void StreamWriter::WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
void StreamWriter::WriteFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}
void StreamWriter::WriteVec3(const glm::vec3& v) {
    WriteFloat(v.x);
    WriteFloat(v.y);
    WriteFloat(v.z);
}
void StreamWriter::WriteRotation(const glm::quat& q) { WriteU32(PackRotation(q)); }

// m_pos never passes the end, so the subtraction cannot wrap.
bool StreamReader::Need(size_t n) {
    if (m_failed || m_in.size() - m_pos < n) {
        m_failed = true;
        return false;
    }
    return true;
}
bool StreamReader::ReadU8(uint8_t& v) {
    if (!Need(1)) return false;
    v = m_in[m_pos++];
    return true;
}
bool StreamReader::ReadBool(bool& v) {
    uint8_t b = 0;
    if (!ReadU8(b)) return false;
    // Only 0 and 1 are valid; another byte suggests that reader and writer disagree on the layout.
    if (b > 1) {
        m_failed = true;
        return false;
    }
    v = b == 1;
    return true;
}
bool StreamReader::ReadI16(int16_t& v) {
    if (!Need(2)) return false;
    v = static_cast<int16_t>(uint16_t(m_in[m_pos] | (m_in[m_pos + 1] << 8)));
    m_pos += 2;
    return true;
}
bool StreamReader::ReadU32(uint32_t& v) {
    if (!Need(4)) return false;
    v = 0;
    // The cast comes before the shift, since a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    for (int i = 0; i < 4; ++i) v |= uint32_t(m_in[m_pos + size_t(i)]) << (8 * i);
    m_pos += 4;
    return true;
}
bool StreamReader::ReadI32(int32_t& v) {
    uint32_t u = 0;
    if (!ReadU32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}
bool StreamReader::ReadFloat(float& v) {
    uint32_t bits = 0;
    if (!ReadU32(bits)) return false;
    std::memcpy(&v, &bits, 4);
    // Infinities and NaN are refused here, before they can spread into positions.
    if (!std::isfinite(v)) {
        m_failed = true;
        return false;
    }
    return true;
}
bool StreamReader::ReadVec3(glm::vec3& v) {
    return ReadFloat(v.x) && ReadFloat(v.y) && ReadFloat(v.z);
}
bool StreamReader::ReadRotation(glm::quat& q) {
    uint32_t packed = 0;
    if (!ReadU32(packed)) return false;
    q = UnpackRotation(packed);
    return true;
}

// Stores the index of the largest component in the top two bits and the other three, in w, x, y, z
// order, at bits 20, 10 and 0. Each maps from -0.7071..0.7071 to 0..1023, so a zero becomes 512.
uint32_t PackRotation(const glm::quat& in) {
    glm::quat q = glm::normalize(in);
    float c[4] = {q.w, q.x, q.y, q.z};
    uint32_t largest = 0;
    for (uint32_t i = 1; i < 4; ++i)
        if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
    // q and -q are the same rotation: make the dropped component positive.
    float sign = c[largest] < 0 ? -1.0f : 1.0f;
    uint32_t packed = largest << 30;
    int shift = 20;
    for (uint32_t i = 0; i < 4; ++i) {
        if (i == largest) continue;
        float v = std::clamp(c[i] * sign, -kSmallestMax, kSmallestMax);
        auto qv = uint32_t(std::lround((v + kSmallestMax) / (2 * kSmallestMax) * float(kMaxQ)));
        // The cap keeps a rounded value from spilling into the neighbouring field.
        packed |= std::min(qv, kMaxQ) << shift;
        shift -= int(kBits);
    }
    return packed;
}

// Must skip and shift exactly as PackRotation does. The missing component follows from the unit
// length, and is positive because the packer chose the sign so.
glm::quat UnpackRotation(uint32_t packed) {
    uint32_t largest = packed >> 30;
    float c[4] = {0, 0, 0, 0};
    float sum = 0;
    int shift = 20;
    for (uint32_t i = 0; i < 4; ++i) {
        if (i == largest) continue;
        uint32_t qv = (packed >> shift) & kMaxQ;
        shift -= int(kBits);
        c[i] = float(qv) / float(kMaxQ) * (2 * kSmallestMax) - kSmallestMax;
        sum += c[i] * c[i];
    }
    // Arbitrary input can hold three values near 0.7071, whose squares sum to 1.5; without the
    // floor at zero the root would be NaN.
    c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    return glm::normalize(glm::quat(c[0], c[1], c[2], c[3]));
}

}  // namespace net
