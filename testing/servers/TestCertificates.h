#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pbtest {

// A throw-away certificate authority and a server certificate it signed, made with the openssl
// command in a folder of the caller's (a test's temp dir). EC keys keep it to a few milliseconds.
struct TestCertificates {
    std::string caCert;      // PEM: give this to the client as its CA bundle
    std::string caKey;
    std::string serverCert;  // PEM, signed by the CA
    std::string serverKey;

    // hostNames: DNS names or IP addresses the server certificate is valid for.
    static std::optional<TestCertificates> Create(const std::string& dir,
                                                  const std::vector<std::string>& hostNames = {"localhost", "127.0.0.1"});
};

// Runs a program with an argument vector (no shell), its input empty and its output and errors
// discarded; returns its exit status, or -1 when it could not run.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace pbtest
