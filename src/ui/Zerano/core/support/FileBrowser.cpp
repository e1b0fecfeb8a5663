#include "FileBrowser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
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

void zr::openOnDesktop(const QUrl& address, QObject* context, std::function<void()> failed) {
    // The opener belongs to the application, so that a window that closes meanwhile does not kill it. Qt's desktop
    // services start it and forget it, and so never hear it fail.
    auto* opener = new QProcess(qApp);
    const auto fail = [opener, context = QPointer(context), failed = std::move(failed)] {
        opener->deleteLater();
        if (context)
            failed();
    };
    QObject::connect(opener, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), opener,
                     [opener, fail](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             return fail();
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail();
    });
    opener->start("xdg-open", {address.toString(QUrl::FullyEncoded)});
}

void zr::showInFileBrowser(const QString& path, QObject* context, std::function<void()> failed) {
    const QFileInfo target(path);
    // Queued to the context, which drops the call when it goes first.
    const auto openFolder = [&](const QString& folder) {
        QMetaObject::invokeMethod(
            context, [=] { openOnDesktop(QUrl::fromLocalFile(folder), context, failed); }, Qt::QueuedConnection);
    };
    if (target.isDir())
        openFolder(target.absoluteFilePath());
    else if (!target.isFile())
        QMetaObject::invokeMethod(context, failed, Qt::QueuedConnection);
    else if (!selectInFileManager(target.absoluteFilePath()))
        openFolder(target.absolutePath());
}
