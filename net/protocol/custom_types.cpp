/*
 * Keeps one process-wide map from a one-byte code to a C++ type and the two functions that convert
 * it, guarded by a reader/writer lock. Registration changes take the lock exclusively, while
 * lookups share it. Stored functions run with the shared lock still held, so they must not
 * register or unregister types themselves.
 */
#include "net/protocol/custom_types.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace net {
namespace {

struct Entry {
    std::type_index type{typeid(void)};
    CustomTypes::SerializeFn serialize;
    CustomTypes::DeserializeFn deserialize;
};

struct Registry {
    std::shared_mutex mutex;
    std::map<uint8_t, Entry> byCode;
};

// Built on first use, so a registration made during static initialisation still finds a
// constructed map.
Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

void CustomTypes::Register(uint8_t code, std::type_index type, SerializeFn serialize,
                           DeserializeFn deserialize) {
    std::unique_lock lock(Reg().mutex);
    Reg().byCode[code] = Entry{type, std::move(serialize), std::move(deserialize)};
}

void CustomTypes::Unregister(uint8_t code) {
    std::unique_lock lock(Reg().mutex);
    Reg().byCode.erase(code);
}

bool CustomTypes::IsRegistered(uint8_t code) {
    std::shared_lock lock(Reg().mutex);
    return Reg().byCode.count(code) != 0;
}

bool CustomTypes::Validate(const CustomValue& c, std::string& why) {
    std::shared_lock lock(Reg().mutex);
    auto it = Reg().byCode.find(c.code);
    if (it == Reg().byCode.end()) return true;
    if (!it->second.deserialize(c.bytes).has_value()) {
        why = "bytes do not deserialise";
        return false;
    }
    return true;
}

std::optional<CustomValue> CustomTypes::MakeAny(std::type_index type, const std::any& object) {
    std::shared_lock lock(Reg().mutex);
    // Searches in ascending code order, so a type registered under two codes is written with the
    // lower one.
    for (const auto& [code, e] : Reg().byCode) {
        if (e.type == type) return CustomValue{code, e.serialize(object)};
    }
    return std::nullopt;
}

std::any CustomTypes::ReadAny(const CustomValue& c, std::type_index type) {
    std::shared_lock lock(Reg().mutex);
    auto it = Reg().byCode.find(c.code);
    // Without the type test, Read could any_cast an object of another type and throw.
    if (it == Reg().byCode.end() || it->second.type != type) return {};
    return it->second.deserialize(c.bytes);
}

}  // namespace net
