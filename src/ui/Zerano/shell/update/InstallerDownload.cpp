#include "InstallerDownload.h"

#include "src/net/http/HttpClient.h"
#include "src/ui/Zerano/core/ZrDataCore.h"

#include <QUrl>

namespace {

constexpr int kCurlReceiveError = 56;

} // namespace

void InstallerDownload::Start(const QString& url) {
    if (std::exchange(m_running, true))
        return;
    m_cancelled = false;
    if (!std::exchange(m_complete, false) && !m_folders.empty())
        m_folders.pop_back();
    m_folders.push_back(std::make_unique<QTemporaryDir>());
    emit signalProgress(0);
    m_worker.start([this, url, file = FilePath()] { return transfer(url, file); },
                   [this](Result result) {
                       m_running = false;
                       if (m_cancelled)
                           result = Result::Cancelled;
                       m_complete = result == Result::Complete;
                       emit signalFinished(result);
                   });
}

void InstallerDownload::Cancel() {
    m_cancelled = true;
    if (m_running)
        zr::StopDownload();
}

InstallerDownload::Result InstallerDownload::transfer(const QString& url, const QString& file) {
    if (QUrl(url).scheme() != "https" || file.isEmpty())
        return Result::Failed;

    int reported = 0;
    const int code =
        ZrDataCore::RequestDownLoadBigFile(url.toStdString(), file.toStdString(), [&](double total, double received) {
            if (m_cancelled)
                return zr::StopDownload(); // The cancel may have come before the transfer began.
            const int percent = total > 0 ? static_cast<int>(received / total * 100) : reported;
            if (std::exchange(reported, percent) != percent)
                emit signalProgress(percent);
        });
    if (code == 0)
        return Result::Complete;
    return code == kCurlReceiveError ? Result::NetworkError : Result::Failed;
}
