#pragma once

#include <QString>
#include <QUrl>

/// The file name for a download that a page offers: the last component of the name it suggests, or else of the
/// address. Empty when that names no file.
inline QString DownloadName(const QString& url, const QString& suggested) {
    QString name = suggested.isEmpty() ? QUrl(url).path() : suggested;
    name = name.replace('\\', '/').section('/', -1);
    return name == "." || name == ".." || name.contains(QChar::Null) ? QString() : name;
}
