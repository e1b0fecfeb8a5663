#include "WgtWifiItem.h"

#include "WgtWifiSignal.h"
#include "src/ui/Zerano/settings/Forms.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kWidth = 378;
constexpr QSize kSignalSize{21, 21};
constexpr QSize kPasswordSize{163, 30};
constexpr int kStripIndent = 36;
const QColor kSelectedBackground{0xF3, 0xF6, 0xF9};

} // namespace

WgtWifiItem::WgtWifiItem(QWidget* parent)
    : QWidget(parent), m_signal(MakeNamed<WgtWifiSignal>("wgt_WifiPic", this, kSignalSize)),
      m_connected(MakeNamed<QWidget>("Wgt_Connected", this)), m_strip(MakeNamed<QWidget>("wgt_ConnectToWifi", this)) {
    setObjectName("WgtWifiItem");
    setFixedWidth(kWidth);
    setMinimumHeight(kHeight);

    auto* column = MakeLayout<QVBoxLayout>(this, {30, 12, 30, 12}, 8);
    auto* top = MakeLayout<QHBoxLayout>(nullptr, {}, 10);
    column->addLayout(top);
    top->addWidget(m_signal);
    m_name = AddLabel(top, "lab_WifiName");
    m_name->setTextFormat(Qt::PlainText);
    AddLabel(top, "lab_Safe", tr("Safe"));
    top->addStretch();
    top->addWidget(m_connected);
    auto* marker = MakeLayout<QHBoxLayout>(m_connected, {}, 6);
    marker->addWidget(MakeNamed<QFrame>("fm_FlagOnline", m_connected, {5, 5}));
    AddLabel(marker, "lab_Connected", tr("Connected"));

    column->addWidget(m_strip);
    auto* strip = MakeLayout<QHBoxLayout>(m_strip, {kStripIndent, 0, 0, 0}, 10);
    m_password = MakeNamed<QLineEdit>("lEdt_WifiPassword", m_strip, kPasswordSize);
    m_password->setEchoMode(QLineEdit::Password);
    strip->addWidget(m_password);
    QPushButton* connectButton = AddButton(strip, "pBtn_Connect", tr("Connect"), ButtonLook::Primary);
    strip->addStretch();

    m_connected->hide();
    m_strip->hide();
    setFixedHeight(kHeight);

    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(kAnswerTimeout);
    connect(connectButton, &QPushButton::clicked, this, &WgtWifiItem::slotConnectWiFi);
    connect(MgrPcSetting::instance(), &MgrPcSetting::signalFinishConnectWiFi, this,
            &WgtWifiItem::slotFinishConnectWiFi);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { slotFinishConnectWiFi({}, {}, zr::kStatusFailed); });
}

void WgtWifiItem::SetWifiItem(const WIFI_NETWORK_ITEM& network) {
    m_network = network;
    m_connected->setVisible(network.bConnected);
    m_name->setText(QString::fromStdString(network.ssid));
    m_signal->SetLevel(network.signal);
    setFixedHeight(kHeight);
}

void WgtWifiItem::SetSelected(bool selected) {
    m_selected = selected;
    if (!selected)
        showStrip(false);
    else if (!m_network.bConnected)
        showStrip(true);
    update();
}

void WgtWifiItem::SetConnected(bool connected) {
    m_network.bConnected = connected;
    m_connected->setVisible(connected);
    if (m_selected)
        showStrip(!connected);
}

void WgtWifiItem::showStrip(bool shown) {
    m_strip->setVisible(shown);
    setFixedHeight(shown ? kSelectedHeight : kHeight);
}

QSize WgtWifiItem::sizeHint() const {
    return {kWidth, maximumHeight()};
}

void WgtWifiItem::slotConnectWiFi() {
    emit MgrPcSetting::instance()->signalConnectWifi(m_network.bssid, m_network.encryption, m_network.ssid,
                                                     m_password->text().toStdString());
    m_connectTimer.start();
    CommonUIProxy::Instance()->ShowWaiting(tr("Connecting WiFi"), m_connectTimer.interval(), parentWidget());
}

void WgtWifiItem::slotFinishConnectWiFi(const QString&, const QString&, ZrStatus status) {
    if (!m_selected)
        return;
    CommonUIProxy::Instance()->CloseWaiting();
    m_connectTimer.stop();
    if (status != zr::kStatusOk)
        CommonUIProxy::Instance()->ShowErrorTip(tr("Connect fail"), parentWidget());
    else
        emit signalConnectWiFiChange();
}

void WgtWifiItem::paintEvent(QPaintEvent* event) {
    if (m_selected)
        QPainter(this).fillRect(rect(), kSelectedBackground);
    QWidget::paintEvent(event);
}
