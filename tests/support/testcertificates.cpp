// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/testcertificates.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace scrivo::test
{
namespace
{

// Deleters let unique_ptr free each OpenSSL handle with its matching free function, also when
// check throws partway through building a certificate.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Turns an OpenSSL failure into an exception carrying the step's name; makeTestCertificates lets
// it reach the test.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// Builds one v3 extension from its text form, with issuer and subject set in the context so that
// values such as "hash" and "keyid:always" can be worked out from the keys; X509_add_ext stores
// its own copy, so this one is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "certificate extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// issuer == nullptr: a self-signed authority.
Cert makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey)
{
    Cert cert(X509_new());
    X509* x = cert.get();
    // The version field is zero-based: 2 means X.509 v3, which extensions need.
    X509_set_version(x, 2);
    unsigned char serial[8];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit keeps the random 64-bit serial positive.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x));
    BN_free(number);
    // Valid from an hour back, so a clock slightly behind still accepts it, until two days (2 *
    // 86400 seconds) ahead.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 2 * 86400);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer the certificate signs itself: its own subject becomes the issuer name, and
    // its own key signs it below.
    X509* signer = issuer ? issuer : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    addExtension(x, signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(x, signer, NID_ext_key_usage, "serverAuth");
        addExtension(x, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(x, signer, NID_authority_key_identifier, "keyid:always");
    } else {
        addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    check(X509_sign(x, issuer ? issuerKey : key, EVP_sha256()) > 0, "signature");
    return cert;
}

// The data pointer belongs to the BIO, so the bytes are copied before the caller frees the BIO.
QByteArray takeBio(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

QByteArray certificatePem(X509* cert)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    return takeBio(bio.get());
}

QByteArray keyPem(EVP_PKEY* key)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // The key is written unencrypted: no cipher and no passphrase.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key PEM");
    return takeBio(bio.get());
}

} // namespace

TestCertificates makeTestCertificates()
{
    // Both keys are new on every call, so certificates from one call are not trusted by the
    // authority of another.
    const Key caKey(EVP_EC_gen("P-256"));
    const Key serverKey(EVP_EC_gen("P-256"));
    check(caKey && serverKey, "key generation");
    const Cert ca = makeCertificate(caKey.get(), "Scrivo Test Authority", nullptr, nullptr);
    const Cert server = makeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get());
    return {certificatePem(ca.get()), certificatePem(server.get()), keyPem(serverKey.get())};
}

} // namespace scrivo::test
