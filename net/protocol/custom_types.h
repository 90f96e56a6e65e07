#pragma once
// Process-wide registry of custom value types: a one-byte code with the
// functions that turn an object into bytes and back. Register once at start-up
// (before values of that type are sent or received); lookups are thread-safe.

#include <any>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <typeindex>

#include "net/protocol/value.h"

namespace net {

class CustomTypes {
public:
    using SerializeFn = std::function<Bytes(const std::any&)>;
    /// Answers the object, or an empty any when the bytes do not decode.
    using DeserializeFn = std::function<std::any(std::span<const uint8_t>)>;

    /// Registers (or replaces) the type with `code`.
    static void Register(uint8_t code, std::type_index type, SerializeFn serialize,
                         DeserializeFn deserialize);

    /// Typed registration: `serialize(const T&)` and `deserialize(bytes) -> optional<T>`.
    template <class T>
    static void Register(uint8_t code, std::function<Bytes(const T&)> serialize,
                         std::function<std::optional<T>(std::span<const uint8_t>)> deserialize) {
        Register(
            code, typeid(T),
            [serialize](const std::any& a) { return serialize(std::any_cast<const T&>(a)); },
            [deserialize](std::span<const uint8_t> b) -> std::any {
                auto v = deserialize(b);
                if (!v) return {};
                return std::any(std::move(*v));
            });
    }

    static void Unregister(uint8_t code);
    static bool IsRegistered(uint8_t code);

    /// Builds the wire value of `object`; null when T is not registered.
    template <class T>
    static Value Make(const T& object) {
        auto c = MakeAny(typeid(T), std::any(object));
        if (!c) return Value();
        return Value(std::move(*c));
    }
    /// Decodes a custom value as T; nullopt when it is another type or does not decode.
    template <class T>
    static std::optional<T> Read(const Value& v) {
        const auto* c = v.Get<CustomValue>();
        if (!c) return std::nullopt;
        std::any a = ReadAny(*c, typeid(T));
        if (!a.has_value()) return std::nullopt;
        return std::any_cast<T>(std::move(a));
    }

    /// Decoder hook: a registered code must deserialise; unknown codes pass.
    static bool Validate(const CustomValue& c, std::string& why);

private:
    static std::optional<CustomValue> MakeAny(std::type_index type, const std::any& object);
    static std::any ReadAny(const CustomValue& c, std::type_index type);
};

}  // namespace net
