#pragma once
// TLS for the server's TCP endpoints (the browser build's page and its
// WebSockets): a certificate chain and its private key, both PEM files.

#include <string>

namespace net {

struct TlsFiles {
    std::string certFile;  ///< PEM certificate chain, the server's own certificate first
    std::string keyFile;   ///< PEM private key of that certificate
    bool enabled() const { return !certFile.empty() || !keyFile.empty(); }
};

/// Empty when both files load and the key belongs to the certificate; else one line
/// naming the file and what is wrong with it.
std::string CheckTlsFiles(const TlsFiles& files);

}  // namespace net
