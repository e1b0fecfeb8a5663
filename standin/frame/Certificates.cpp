#include "Certificates.h"

#include "base/CHandle.h"

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace standin {

namespace {

namespace fs = std::filesystem;

using Key = zr::CHandle<EVP_PKEY, EVP_PKEY_free>;
using Certificate = zr::CHandle<X509, X509_free>;
using File = zr::CHandle<BIO, BIO_free>;
using Extensions = std::vector<std::pair<int, std::string>>;

constexpr long kSecondsPerDay = 24 * 60 * 60;
constexpr long kAuthorityDays = 3650;
constexpr long kServerDays = 365; // browsers refuse longer ones

struct Identity {
    Key key;
    Certificate certificate;
};

void require(bool succeeded, const std::string& step) {
    if (!succeeded)
        throw std::runtime_error("certificates: cannot " + step);
}

void addExtensions(X509* certificate, X509* issuer, const Extensions& extensions) {
    X509V3_CTX context{};
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    for (const auto& [id, value] : extensions) {
        const zr::CHandle<X509_EXTENSION, X509_EXTENSION_free> extension(
            X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str()));
        require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "add " + value);
    }
}

/// Self-signed without an issuer. Elliptic keys, because they are made in well under a millisecond.
Identity issue(const std::string& name, long days, const Extensions& extensions, const Identity* issuer) {
    Identity made{Key(EVP_EC_gen("P-256")), Certificate(X509_new())};
    uint64_t serial = 0;
    require(made.key && made.certificate && RAND_bytes(reinterpret_cast<uint8_t*>(&serial), sizeof serial) == 1,
            "make a key");
    const Identity& signer = issuer ? *issuer : made;

    X509* certificate = made.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kSecondsPerDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate), days * kSecondsPerDay);
    X509_set_pubkey(certificate, made.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const uint8_t*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get()));
    addExtensions(certificate, signer.certificate.get(), extensions);
    require(X509_sign(certificate, signer.key.get(), EVP_sha256()) > 0, "sign " + name);
    return made;
}

void save(const Identity& identity, const fs::path& certificateFile, const fs::path& keyFile) {
    const File certificate(BIO_new_file(certificateFile.c_str(), "w"));
    const File key(BIO_new_file(keyFile.c_str(), "w"));
    require(certificate && key, "write " + keyFile.string());
    permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write);
    require(PEM_write_bio_X509(certificate.get(), identity.certificate.get()) == 1 &&
                PEM_write_bio_PrivateKey(key.get(), identity.key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
            "write " + keyFile.string());
}

Identity loadOrMakeAuthority(const fs::path& certificateFile, const fs::path& keyFile) {
    if (exists(certificateFile) && exists(keyFile)) {
        const File key(BIO_new_file(keyFile.c_str(), "r"));
        const File certificate(BIO_new_file(certificateFile.c_str(), "r"));
        require(certificate && key, "read " + keyFile.string());
        Identity kept{Key(PEM_read_bio_PrivateKey(key.get(), nullptr, nullptr, nullptr)),
                      Certificate(PEM_read_bio_X509(certificate.get(), nullptr, nullptr, nullptr))};
        if (kept.key && kept.certificate)
            return kept;
    }
    Identity made = issue("Zdesk stand-in authority", kAuthorityDays,
                          {{NID_basic_constraints, "critical,CA:TRUE"},
                           {NID_key_usage, "critical,keyCertSign,cRLSign"},
                           {NID_subject_key_identifier, "hash"}},
                          nullptr);
    save(made, certificateFile, keyFile);
    return made;
}

} // namespace

Certificates Certificates::prepare(const fs::path& folder, const std::string& address) {
    create_directories(folder);
    const Certificates files{folder / "ca.crt", folder / "server.crt", folder / "server.key"};
    const Identity authority = loadOrMakeAuthority(files.authority, folder / "ca.key");
    const Identity server = issue("Zdesk stand-in", kServerDays,
                                  {{NID_basic_constraints, "critical,CA:FALSE"},
                                   {NID_key_usage, "critical,digitalSignature"},
                                   {NID_ext_key_usage, "serverAuth"},
                                   {NID_authority_key_identifier, "keyid"},
                                   {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:" + address}},
                                  &authority);
    save(server, files.server, files.serverKey);
    return files;
}

} // namespace standin
