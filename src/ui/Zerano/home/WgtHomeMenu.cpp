#include "WgtHomeMenu.h"

#include "Page.h"
#include "Playing.h"
#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/support/FileBrowser.h"
#include "src/ui/Zerano/home/follow/WgtFollow.h"
#include "src/ui/Zerano/home/history/WgtHistory.h"
#include "src/ui/Zerano/home/lan/WgtLanPlay.h"
#include "src/ui/Zerano/home/organization/WgtSelectOrganization.h"
#include "src/ui/Zerano/home/polling/WgtPollingTask.h"
#include "src/ui/Zerano/home/wifi/DlgDistributionNetwork.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/video/download/ProxyCheckDownloadStatus.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

namespace {

constexpr int kStripWidth = 64;
constexpr QSize kEntrySize{32, 32};

struct EntryButton {
    WgtHomeMenu::Entry entry;
    const char* name;
    const char* toolTip;
    bool offered;
};

constexpr EntryButton kEntryButtons[] = {
    {WgtHomeMenu::Organization, "pBtn_Org", QT_TRANSLATE_NOOP("WgtHomeMenu", "Video Surveillance"), true},
    {WgtHomeMenu::Personnel, "pBtn_PersonMgr", QT_TRANSLATE_NOOP("WgtHomeMenu", "Personnel/Organization"), true},
    {WgtHomeMenu::PollingPlans, "pBtn_PollingTask", QT_TRANSLATE_NOOP("WgtHomeMenu", "Video Poll"), true},
    {WgtHomeMenu::Follows, "pBtn_Follow", QT_TRANSLATE_NOOP("WgtHomeMenu", "My Follow"), true},
    {WgtHomeMenu::History, "pBtn_History", QT_TRANSLATE_NOOP("WgtHomeMenu", "Play Records"), true},
    {WgtHomeMenu::Map, "pBtn_Map", QT_TRANSLATE_NOOP("WgtHomeMenu", "地图"), true},
    {WgtHomeMenu::Messages, "pBtn_Message", QT_TRANSLATE_NOOP("WgtHomeMenu", "Warning Incident"), false},
    {WgtHomeMenu::LanPlay, "pBtn_LanPlay", QT_TRANSLATE_NOOP("WgtHomeMenu", "Lan Play"), false},
    {WgtHomeMenu::Attendance, "pBtn_Attendance", QT_TRANSLATE_NOOP("WgtHomeMenu", "Face Application"), false},
};

QPushButton* addStripButton(QBoxLayout* column, const char* name, const QString& toolTip) {
    QPushButton* button = AddIconButton(column, name, kEntrySize, toolTip);
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

/// The actions under the pages are not offered in this edition.
QPushButton* addHiddenAction(QBoxLayout* column, const char* name, const QString& text) {
    QPushButton* button = AddTextButton(column, name, {248, 36}, text);
    column->setAlignment(button, Qt::AlignHCenter);
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

void tellNotOpened(const QString& address) {
    Playing::warn(QCoreApplication::translate("WgtHomeMenu", "The page could not be opened: %1").arg(address));
}

/// The address comes from outside, and the desktop would also run or open a local file. When the desktop cannot open
/// it, the user is told the address, to open it by hand.
void openInBrowser(const QString& address) {
    const QUrl url(address);
    if (url.scheme() != "https" && url.scheme() != "http")
        return tellNotOpened(address);
#ifdef Q_OS_WIN
    if (!QDesktopServices::openUrl(url))
        tellNotOpened(address);
#else
    zr::openOnDesktop(url, qApp, [address] { tellNotOpened(address); });
#endif
}

} // namespace

WgtHomeMenu::WgtHomeMenu(QWidget* parent)
    : QWidget(parent), m_strip(MakeNamed<QWidget>("WgtHomeMenuLeft", this)), m_entries(new QButtonGroup(this)),
      m_pages(MakeNamed<QStackedWidget>("sWgt_Main", this)) {
    buildStrip();
    buildPanel();
    addPages();

    connect(m_entries, &QButtonGroup::idToggled, this, &WgtHomeMenu::slotSwitchMenu);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalLoginFinish, this, &WgtHomeMenu::slotLoginFinish);
    connect(ZrCore::Instance(), &ZrCore::signalLogout, this, &WgtHomeMenu::slotLogout);
    connect(JsBridgeInst(), &ZrPageLink::signalOpenURL, this, openInBrowser);
}

void WgtHomeMenu::buildStrip() {
    m_strip->setFixedWidth(kStripWidth);
    auto* column = MakeLayout<QVBoxLayout>(m_strip, QMargins() + (kStripWidth - kEntrySize.width()) / 2, 14);
    for (const EntryButton& row : kEntryButtons) {
        QPushButton* button = addStripButton(column, row.name, tr(row.toolTip));
        button->setCheckable(true);
        button->setChecked(row.entry == Organization);
        button->setVisible(row.offered);
        m_entries->addButton(button, row.entry);
    }
    connect(addStripButton(column, "pBtn_Operation", tr("操作指南")), &QPushButton::clicked, this,
            [] { openInBrowser(ZrCore::Instance()->GetClientConfig().operationGuideUrl); });
    column->addStretch();
    m_settingButton = addStripButton(column, "pBtn_Setting", tr("System Settings"));
    connect(m_settingButton, &QPushButton::clicked, this, &WgtHomeMenu::showSettingMenu);
}

void WgtHomeMenu::buildPanel() {
    setObjectName("WgtHomeMenuRight");
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kPageWidth);
    auto* column = MakeLayout<QVBoxLayout>(this, {0, 0, 0, 24}, 15);
    column->addWidget(m_pages);
    connect(addHiddenAction(column, "pBtn_ManageOrg", tr("Manage org")), &QPushButton::clicked, this,
            &WgtHomeMenu::signalShowOrgManagerWnd);
    connect(addHiddenAction(column, "pBtn_AddDevice", tr("Add device")), &QPushButton::clicked, this,
            &WgtHomeMenu::signalShowAddDeviceWnd);
    connect(addHiddenAction(column, "pBtn_ConfigNetwork", tr("Config Network")), &QPushButton::clicked, this,
            &DlgDistributionNetwork::Run);
}

