#pragma once
// The page the browser build runs in (browser-only files include this).

#include <emscripten/emscripten.h>

namespace net::webpage {

/// A page served over https may open only wss:// sockets.
inline bool IsSecure() {
    return EM_ASM_INT({
               return (typeof location != 'undefined' && location.protocol == 'https:') ? 1 : 0;
           }) != 0;
}

}  // namespace net::webpage
