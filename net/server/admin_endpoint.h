#pragma once
// The operator's admin page: GET /admin (the page itself, no data) and its
// API under /admin/api (state, kick, close room), every call of which must
// carry "Authorization: Bearer <admin token>". The token comes from the
// settings, is compared in constant time and never logged; without one the
// API is off. Actions run on the server thread (RoomServer::Enqueue).

#include <string>
#include <string_view>

#include "net/server/http_service.h"

namespace net {

class RoomServer;

/// True when `given` equals `expected`; the time taken depends only on `expected`'s length.
bool SameSecret(std::string_view given, std::string_view expected);

void AddAdminEndpoints(HttpService& http, RoomServer& server, std::string adminToken);

/// The page's HTML (admin_page.cpp).
const std::string& AdminPageHtml();

}  // namespace net
