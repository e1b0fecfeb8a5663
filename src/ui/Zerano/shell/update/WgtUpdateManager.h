#pragma once

#include "InstallerDownload.h"
#include "UpdateOffer.h"

#include <QStackedWidget>
#include <QTimer>

class WgtCheckUpdate;
class WgtUpdateDetail;
class WgtUpdateProgress;

/// The content of the update dialog. It checks on the data hub's `signalCheckUpdate`, and fetches the installer.
///
/// A check while nobody is signed in is the one at start-up: it downloads a newer version at once, and otherwise asks
/// the core to sign out, which leads to the sign-in page.
class WgtUpdateManager : public QStackedWidget {
    Q_OBJECT

public:
    explicit WgtUpdateManager(QWidget* parent);

    static QString CheckFailedText();

    /// Shows the known update, or checks again.
    void ShowCheckPage();
    void ShowFirstPage();
    void SetProgress(double percent);

signals:
    void signalClose();
    /// A check by a signed-in user has ended.
    void signalShowUpdateWnd();
    void signalStartUpCheckFailed();
    void signalUpdateProgress(double percent);

private:
    void RunCheckUpdate();
    void finishCheck(const UpdateOffer& offer);
    void showOffer();
    void finishDownload(InstallerDownload::Result result);
    /// Hands the installer to the desktop, and tells its path when the desktop cannot open it, to start by hand.
    void openInstaller();

    WgtUpdateProgress* m_progressPage;
    WgtCheckUpdate* m_statusPage;
    WgtUpdateDetail* m_detailPage;
    QWidget* m_loadingPage;

    UpdateOffer m_offer;
    /// Counts finished checks, so that an answer that comes after its deadline is known and dropped.
    int m_checkNumber = 0;
    bool m_checking = false;
    QTimer m_startUpDeadline;
    InstallerDownload m_download;
    RequestQueue m_checks;
};
