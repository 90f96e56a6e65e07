#pragma once
// The page the browser build runs in (browser-only files include this).

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <cstdint>
#include <string>

#include "net/protocol/websocket_framing.h"

namespace net::webpage {

/// A page served over https may open only wss:// sockets.
inline bool IsSecure() {
    return EM_ASM_INT({
               return (typeof location != 'undefined' && location.protocol == 'https:') ? 1 : 0;
           }) != 0;
}

/// The ws:// or wss:// (as the page is served) address of a room-service port.
inline std::string SocketUrl(const std::string& host, uint16_t port) {
    return ws::Url(host, port, IsSecure());
}

/// Opens a socket speaking our subprotocol; 0 or less when the browser refuses.
inline EMSCRIPTEN_WEBSOCKET_T OpenSocket(const std::string& url) {
    EmscriptenWebSocketCreateAttributes attrs;
    emscripten_websocket_init_create_attributes(&attrs);
    attrs.url = url.c_str();
    attrs.protocols = ws::kSubprotocol;
    attrs.createOnMainThread = EM_TRUE;
    return emscripten_websocket_new(&attrs);
}

}  // namespace net::webpage
