// The remote-configuration request in a browser: a synchronous request from
// the page (the caller expects an answer at once, as from the desktop's
// blocking client). Browsers give a synchronous request no time-out of its own.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <future>

#include "game/services/ccu_manage.h"

engine::Result<std::string> FetchConfigDocument(const std::string& host, std::uint16_t port,
                                                const std::string& environment,
                                                const std::string& user, int /*timeoutMs*/) {
    // 'S' + body on success, 'E' + reason otherwise; the page allocates, we free.
    char* answer = reinterpret_cast<char*>(EM_ASM_INT(
        {
            var url = 'http://' + UTF8ToString($0) + ':' + $1 + UTF8ToString($2) + '?env=' +
                      encodeURIComponent(UTF8ToString($3)) + '&user=' + encodeURIComponent(UTF8ToString($4));
            var out;
            try {
                var x = new XMLHttpRequest();
                x.open('GET', url, false);
                x.send(null);
                out = x.status == 200 ? 'S' + x.responseText : 'EHTTP ' + x.status;
            } catch (e) {
                out = 'E' + e;
            }
            return allocateUTF8(out);
        },
        host.c_str(), int(port), CCUManage::kPath, environment.c_str(), user.c_str()));
    if (!answer) return engine::Error{"no answer from " + host};
    const std::string text(answer);
    std::free(answer);
    if (text.empty() || text[0] != 'S')
        return engine::Error{"no answer from " + host + ":" + std::to_string(port) + " (" +
                             (text.empty() ? "" : text.substr(1)) + ")"};
    return text.substr(1);
}

std::future<engine::Result<std::string>> StartConfigFetch(const std::string& host,
                                                          std::uint16_t port,
                                                          const std::string& environment,
                                                          const std::string& user, int timeoutMs) {
    std::promise<engine::Result<std::string>> answer;
    answer.set_value(FetchConfigDocument(host, port, environment, user, timeoutMs));
    return answer.get_future();
}
