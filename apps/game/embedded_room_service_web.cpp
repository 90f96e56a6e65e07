// In a browser the page's own server is the room service (browsers cannot
// host one); its name server listens on the usual port unless the page says.
#include <emscripten/emscripten.h>

#include <string>

#include "embedded_room_service.h"
#include "engine/core/log.h"
#include "game/lobby/menu_connection.h"

void StartEmbedded(engine::App&, MenuConnection& conn) {
    char host[256] = {};
    EM_ASM({ stringToUTF8((typeof location != 'undefined' && location.hostname) || '127.0.0.1', $0, $1); },
           host, int(sizeof host));
    const std::string server = std::string(host[0] ? host : "127.0.0.1") + ":5155";
    engine::log::Info("room service of the page: {}", server);
    conn.UseServer(server);
}
