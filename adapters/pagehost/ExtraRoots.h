#pragma once

#include <QList>
#include <QSslCertificate>

/// Whether `chain` (the server's certificate first) is valid for a TLS server of that name or address, up to one of
/// the roots in the PEM file.
bool verifiesAgainst(const QString& rootsFile, const QList<QSslCertificate>& chain, const QString& host);
