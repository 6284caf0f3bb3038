// TestCertificate: OpenSSL key and X.509 generation.
#include "support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace slg::test {

namespace {

// Generates a P-256 key and a self-signed certificate in memory, then writes both as PEM files
// into the given folder. The deleters tie the OpenSSL objects and C files to unique_ptr, so they
// are released when Check throws halfway. The fields and extensions must be complete before
// signing, since the signature covers them.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension is still owned here and freed below; -1 appends
    // it.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

}  // namespace

TestCertificate TestCertificate::Write(const std::filesystem::path& folder) {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    std::unique_ptr<X509, CertDeleter> cert(X509_new());
    Check(cert != nullptr, "certificate");
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Starting an hour in the past tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("slg test"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // Clients match the host they dialled against these names, so both the address and localhost
    // are listed.
    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // CA:TRUE lets a client use this same certificate as its trust root.
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    TestCertificate files{folder / "cert.pem", folder / "key.pem"};
    std::filesystem::create_directories(folder);
    {
        // The block closes the file, and so flushes it, before the key is written.
        std::unique_ptr<FILE, FileCloser> out(std::fopen(files.certificate.c_str(), "wb"));
        Check(out && PEM_write_X509(out.get(), cert.get()) == 1, "writing certificate");
    }
    {
        std::unique_ptr<FILE, FileCloser> out(std::fopen(files.privateKey.c_str(), "wb"));
        Check(out && PEM_write_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
              "writing key");
    }
    return files;
}

}  // namespace slg::test
