#include "FileBrowser.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

/// The freedesktop.org File Manager interface; not every desktop offers it.
bool selectInFileManager(const QString& absolutePath) {
    const QString uri = "file://" + QString::fromLatin1(QUrl::toPercentEncoding(absolutePath, "/"));
    QProcess call;
    call.start("dbus-send", {"--session", "--print-reply", "--reply-timeout=3000",
                             "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                             "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"});
    return call.waitForFinished() && call.exitStatus() == QProcess::NormalExit && call.exitCode() == 0;
}

} // namespace

void zr::showInFileBrowser(const QString& path) {
    const QFileInfo target(path);
    if (target.isDir())
        QProcess::startDetached("xdg-open", {target.absoluteFilePath()});
    else if (target.isFile() && !selectInFileManager(target.absoluteFilePath()))
        QProcess::startDetached("xdg-open", {target.absolutePath()});
}
