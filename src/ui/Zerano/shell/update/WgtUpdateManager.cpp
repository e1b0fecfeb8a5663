/*
 * Runs the pages of the update dialog and the work behind them. RunCheckUpdate queues a fetch of
 * the offer; its answer, or the start-up deadline, ends in finishCheck, which stores m_offer and
 * lets showOffer fill and choose the page. The sign-in state at that moment decides what follows.
 * A download begins from the detail page or from finishCheck, sends its progress out as
 * signalUpdateProgress, and ends in finishDownload.
 */
#include "WgtUpdateManager.h"

#include "UpdatePages.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/support/FileBrowser.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QLabel>
#include <QMovie>
#include <QUrl>

namespace {

/// The user has no window until the check at start-up ends.
constexpr std::chrono::seconds kStartUpLimit{10};

QWidget* makeLoadingPage(QStackedWidget* stack) {
    auto* page = MakeNamed<QLabel>("wgtLoading", stack);
    auto* spinner = new QMovie(":/UICommon/Assert/Image/ico_loading_small.gif", {}, page);
    page->setAlignment(Qt::AlignCenter);
    page->setMovie(spinner);
    // The spinner runs only while its page is the current one, so the hidden animation costs
    // nothing.
    QObject::connect(stack, &QStackedWidget::currentChanged, spinner, [=] {
        if (stack->currentWidget() == page)
            spinner->start();
        else
            spinner->stop();
    });
    return page;
}

} // namespace

WgtUpdateManager::WgtUpdateManager(QWidget* parent)
    : QStackedWidget(parent), m_progressPage(MakeNamed<WgtUpdateProgress>("wgtUpdateProgress", this)),
      m_statusPage(MakeNamed<WgtCheckUpdate>("wgtUpdateCheck", this)),
      m_detailPage(MakeNamed<WgtUpdateDetail>("wgtUpdateDetail", this)), m_loadingPage(makeLoadingPage(this)) {
    setFixedSize(367, 292);
    // A stacked widget makes the first page added its current one, so the progress page is on top
    // until another is chosen.
    for (QWidget* page : std::initializer_list<QWidget*>{m_progressPage, m_statusPage, m_detailPage, m_loadingPage})
        addWidget(page);

    connect(m_statusPage, &TitledPanel::signalClose, this, &WgtUpdateManager::signalClose);
    connect(m_detailPage, &TitledPanel::signalClose, this, &WgtUpdateManager::signalClose);
    // The address is read at the click, so it belongs to the latest stored offer.
    connect(m_detailPage, &WgtUpdateDetail::signalUpdateNow, this, [this] { m_download.Start(m_offer.url); });
    // Unlike the other two pages, closing this one is not passed on as signalClose.
    connect(m_progressPage, &TitledPanel::signalClose, &m_download, &InstallerDownload::Cancel);
    connect(&m_download, &InstallerDownload::signalProgress, this, &WgtUpdateManager::signalUpdateProgress);
    connect(&m_download, &InstallerDownload::signalFinished, this, &WgtUpdateManager::finishDownload);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalCheckUpdate, this, &WgtUpdateManager::RunCheckUpdate);

    m_startUpDeadline.setSingleShot(true);
    connect(&m_startUpDeadline, &QTimer::timeout, this, [this] { finishCheck({UpdateOffer::State::CheckFailed}); });
}

QString WgtUpdateManager::CheckFailedText() {
    return tr("Could not check for updates. Please check the network status of the computer.");
}

// A stored offer is shown without a new request. If a check is already running, RunCheckUpdate
// returns at once and the loading page waits for that check to end.
void WgtUpdateManager::ShowCheckPage() {
    if (m_offer.state == UpdateOffer::State::Offered)
        return showOffer();
    setCurrentWidget(m_loadingPage);
    RunCheckUpdate();
}

void WgtUpdateManager::ShowFirstPage() {
    setCurrentWidget(m_progressPage);
}

void WgtUpdateManager::SetProgress(double percent) {
    m_progressPage->slotSetProgress(percent);
}

void WgtUpdateManager::RunCheckUpdate() {
    // One check runs at a time: further requests are dropped until finishCheck clears the flag.
    if (std::exchange(m_checking, true))
        return;
    if (!ZrDataCore::Instance()->IsLogin())
        m_startUpDeadline.start(kStartUpLimit);
    // The answer carries the number its check began with. If check 0 runs into the deadline,
    // finishCheck raises the count to 1, and the late answer with 0 no longer matches. Without
    // this, one check could end twice.
    m_checks.start(&UpdateOffer::fetch, [this, number = m_checkNumber](const UpdateOffer& offer) {
        if (number == m_checkNumber)
            finishCheck(offer);
    });
}

// Answer and deadline both end here. The sign-in state is read now and not when the check began,
// so a user who signed in meanwhile gets the dialog instead of the start-up steps.
void WgtUpdateManager::finishCheck(const UpdateOffer& offer) {
    m_startUpDeadline.stop();
    m_checking = false;
    ++m_checkNumber;
    m_offer = offer;
    showOffer();

    if (ZrDataCore::Instance()->IsLogin()) {
        emit signalShowUpdateWnd();
    } else if (offer.state == UpdateOffer::State::Offered && IsNewerThanClient(offer.version)) {
        m_download.Start(offer.url);
    } else {
        if (offer.state == UpdateOffer::State::CheckFailed)
            emit signalStartUpCheckFailed();
        ZrCore::Instance()->RequestLogout();
    }
}

// Fills the status and detail pages whichever is shown. A running download wins over the offer, so
// a check that ends during it does not take the progress page away.
void WgtUpdateManager::showOffer() {
    m_statusPage->SetStatus(m_offer.state == UpdateOffer::State::CheckFailed ? CheckFailedText()
                                                                             : tr("Did not find update."));
    m_detailPage->SetNewVersion(m_offer.version);
    m_detailPage->SetUpdateContent(m_offer.description);
    if (m_download.IsRunning())
        setCurrentWidget(m_progressPage);
    else if (m_offer.state == UpdateOffer::State::Offered)
        setCurrentWidget(m_detailPage);
    else
        setCurrentWidget(m_statusPage);
}

void WgtUpdateManager::openInstaller() {
    const QString file = m_download.FilePath();
    zr::openOnDesktop(QUrl::fromLocalFile(file), this, [this, file] {
        CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Warning, tr("Tip"),
                                                  tr("The installer could not be opened: %1").arg(file), this, false);
    });
}

// The page is chosen before any box opens, as the box holds this method until it is answered. A
// result that matches no branch changes the page without a message.
void WgtUpdateManager::finishDownload(InstallerDownload::Result result) {
    using Result = InstallerDownload::Result;
    const auto tell = [this](ZrMessageBox::Icon icon, const QString& text) {
        return CommonUIProxy::Instance()->ShowMessageBox(icon, tr("Tip"), text, this, true) == ZrMessageBox::kConfirmed;
    };
    showOffer();
    if (result == Result::NetworkError)
        tell(ZrMessageBox::Error, tr("The network is abnormal, please check the computer's networking status."));
    else if (result == Result::Failed)
        tell(ZrMessageBox::Error, tr("Failed to download installation package."));
    else if (result == Result::Complete &&
             tell(ZrMessageBox::Success,
                  tr("The installation package  downloaded complete. Do you want to start updating?")))
        openInstaller();
}
