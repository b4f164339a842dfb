#pragma once

#include <optional>
#include <string>

namespace BookServer {

// The development server's own certificate authority and the loopback certificate it signed,
// kept in the server's folder so that clients trust one CA file across restarts. Made at the
// first start (EC P-256 keys, private keys owner-only); later starts reuse them.
class ServerCertificates {
public:
    std::string caCert;      // PEM: what clients give as their CA bundle
    std::string serverCert;  // PEM, signed by the CA, valid for 127.0.0.1 and localhost
    std::string serverKey;

    // The files in folder, made when any is missing. nullopt (reason in error) when they could not
    // be made.
    static std::optional<ServerCertificates> Ensure(const std::string& folder, std::string* error = nullptr);
    // A certificate for 127.0.0.1 that no CA signed (the "bad certificate" fault), in folder.
    static std::optional<ServerCertificates> Untrusted(const std::string& folder, std::string* error = nullptr);
};

}  // namespace BookServer
