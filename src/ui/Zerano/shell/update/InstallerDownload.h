#pragma once

#include "src/ui/Zerano/core/support/RequestQueue.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <vector>

/// Fetches the installer, over HTTPS only, into a private folder that goes with this object. Each download has a
/// folder of its own, and a complete one stays while this object lives, since the desktop may still be opening it.
/// GUI thread only.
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
    QString FilePath() const { return m_folders.back()->filePath("ZdeskSetup.exe"); }

signals:
    void signalProgress(double percent);
    void signalFinished(InstallerDownload::Result result);

private:
    Result transfer(const QString& url, const QString& file);

    /// The last is the current download's.
    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;
    bool m_complete = false;
    bool m_running = false;
    std::atomic<bool> m_cancelled{false};
    RequestQueue m_worker;
};
