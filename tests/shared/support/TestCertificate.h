/*
 * Builds an RSA key and a certificate signed with it in memory, so TLS tests need no stored
 * credentials. The constructor does all the work or throws; the accessors then only read, either
 * lending the OpenSSL objects, which stay owned here, or returning encoded copies.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace petrun::test {

/// A freshly generated RSA-2048 key and a self-signed certificate for 127.0.0.1 (CN and
/// subjectAltName IP), valid from now for one day. Also usable as its own CA file.
class TestCertificate {
 public:
  TestCertificate() : key_(EVP_RSA_gen(2048), EVP_PKEY_free), cert_(X509_new(), X509_free) {
    if (!key_ || !cert_) throw std::runtime_error("cannot create test key");
    X509* cert = cert_.get();
    // The field counts from zero, so 2 means X.509 v3, the version that allows the extension added
    // below.
    X509_set_version(cert, 2);
    // The serial is the low 31 bits of the object's address, which keeps it non-negative:
    // 0x7FFF92345678 gives 0x12345678.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(reinterpret_cast<std::uintptr_t>(cert) & 0x7FFFFFFF));
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key_.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    // The certificate stores its own copy, so the extension must still be freed here.
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers the fields set above; changing one
    // afterwards would invalidate it.
    if (X509_sign(cert, key_.get(), EVP_sha256()) == 0) throw std::runtime_error("cannot sign test certificate");
  }

  X509* cert() const { return cert_.get(); }
  EVP_PKEY* key() const { return key_.get(); }

  /// The private key as unencrypted PEM, for a server that presents this certificate.
  std::string keyPem() const {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The pointer leads into the BIO's buffer, which is not terminated and dies with the BIO, so
    // the bytes are copied by length.
    return std::string(data, static_cast<std::size_t>(length));
  }

  std::string pem() const {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), cert_.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
  }

  /// The pin form of the key, computed independently of the code under test.
  std::string publicKeyHex() const {
    unsigned char* der = nullptr;
    // Given a null pointer, OpenSSL allocates the buffer, freed below. For RSA the bytes are the
    // bare PKCS#1 key, without an algorithm identifier.
    const int length = i2d_PublicKey(key_.get(), &der);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < length; ++i) {
      out += hex[der[i] >> 4];
      out += hex[der[i] & 0x0F];
    }
    OPENSSL_free(der);
    return out;
  }

  std::vector<std::uint8_t> der() const {
    unsigned char* der = nullptr;
    const int length = i2d_X509(cert_.get(), &der);
    std::vector<std::uint8_t> out(der, der + length);
    OPENSSL_free(der);
    return out;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
  std::unique_ptr<X509, decltype(&X509_free)> cert_;
};

}  // namespace petrun::test
