#pragma once

#include "src/ui/Zerano/widgets/frames/TitledPanel.h"

class QLabel;
class QProgressBar;

/// Says that there is no update, or that the check failed.
class WgtCheckUpdate : public TitledPanel {
    Q_OBJECT

public:
    explicit WgtCheckUpdate(QWidget* parent);
    void SetStatus(const QString& text);

private:
    QLabel* m_status;
};

/// Describes the new version and offers to fetch it.
class WgtUpdateDetail : public TitledPanel {
    Q_OBJECT

public:
    explicit WgtUpdateDetail(QWidget* parent);
    void SetNewVersion(const QString& version);
    void SetUpdateContent(const QString& text);

signals:
    void signalUpdateNow();

private:
    QLabel* m_status;
    QLabel* m_detail;
};

/// Shows how far the download is. Its `signalClose` means "cancel".
class WgtUpdateProgress : public TitledPanel {
    Q_OBJECT

public:
    explicit WgtUpdateProgress(QWidget* parent);
    /// Values outside 0 to 100 are ignored.
    void slotSetProgress(double percent);

private:
    QProgressBar* m_bar;
};
