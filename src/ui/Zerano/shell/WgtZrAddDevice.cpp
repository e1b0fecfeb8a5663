/*
 * Builds a fixed-size window with three tabs for adding cameras, and floats a city name and a
 * small button over the end of the tab bar. Both open the time-zone dialog, after which the name
 * is read again and the two are placed anew. The pages are loaded by a separate call after
 * construction. Leaving by the title button also refreshes the device data, while each close asks
 * the owner to take the shade away.
 */
#include "WgtZrAddDevice.h"

#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/adddevice/WgtLanAddDevice.h"
#include "src/ui/Zerano/home/adddevice/WgtSetTimeZone.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/web/PageUrl.h"
#include "src/ui/Zerano/web/hosts/WgtPageFramePlus.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/ZrFramelessDialog.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr QSize kWindowSize{776, 608};
constexpr int kCentreHeight = 559;
/// Where the time-zone buttons float over the right end of the tab bar.
constexpr int kCornerRight = 46;
constexpr int kCornerTop = 86;
constexpr QSize kTimezonePadding{10, 18};
enum Tab { kLanTab, kWiredTab, kWirelessTab };

} // namespace

WgtZrAddDevice::WgtZrAddDevice(QWidget* parent)
    : QFrame(parent), m_lan(new WgtLanAddDevice(this)), m_wired(new WgtPageFramePlus(this, false)),
      m_wireless(new WgtPageFramePlus(this, false)), m_timezone(MakeNamed<QPushButton>("pBtn_Timezone", this)),
      m_select(MakeNamed<QPushButton>("pBtn_Select", this, {20, 20})) {
    setObjectName("WgtZrAddDevice");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kWindowSize);
    m_lan->setObjectName("wgt_LanAdd");
    m_wired->setObjectName("wgt_WiredAdd");
    m_wireless->setObjectName("wgt_WirelessAdd");

    auto* centre = MakeNamed<QFrame>("fm_Center", this);
    centre->setFixedHeight(kCentreHeight);
    auto* tabs = MakeNamed<QTabWidget>("tabWgt_AddDevice", centre);
    // The tab numbers come from the enum, so the pages must be inserted in its order.
    tabs->insertTab(kLanTab, m_lan, tr("  LAN Scan Add  "));
    tabs->insertTab(kWiredTab, m_wired, tr("  Wired add  "));
    tabs->insertTab(kWirelessTab, m_wireless, tr("  Wireless add  "));
    tabs->setCurrentIndex(kWirelessTab);
    MakeLayout<QVBoxLayout>(centre, {0, 12, 0, 0})->addWidget(tabs);

    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(buildTitleRow());
    column->addWidget(centre);

    for (QPushButton* button : {m_timezone, m_select}) {
        button->setCursor(Qt::PointingHandCursor);
        // Both buttons are made before the centre frame and so lie below it; without raising, the
        // tabs would cover them.
        button->raise();
        connect(button, &QPushButton::clicked, this, &WgtZrAddDevice::slotShowSetTimezone);
    }
    updateTimezoneButton();
    connect(m_lan, &WgtLanAddDevice::signalClose, this, &QWidget::close);
}

QWidget* WgtZrAddDevice::buildTitleRow() {
    auto* bar = new QWidget(this);
    auto* row = MakeLayout<QHBoxLayout>(bar, {40, 13, 14, 13});
    auto* title = MakeNamed<QLabel>("lab_Title", bar);
    title->setText(tr("Add Device"));
    row->addWidget(title, 1, Qt::AlignCenter);
    connect(AddIconButton(row, "pBtn_Close", {26, 26}), &QPushButton::clicked, this, &WgtZrAddDevice::closeByButton);
    return bar;
}

void WgtZrAddDevice::LoadAddDevicePage() {
    m_wired->LoadUrl(PageUrl(zr::H5URL_TYPE_ADD_DEVICE_WIRED).addVersionAndTime().toString());
    m_wireless->LoadUrl(PageUrl(zr::H5URL_TYPE_ADD_DEVICE_WIRELESS).addVersionAndTime().toString());
    m_lan->InitTargetStore();
}

void WgtZrAddDevice::slotShowSetTimezone() {
    ZrFramelessDialog<WgtSetTimeZone> dialog;
    dialog.setResizeable(false);
    dialog.ExecCentered();
    // Done however the dialog ended; an unchanged city simply gives the same text and place.
    updateTimezoneButton();
}

void WgtZrAddDevice::updateTimezoneButton() {
    m_timezone->setText(QString::fromUtf8(GetCurCity()));
    // Only the width is padding; the height is the whole button height. A city name 60 pixels wide
    // gives a button of 70 by 18.
    m_timezone->resize(m_timezone->fontMetrics().horizontalAdvance(m_timezone->text()) + kTimezonePadding.width(),
                       kTimezonePadding.height());
    placeCornerButtons();
}

void WgtZrAddDevice::placeCornerButtons() {
    m_select->move(width() - kCornerRight, kCornerTop);
    // Set off by its own width, so that it ends where m_select begins: in a window 776 wide, a
    // button 70 wide starts at 660 and m_select at 730.
    m_timezone->move(width() - m_timezone->width() - kCornerRight, kCornerTop);
}

void WgtZrAddDevice::resizeEvent(QResizeEvent* event) {
    placeCornerButtons();
    QFrame::resizeEvent(event);
}

/// Cameras may have joined by any of the three ways, so the device list is asked again.
void WgtZrAddDevice::closeByButton() {
    // closeEvent sends the same signal again, so whoever receives it must accept it twice in a
    // row.
    emit signalShowShade(false);
    ZrDataCore* hub = ZrDataCore::Instance();
    hub->updateDeviveTree();
    hub->ResetLanAddDeviceModel();
    close();
}

void WgtZrAddDevice::closeEvent(QCloseEvent* event) {
    emit signalShowShade(false);
    QFrame::closeEvent(event);
}
