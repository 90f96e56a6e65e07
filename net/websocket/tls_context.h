#pragma once
// Asio TLS contexts for net/websocket (C++17 and Asio inside this library only).

#define ASIO_STANDALONE
#include <asio/ssl.hpp>
#include <memory>
#include <string>

#include "net/websocket/tls.h"

namespace net::tlsctx {

/// A server context holding the certificate and key; null and `error` set when they fail.
std::shared_ptr<asio::ssl::context> Server(const TlsFiles& files, std::string* error);
/// A client context that verifies the peer against `trusted` (a PEM file), or against
/// the system's authorities when empty.
std::shared_ptr<asio::ssl::context> Client(const std::string& trusted, std::string* error);

}  // namespace net::tlsctx
