// The browser's form of HttpGet: a synchronous request from the page (browsers give
// it no time-out of its own).
#include <emscripten/emscripten.h>

#include <cctype>
#include <cstdlib>

#include "game/services/http_get.h"

namespace {
// Encodes byte by byte, leaving letters, digits and - _ . ~ as they are: a space (0x20) becomes
// %20, and a two-byte UTF-8 character becomes two such groups.
std::string UrlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Reading as unsigned char keeps the value in 0..255, which isalnum requires and the two
    // lookups in hex rely on.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

engine::Result<HttpAnswer> HttpGet(const std::string& host, std::uint16_t port,
                                   const std::string& path,
                                   const std::vector<std::pair<std::string, std::string>>& query,
                                   int /*timeoutMs*/) {
    std::string url = "http://" + host + ":" + std::to_string(port) + path;
    // The first pair is joined with '?' and later ones with '&'; an empty query adds neither. Only
    // keys and values are encoded, so path must already be fit for a URL.
    char sep = '?';
    for (const auto& [k, v] : query) {
        url += sep + UrlEncode(k) + "=" + UrlEncode(v);
        sep = '&';
    }
    // "<status> <body>" on an answer, "E<reason>" otherwise; the page allocates, we free.
    char* answer = reinterpret_cast<char*>(EM_ASM_INT(
        {
            var out;
            try {
                var x = new XMLHttpRequest();
                x.open('GET', UTF8ToString($0), false);
                x.send(null);
                out = x.status + ' ' + x.responseText;
            } catch (e) {
                out = 'E' + e;
            }
            return allocateUTF8(out);
        },
        url.c_str()));
    if (!answer) return engine::Error{"no answer from " + host};
    const std::string text(answer);
    std::free(answer);
    // A status starts with a digit, so a leading E can only be the page's error mark.
    if (text.empty() || text[0] == 'E')
        return engine::Error{"no answer from " + host + " (" + (text.empty() ? "" : text.substr(1)) + ")"};
    // Splits at the first space alone, so spaces in the body survive: "200 a b" gives status 200
    // and body "a b".
    const size_t space = text.find(' ');
    HttpAnswer a;
    a.status = std::atoi(text.substr(0, space).c_str());
    if (space != std::string::npos) a.body = text.substr(space + 1);
    return a;
}
