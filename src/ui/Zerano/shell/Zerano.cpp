/*
 * Sets up the main window's frame and holds what its screens share: the menu switch, the shades,
 * the passing notice and the way out. The constructor builds the frame first and then each group
 * of screens. Window state changes go to the title bar and to the core's listeners, a menu choice
 * arranges the content before it is announced, and closing the window quits the application.
 */
#include "Zerano.h"

#include "ContentRow.h"
#include "LocalDataNotice.h"
#include "PageShade.h"
#include "WgtTitleBar.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/web/WgtPageFrame.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/dialogs/ZrTip.h"
#include "src/ui/Zerano/widgets/frames/FramelessHelper.h"

#include <QApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr QSize kSmallestSize{1394, 848};
constexpr int kResizeBorder = 3;
constexpr int kNoticeMs = 2000;
/// How much of the title bar must stay above the bottom of the screen.
constexpr int kGripHeight = 10;

} // namespace

Zerano::Zerano(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_titleBar(new WgtTitleBar(this)), m_content(new ContentRow(this)),
      m_shade(new PageShade(this, m_titleBar)), m_eventListShade(new PageShade(this, m_titleBar)) {
    // Set before the set-up calls, so that code they run can already find the window.
    g_pMainWindow = this;
    setUpFrame();
    WgtPageFrame::InitPageApi();

    setUpSignIn();
    setUpPageCalls();
    setUpAlarms();
    setUpUpdate();
    setUpHome();
    setUpVideo();
    setUpPages();
    setUpClientSettings();
    setUpCameraSettings();
}

Zerano::~Zerano() {
    // Runs before QWidget's destructor deletes the child widgets, so these find null rather than a
    // half-destroyed window.
    g_pMainWindow = nullptr;
}

void Zerano::setUpFrame() {
    setObjectName("ZeranoClass");
    setWindowTitle(tr("ZDESK"));
    // Without this attribute a plain QWidget subclass does not paint the background that a style
    // sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    // On a smaller screen the window's own buttons would be out of reach.
    setMinimumSize(kSmallestSize.boundedTo(screen()->availableSize()));
    resize(minimumSize());
    MoveWidgetToCenter(this, nullptr);

    auto* helper = new FramelessHelper(this);
    helper->SetDraggableMargins(kResizeBorder, kResizeBorder, kResizeBorder, kResizeBorder);
    helper->SetTitleBarHeight(WgtTitleBar::kHeight);

    auto* line = MakeNamed<QWidget>("wgt_Line", this);
    line->setFixedHeight(1);
    auto* column = MakeLayout<QVBoxLayout>(this, {1, 1, 1, 1});
    column->addWidget(m_titleBar);
    column->addWidget(line);
    column->addWidget(m_content, 1);

    new LocalDataNotice(this);

    connect(m_titleBar, &WgtTitleBar::signalClose, this, &Zerano::confirmExit);
    // Two sources can report at about the same time; showNotice drops the second report while the
    // first notice is up.
    connect(ZrCore::Instance(), &ZrCore::signalShowNetworkNotConnect, this, &Zerano::slotShowNetworkNotConnectTip);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalShowNetworkNotConnect, this,
            &Zerano::slotShowNetworkNotConnectTip);
}

void Zerano::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        m_titleBar->ShowWindowState(windowState());
        emit ZrCore::Instance()->signalMainWindowStateChanged(windowState());
    }
    QWidget::changeEvent(event);
}

void Zerano::closeEvent(QCloseEvent*) {
    QApplication::quit();
}

void Zerano::moveEvent(QMoveEvent* event) {
    // Pulling the pointer up takes a dragged window with it, before its title bar is lost below the screen.
    const QRect area = screen()->availableVirtualGeometry();
    // With an available area from 0 to 1039, the limit is 1039 + 1 - 10 = 1030; a window moved to
    // 1035 sends the pointer up by 1035.
    if (event->pos().y() > area.bottom() + 1 - kGripHeight)
        QCursor::setPos(QCursor::pos() - QPoint(0, event->pos().y() - area.top()));
    if (m_notice)
        MoveWidgetToCenter(m_notice, this);
}

void Zerano::confirmExit() {
    if (CommonUIProxy::Instance()->Confirm(tr("Tips"), tr("Are you sure to exit?")))
        close();
}

// The exchange yields the previous value, so the tree is updated on the choice made after the
// system page, even if that choice is the system page again.
void Zerano::slotMenuButtonChange(int menu) {
    // The organisation may have been edited on the system page.
    if (std::exchange(m_systemPageShown, menu == kMenuSystem))
        ZrDataCore::Instance()->updateOrganizationTree();
    m_content->ShowMenu(menu);
    emit signalMenuChanged(menu);
}

void Zerano::showShade(PageShade* shade) {
    for (PageShade* candidate : {m_shade, m_eventListShade})
        candidate->setVisible(candidate == shade);
    ZrCore::Instance()->SetOsdVisible(shade == nullptr);
}

void Zerano::slotShowShawdeWindow(bool show) {
    showShade(show ? m_shade : nullptr);
}

void Zerano::slotSubWidgetClose() {
    showShade(nullptr);
    for (WgtPageFrame* page : {m_loginPage, m_eventListPage}) {
        if (page) {
            page->hide();
            // Deletion waits for the event loop, because the page may be the sender of the signal
            // that led here; its QPointer then becomes null by itself.
            page->deleteLater();
        }
    }
}

void Zerano::showNotice(const QString& text) {
    if (m_notice)
        return;
    m_notice = new ZrTip(ZrTip::Error, text, kNoticeMs, this);
    // Deletion on close empties the QPointer m_notice, which lets the next notice through.
    m_notice->setAttribute(Qt::WA_DeleteOnClose);
    m_notice->setAttribute(Qt::WA_ShowWithoutActivating);
    m_notice->show();
}

void Zerano::slotShowNetworkNotConnectTip() {
    showNotice(tr("System error, please check the network status of the computer"));
}
