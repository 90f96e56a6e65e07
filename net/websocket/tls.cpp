/*
 * Builds the Asio TLS contexts for both ends of a connection and turns a failure into one line of
 * text for the caller. The server path asks in order whether both names are given, both files are
 * readable, the certificate parses, the key parses and the two belong together, so the message
 * names the first thing that is wrong. CheckTlsFiles runs that same path and drops the context, so
 * a check and a real start judge the files by the same steps.
 */
#include "net/websocket/tls.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <cstdio>

#include <fstream>

#include "net/websocket/tls_context.h"

namespace net {
namespace tlsctx {
namespace {
constexpr auto kNoOldProtocols = asio::ssl::context::default_workarounds |
                                 asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                                 asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1;

// Tells a file that is no key from a key of another certificate (the context's own
// loading reports both alike).
bool IsPemKey(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    // A failed parse leaves entries in the thread's OpenSSL error queue, where a later call could
    // report them as its own.
    ERR_clear_error();
    const bool ok = key != nullptr;
    EVP_PKEY_free(key);
    return ok;
}

bool Readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Opening is not enough: peek must deliver a byte, so an empty file counts as unreadable too.
    return in.good() && in.peek() != std::ifstream::traits_type::eof();
}
}  // namespace

std::shared_ptr<asio::ssl::context> Server(const TlsFiles& f, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::shared_ptr<asio::ssl::context>();
    };
    if (f.certFile.empty() || f.keyFile.empty())
        return fail("TLS needs both a certificate file and a key file");
    if (!Readable(f.certFile)) return fail("cannot read the TLS certificate file " + f.certFile);
    if (!Readable(f.keyFile)) return fail("cannot read the TLS key file " + f.keyFile);
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    asio::error_code ec;
    ctx->set_options(kNoOldProtocols | asio::ssl::context::single_dh_use, ec);
    ctx->use_certificate_chain_file(f.certFile, ec);
    if (ec) return fail(f.certFile + " is not a PEM certificate chain (" + ec.message() + ")");
    // Runs before the context loads the key, so that a failure there can be put down to a key of
    // another certificate.
    if (!IsPemKey(f.keyFile)) return fail(f.keyFile + " is not a PEM private key");
    ctx->use_private_key_file(f.keyFile, asio::ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(ctx->native_handle()) != 1)
        return fail("the key in " + f.keyFile + " does not belong to the certificate in " +
                    f.certFile);
    return ctx;
}

std::shared_ptr<asio::ssl::context> Client(const std::string& trusted, std::string* error) {
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    asio::error_code ec;
    ctx->set_options(kNoOldProtocols, ec);
    if (trusted.empty())
        ctx->set_default_verify_paths(ec);
    else
        ctx->load_verify_file(trusted, ec);
    if (ec) {
        if (error) *error = "cannot load trusted certificates " + trusted + ": " + ec.message();
        return nullptr;
    }
    // OpenSSL clients do not check the peer unless told to; without this the authorities loaded
    // above would have no effect.
    ctx->set_verify_mode(asio::ssl::verify_peer);
    return ctx;
}

}  // namespace tlsctx

std::string CheckTlsFiles(const TlsFiles& files) {
    std::string err;
    return tlsctx::Server(files, &err) ? std::string() : err;
}

}  // namespace net
