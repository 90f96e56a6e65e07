/*
 * Implements the ordered table and the inspection helpers of the tagged value. A table is one
 * vector searched from the front, so a lookup costs time in proportion to its size, and in return
 * entries keep their insertion order. Set, Erase and Merge preserve unique keys, which equality
 * relies on. Comparisons go key by key through Find and therefore ignore order, but they respect
 * the stored type: a byte 1 is not equal to an int 1.
 */
#include "net/protocol/value.h"

#include <fmt/format.h>

namespace net {

Table::Table(std::initializer_list<std::pair<TableKey, Value>> entries) {
    // Going through Set means a key repeated in the list keeps its first position and takes its
    // last value.
    for (const auto& [k, v] : entries) Set(k, v);
}

void Table::Set(TableKey key, Value value) {
    for (auto& e : m_entries) {
        if (e.first == key) {
            // Overwriting in place leaves the key where it was, so an update does not change the
            // wire order.
            e.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

bool Table::Erase(const TableKey& key) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

// The pointer aims into the vector, so a later Set of a new key or an Erase can leave it dangling.
const Value* Table::Find(const TableKey& key) const {
    for (const auto& e : m_entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* Table::Find(const TableKey& key) {
    for (auto& e : m_entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

void Table::Merge(const Table& other) {
    for (const auto& [k, v] : other) {
        // A null is an instruction to remove and is not stored: {a:1, b:2} merged with {a:null,
        // c:3} gives {b:2, c:3}.
        if (v.IsNull())
            Erase(k);
        else
            Set(k, v);
    }
}

bool Table::operator==(const Table& other) const {
    // With equal sizes and unique keys, finding each of our entries in the other table is enough;
    // no reverse pass is needed.
    if (Size() != other.Size()) return false;
    for (const auto& [k, v] : m_entries) {
        const Value* o = other.Find(k);
        if (!o || !(*o == v)) return false;
    }
    return true;
}

bool Matches(const Table& current, const Table& expected) {
    for (const auto& [k, v] : expected) {
        const Value* cur = current.Find(k);
        if (!cur) {
            // An expected null also accepts a key that is present and holds null, through the
            // equality test below.
            if (!v.IsNull()) return false;
        } else if (!(*cur == v)) {
            return false;
        }
    }
    return true;
}

// Get needs the exact stored type, so each width has its own case. Bool, float and double are not
// converted and give nullopt.
std::optional<int64_t> Value::AsInteger() const {
    switch (Type()) {
        case ValueType::Byte: return *Get<uint8_t>();
        case ValueType::Short: return *Get<int16_t>();
        case ValueType::Int: return *Get<int32_t>();
        case ValueType::Long: return *Get<int64_t>();
        default: return std::nullopt;
    }
}

std::string_view TypeName(ValueType t) {
    switch (t) {
        case ValueType::Null: return "null";
        case ValueType::Bool: return "bool";
        case ValueType::Byte: return "byte";
        case ValueType::Short: return "short";
        case ValueType::Int: return "int";
        case ValueType::Long: return "long";
        case ValueType::Float: return "float";
        case ValueType::Double: return "double";
        case ValueType::String: return "string";
        case ValueType::ByteArray: return "byte[]";
        case ValueType::IntArray: return "int[]";
        case ValueType::StringArray: return "string[]";
        case ValueType::ObjectArray: return "object[]";
        case ValueType::Table: return "table";
        case ValueType::Custom: return "custom";
    }
    // Reached only by a number outside the enum, such as 15 cast to ValueType.
    return "?";
}

namespace {
std::string KeyString(const TableKey& k) {
    if (const auto* i = std::get_if<int32_t>(&k)) return std::to_string(*i);
    // The quotes keep the string key "5" apart from the integer key 5 in the output.
    return fmt::format("\"{}\"", std::get<std::string>(k));
}
}  // namespace

std::string Value::ToString() const {
    switch (Type()) {
        case ValueType::Null: return "null";
        case ValueType::Bool: return *Get<bool>() ? "true" : "false";
        case ValueType::Byte:
        case ValueType::Short:
        case ValueType::Int:
        case ValueType::Long: return std::to_string(*AsInteger());
        case ValueType::Float: return fmt::format("{}f", *Get<float>());
        case ValueType::Double: return fmt::format("{}", *Get<double>());
        case ValueType::String: return fmt::format("\"{}\"", *Get<std::string>());
        // Arrays of bytes, ints and strings print only their element count, which keeps log lines
        // short.
        case ValueType::ByteArray: return fmt::format("byte[{}]", Get<Bytes>()->size());
        case ValueType::IntArray: return fmt::format("int[{}]", Get<std::vector<int32_t>>()->size());
        case ValueType::StringArray:
            return fmt::format("string[{}]", Get<std::vector<std::string>>()->size());
        case ValueType::ObjectArray: {
            std::string s = "[";
            // A comma follows every element, the last included, so two ints print as [1,2,].
            for (const auto& v : *Get<std::vector<Value>>()) s += v.ToString() + ",";
            return s + "]";
        }
        case ValueType::Table: {
            std::string s = "{";
            for (const auto& [k, v] : *Get<Table>()) s += KeyString(k) + ":" + v.ToString() + ",";
            return s + "}";
        }
        case ValueType::Custom:
            return fmt::format("custom{}[{}]", Get<CustomValue>()->code,
                               Get<CustomValue>()->bytes.size());
    }
    return "?";
}

}  // namespace net
