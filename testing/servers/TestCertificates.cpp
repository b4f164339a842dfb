/*
 * Makes a short-lived authority and a server certificate by running openssl three times: a
 * self-signed CA, a server key with its signing request, and the signing itself. The last step
 * reads files that the first two and the extension file's writer leave behind, so the order is
 * fixed. The first failure ends the work with nullopt and leaves the files made so far in the
 * folder.
 */
#include "testing/servers/TestCertificates.h"

#include <arpa/inet.h>

#include <fstream>

#include "engine/platform/Process.h"

namespace pbtest {

int RunProgram(const std::vector<std::string>& argv) {
    return engine::Process::Run(argv, engine::Process::ErrorOutput::Discard);
}

namespace {

bool IsIpAddress(const std::string& name) {
    // Sixteen bytes hold an IPv6 address, the larger of the two results.
    unsigned char buffer[16];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

}  // namespace

std::optional<TestCertificates> TestCertificates::Create(const std::string& dir, const std::vector<std::string>& hostNames) {
    TestCertificates c{dir + "/ca.pem", dir + "/ca.key", dir + "/server.pem", dir + "/server.key"};
    const std::string csr = dir + "/server.csr";
    const std::string ext = dir + "/server.ext";
    {
        // The enclosing block closes the stream, which flushes the file before openssl reads it.
        std::ofstream out(ext);
        out << "basicConstraints=critical,CA:FALSE\n"
               "keyUsage=critical,digitalSignature,keyEncipherment\n"
               "extendedKeyUsage=serverAuth\n"
               "subjectAltName=";
        for (size_t i = 0; i < hostNames.size(); ++i) {
            out << (i ? "," : "") << (IsIpAddress(hostNames[i]) ? "IP:" : "DNS:") << hostNames[i];
        }
        out << "\n";
        if (!out) return std::nullopt;
    }
    const std::string cn = hostNames.empty() ? "server" : hostNames.front();
    const std::vector<std::vector<std::string>> steps = {
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         c.caKey, "-out", c.caCert, "-days", "2", "-subj", "/CN=Picture Book Test CA", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
        {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", c.serverKey,
         "-out", csr, "-subj", "/CN=" + cn},
        {"openssl", "x509", "-req", "-in", csr, "-CA", c.caCert, "-CAkey", c.caKey, "-CAcreateserial", "-out",
         c.serverCert, "-days", "2", "-extfile", ext},
    };
    for (const auto& step : steps) {
        if (RunProgram(step) != 0) return std::nullopt;
    }
    return c;
}

}  // namespace pbtest
