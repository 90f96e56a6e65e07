#pragma once
// What an observed component writes into its view's state stream and reads
// back on the other members. Little-endian, no type tags: writer and reader
// of one component must agree on the order, as they are the same code.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <string>

#include "net/protocol/value.h"

namespace net {

class StreamWriter {
public:
    explicit StreamWriter(Bytes& out) : m_out(out) {}
    void WriteU8(uint8_t v) { m_out.push_back(v); }
    void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
    void WriteI16(int16_t v);
    void WriteI32(int32_t v);
    void WriteU32(uint32_t v);
    void WriteFloat(float v);
    void WriteVec3(const glm::vec3& v);
    /// Unit quaternion in 4 bytes (the three smallest components, 10 bits each).
    void WriteRotation(const glm::quat& q);
    size_t Size() const { return m_out.size(); }

private:
    Bytes& m_out;
};

class StreamReader {
public:
    explicit StreamReader(std::span<const uint8_t> in) : m_in(in) {}
    bool ReadU8(uint8_t& v);
    bool ReadBool(bool& v);
    bool ReadI16(int16_t& v);
    bool ReadI32(int32_t& v);
    bool ReadU32(uint32_t& v);
    bool ReadFloat(float& v);
    bool ReadVec3(glm::vec3& v);
    bool ReadRotation(glm::quat& q);
    /// A read ran past the end or met a bad value.
    bool Failed() const { return m_failed; }
    size_t Remaining() const { return m_in.size() - m_pos; }

private:
    bool Need(size_t n);
    std::span<const uint8_t> m_in;
    size_t m_pos = 0;
    bool m_failed = false;
};

/// Packs a unit quaternion into 32 bits: the index of the largest component
/// (2 bits) and the other three in [-1/sqrt2, 1/sqrt2] at 10 bits each.
uint32_t PackRotation(const glm::quat& q);
glm::quat UnpackRotation(uint32_t packed);

}  // namespace net
