/*
 * Verifies a server's certificate chain with OpenSSL, against the roots of one PEM file. Qt's
 * certificates are carried over as DER, the first is checked as the server's own and the whole
 * chain is offered for building the path. A step that fails answers false.
 */
#include "ExtraRoots.h"

#include "base/CHandle.h"

#include <openssl/x509v3.h>

namespace {

// The stack holds bare pointers, so its certificates have to be freed along with it.
void freeChain(STACK_OF(X509) * chain) {
    sk_X509_pop_free(chain, X509_free);
}

} // namespace

// QSslCertificate::verify would read all the system's roots on every call, which the browser has already tried.
bool verifiesAgainst(const QString& rootsFile, const QList<QSslCertificate>& chain, const QString& host) {
    const zr::CHandle<X509_STORE, X509_STORE_free> roots(X509_STORE_new());
    if (chain.isEmpty() || host.isEmpty() || X509_STORE_load_file(roots.get(), rootsFile.toUtf8()) != 1)
        return false;

    const zr::CHandle<STACK_OF(X509), freeChain> offered(sk_X509_new_null());
    for (const QSslCertificate& certificate : chain) {
        const QByteArray der = certificate.toDer();
        // d2i_X509 moves this pointer past what it has read, so it gets one of its own.
        const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
        X509* parsed = d2i_X509(nullptr, &bytes, der.size());
        if (!parsed)
            return false;
        sk_X509_push(offered.get(), parsed);
    }

    const zr::CHandle<X509_STORE_CTX, X509_STORE_CTX_free> check(X509_STORE_CTX_new());
    if (X509_STORE_CTX_init(check.get(), roots.get(), sk_X509_value(offered.get(), 0), offered.get()) != 1 ||
        X509_STORE_CTX_set_default(check.get(), "ssl_server") != 1)
        return false;
    X509_VERIFY_PARAM* rules = X509_STORE_CTX_get0_param(check.get());
    const QByteArray name = host.toUtf8();
    // An address is tried first; a host name does not parse as one and is then set as a name.
    const bool named =
        X509_VERIFY_PARAM_set1_ip_asc(rules, name) == 1 || X509_VERIFY_PARAM_set1_host(rules, name, 0) == 1;
    return named && X509_verify_cert(check.get()) == 1;
}
