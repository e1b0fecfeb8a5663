#pragma once

#include "src/ui/Zerano/core/support/RequestQueue.h"

#include <QTemporaryDir>

#include <atomic>
#include <optional>

/// Fetches the installer, over HTTPS only, into a private folder that goes with this object. GUI thread only.
class InstallerDownload : public QObject {
    Q_OBJECT

public:
    enum class Result { Complete, Cancelled, NetworkError, Failed };

    ~InstallerDownload() override { Cancel(); }

    /// Does nothing while a download runs. Otherwise `signalFinished` follows, from the event loop.
    void Start(const QString& url);
    void Cancel();
    bool IsRunning() const { return m_running; }
    /// The installer, after a complete download.
    QString FilePath() const { return m_folder->filePath("ZdeskSetup.exe"); }

signals:
    void signalProgress(double percent);
    void signalFinished(InstallerDownload::Result result);

private:
    Result transfer(const QString& url, const QString& file);

    std::optional<QTemporaryDir> m_folder;
    bool m_running = false;
    std::atomic<bool> m_cancelled{false};
    RequestQueue m_worker;
};
