/*
 * Reads a property as an int, whether it is stored as an integer or as text.
 */
#include "game/match/property_utils.h"

#include <charconv>

namespace PropertyUtils {

int ParseInt(const net::Value* v) {
    if (!v) return 0;
    if (auto i = v->AsInteger()) return static_cast<int>(*i);
    if (const auto* s = v->Get<std::string>()) {
        int out = 0;
        const char* b = s->data();
        const char* e = b + s->size();
        while (b < e && *b == ' ') ++b;
        auto [p, ec] = std::from_chars(b, e, out);
        // The whole text must be a number: "12" gives 12, "12a" gives 0.
        if (ec == std::errc() && p == e) return out;
    }
    return 0;
}

}  // namespace PropertyUtils