void WgtHomeMenu::addPages() {
    auto* organization = new WgtSelectOrganization(this);
    connect(organization, &WgtSelectOrganization::signalDeviceNodeDoubleCllick, this,
            &WgtHomeMenu::slotDeviceDoubleClick);
    connect(organization, &WgtSelectOrganization::signalStoreNodeDoubleClick, this, &WgtHomeMenu::slotStoreDoubleClick);
    auto* plans = new WgtPollingTask(this);
    connect(plans, &WgtPollingTask::signalAddPlan, this, &WgtHomeMenu::signalShowAddDevicePool);
    connect(plans, &WgtPollingTask::signalEditPlan, this, &WgtHomeMenu::signalShowEditDevicePool);

    m_pages->insertWidget(Organization, organization);
    m_pages->insertWidget(PollingPlans, plans);
    m_pages->insertWidget(Follows, new WgtFollow(this));
    m_pages->insertWidget(History, new WgtHistory(this));
    m_pages->insertWidget(LanPlay, new WgtLanPlay(this));
}

void WgtHomeMenu::CheckFirstMenu() {
    m_entries->button(Organization)->setChecked(true);
}

void WgtHomeMenu::slotSwitchMenu(int entry, bool checked) {
    if (!checked)
        return;
    // The current entry stays lit while the user is asked whether to leave it.
    checkQuietly(m_lastEntry);
    if (!mayEnter(entry))
        return;
    checkQuietly(entry);
    enter(entry);
}

bool WgtHomeMenu::mayEnter(int entry) {
    const auto isOpen = [&] { return m_loggedIn || entry == LanPlay; };
    if (!isOpen()) {
        emit signalShowLogin();
        return false;
    }
    // The session may end while the question is up.
    return Playing::stopTour(tr("The poll task is in process,are you sure to stop current task to switch menu")) &&
           isOpen();
}

void WgtHomeMenu::enter(int entry) {
    const int page = entry < m_pages->count() ? entry : Organization;
    m_pages->setCurrentIndex(page);
    if (page == Organization)
        emit ZrCore::Instance()->signalSwitchOrg();
    if (entry == Map)
        emit ZrCore::Instance()->signalSwitchMap();
    if (entry == Follows)
        ZrDataCore::Instance()->RequestSgGetGroup();
    m_lastEntry = entry;
    emit signalChangeMenu(entry);
}

void WgtHomeMenu::checkQuietly(int entry) {
    const QSignalBlocker quiet(m_entries);
    m_entries->button(entry)->setChecked(true);
}

void WgtHomeMenu::slotLoginFinish() {
    m_loggedIn = true;
    CheckFirstMenu();
}

void WgtHomeMenu::slotLogout() {
    m_loggedIn = false;
    checkQuietly(Organization);
    enter(Organization);
}

void WgtHomeMenu::slotDeviceDoubleClick(const QModelIndex& index) {
    if (m_lastEntry == Map)
        emit signalReflashMapView({});
    else if (m_lastEntry == Organization)
        Playing::openDevice(StoreTreeNode::of(index)->info.device.deviceId);
}

void WgtHomeMenu::slotStoreDoubleClick() {
    if (m_lastEntry == Map)
        emit signalReflashMapView({});
}

void WgtHomeMenu::SetSettingMenu(QWidget* menu) {
    m_settingMenu = menu;
    menu->installEventFilter(this);
}

bool WgtHomeMenu::eventFilter(QObject* watched, QEvent* event) {
    // The pop-up takes the pointer, so the button never hears it leave and would keep its hover look.
    if (watched == m_settingMenu && event->type() == QEvent::Hide) {
        const QPoint pointer = m_settingButton->mapFromGlobal(QCursor::pos());
        m_settingButton->setAttribute(Qt::WA_UnderMouse, m_settingButton->rect().contains(pointer));
        m_settingButton->update();
    }
    return QWidget::eventFilter(watched, event);
}

void WgtHomeMenu::showSettingMenu() {
    if (!m_settingMenu || !ProxyCheckDownloadStatus::CheckDownloadBeforeLeave())
        return;
    m_settingMenu->adjustSize();
    m_settingMenu->move(m_strip->mapToGlobal({m_strip->width() - 4, m_strip->height() - m_settingMenu->height() - 12}));
    m_settingMenu->show();
}
