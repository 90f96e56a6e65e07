// In a browser the page's own server is the room server; nothing is hosted here.
#include <emscripten/emscripten.h>

#include <string>

#include "engine/core/log.h"
#include "test_room_host.h"

void EnsureTestServer(engine::App&) {
    engine::log::Info("online test room on the page's server, {}:{}", TestRoomHost(),
                      kTestNameServerPort);
}

std::string TestRoomHost() {
    char host[256] = {};
    EM_ASM(
        {
            stringToUTF8((typeof location != 'undefined' && location.hostname) || '127.0.0.1', $0,
                         $1);
        },
        host, int(sizeof host));
    return host[0] ? host : "127.0.0.1";
}

// Two tabs of one browser are two players: a random part keeps their ids apart.
std::string TestRoomUserSuffix() {
    return std::to_string(EM_ASM_INT({ return Math.floor(Math.random() * 2147483647); }));
}
