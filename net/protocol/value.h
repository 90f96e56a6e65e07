#pragma once
// The typed values that travel on the wire: properties, RPC arguments and
// operation parameters all use them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace net {

class Value;

/// Table keys are either 32-bit integers or strings.
using TableKey = std::variant<int32_t, std::string>;

/// An ordered key/value table (properties, expected values). Keys are unique;
/// insertion order is kept so that the wire form is deterministic.
class Table {
public:
    Table() = default;
    Table(std::initializer_list<std::pair<TableKey, Value>> entries);

    /// Sets or replaces `key`.
    void Set(TableKey key, Value value);
    /// Adds an entry whose key the caller knows to be new (the decoder, which
    /// has checked already); no search.
    void Append(TableKey key, Value value);
    /// Removes `key`; answers whether it was present.
    bool Erase(const TableKey& key);
    const Value* Find(const TableKey& key) const;
    Value* Find(const TableKey& key);
    bool Contains(const TableKey& key) const { return Find(key) != nullptr; }
    /// Copies every entry of `other` into this table; null values remove the key.
    void Merge(const Table& other);

    using Entry = std::pair<TableKey, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;
    size_t Size() const;
    bool Empty() const;
    const_iterator begin() const;
    const_iterator end() const;
    const std::vector<Entry>& Entries() const { return m_entries; }

    bool operator==(const Table& other) const;

private:
    std::vector<Entry> m_entries;
};

/// A value of a registered custom type: a one-byte code and its serialised bytes.
struct CustomValue {
    uint8_t code = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const CustomValue&) const = default;
};

using Bytes = std::vector<uint8_t>;

/// Wire type tags. The numeric values are part of the protocol.
enum class ValueType : uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Short = 3,
    Int = 4,
    Long = 5,
    Float = 6,
    Double = 7,
    String = 8,
    ByteArray = 9,
    IntArray = 10,
    StringArray = 11,
    ObjectArray = 12,
    Table = 13,
    Custom = 14,
};

/// A self-describing value. Constructors are explicit about the wire type so
/// that an int stays an int and a byte stays a byte on every peer.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, int64_t, float,
                                 double, std::string, Bytes, std::vector<int32_t>,
                                 std::vector<std::string>, std::vector<Value>, Table, CustomValue>;

    Value() = default;
    Value(bool v) : m_v(v) {}
    Value(uint8_t v) : m_v(v) {}
    Value(int16_t v) : m_v(v) {}
    Value(int32_t v) : m_v(v) {}
    Value(int64_t v) : m_v(v) {}
    Value(float v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(std::string v) : m_v(std::move(v)) {}
    Value(const char* v) : m_v(std::string(v)) {}
    Value(std::string_view v) : m_v(std::string(v)) {}
    Value(Bytes v) : m_v(std::move(v)) {}
    Value(std::vector<int32_t> v) : m_v(std::move(v)) {}
    Value(std::vector<std::string> v) : m_v(std::move(v)) {}
    Value(std::vector<Value> v) : m_v(std::move(v)) {}
    Value(Table v) : m_v(std::move(v)) {}
    Value(CustomValue v) : m_v(std::move(v)) {}

    ValueType Type() const { return static_cast<ValueType>(m_v.index()); }
    bool IsNull() const { return Type() == ValueType::Null; }

    /// The stored value when it has exactly type T, else nullptr.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&m_v);
    }
    template <class T>
    T* Get() {
        return std::get_if<T>(&m_v);
    }
    /// Any integer type widened to 64 bits.
    std::optional<int64_t> AsInteger() const;

    const Storage& Raw() const { return m_v; }
    bool operator==(const Value& other) const { return m_v == other.m_v; }

    /// Short human-readable form for logs and test messages.
    std::string ToString() const;

private:
    Storage m_v;
};

// Defined here, where Value is complete.
inline size_t Table::Size() const { return m_entries.size(); }
inline bool Table::Empty() const { return m_entries.empty(); }
inline Table::const_iterator Table::begin() const { return m_entries.begin(); }
inline Table::const_iterator Table::end() const { return m_entries.end(); }
inline void Table::Append(TableKey key, Value value) {
    m_entries.emplace_back(std::move(key), std::move(value));
}

std::string_view TypeName(ValueType t);

/// Whether every key of `expected` holds exactly that value (same type) in
/// `current`; an expected null matches a missing key.
bool Matches(const Table& current, const Table& expected);

}  // namespace net
