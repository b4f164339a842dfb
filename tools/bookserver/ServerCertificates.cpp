#include "tools/bookserver/ServerCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "engine/io/Files.h"

namespace BookServer {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key NewKey() { return Key(EVP_EC_gen("P-256")); }

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool ok = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

// A certificate for `key` named `commonName`, signed by issuerKey (itself when issuer is null).
Cert MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority, long serial) {
    Cert cert(X509_new());
    if (!cert) return nullptr;
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 825);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Book server (development)"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = true;
    if (authority) {
        ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
        ok = ok && AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        ok = ok && AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    ok = ok && AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) == 0) return nullptr;
    return cert;
}

bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    if (key) chmod(path.c_str(), 0600);
    const bool ok = cert ? PEM_write_X509(file, cert) == 1 : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(file) == 0 && ok;
}

Key ReadKey(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    Key key(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    return key;
}

Cert ReadCert(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    Cert cert(PEM_read_X509(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    return cert;
}

std::optional<ServerCertificates> Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<ServerCertificates> ServerCertificates::Ensure(const std::string& folder, std::string* error) {
    ServerCertificates files{folder + "/ca.pem", folder + "/server.pem", folder + "/server.key"};
    const std::string caKeyPath = folder + "/ca.key";
    if (engine::Files::IsFile(files.caCert) && engine::Files::IsFile(caKeyPath) && engine::Files::IsFile(files.serverCert) &&
        engine::Files::IsFile(files.serverKey))
        return files;
    if (!engine::Files::CreateDirectories(folder)) return Fail(error, "cannot create the server folder " + folder);
    // Keep an authority made earlier (clients may already trust it); make only what is missing.
    Key caKey = ReadKey(caKeyPath);
    Cert ca = caKey ? ReadCert(files.caCert) : nullptr;
    if (!ca) {
        caKey = NewKey();
        if (!caKey) return Fail(error, "cannot make a key for the certificate authority");
        ca = MakeCertificate(caKey.get(), "Book server development CA", nullptr, nullptr, true, 1);
        if (!ca || !WritePem(caKeyPath, nullptr, caKey.get()) || !WritePem(files.caCert, ca.get(), nullptr))
            return Fail(error, "cannot write the certificate authority to " + files.caCert);
    }
    Key serverKey = NewKey();
    Cert server = serverKey ? MakeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), false, 2) : nullptr;
    if (!server || !WritePem(files.serverKey, nullptr, serverKey.get()) || !WritePem(files.serverCert, server.get(), nullptr))
        return Fail(error, "cannot write the server certificate to " + files.serverCert);
    return files;
}

std::optional<ServerCertificates> ServerCertificates::Untrusted(const std::string& folder, std::string* error) {
    ServerCertificates files{"", folder + "/untrusted.pem", folder + "/untrusted.key"};
    if (engine::Files::IsFile(files.serverCert) && engine::Files::IsFile(files.serverKey)) return files;
    if (!engine::Files::CreateDirectories(folder)) return Fail(error, "cannot create the server folder " + folder);
    Key key = NewKey();
    Cert cert = key ? MakeCertificate(key.get(), "127.0.0.1", nullptr, nullptr, false, 3) : nullptr;
    if (!cert || !WritePem(files.serverKey, nullptr, key.get()) || !WritePem(files.serverCert, cert.get(), nullptr))
        return Fail(error, "cannot write the untrusted certificate to " + files.serverCert);
    return files;
}

}  // namespace BookServer
