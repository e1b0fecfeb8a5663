#include "WgtWifiList.h"

#include "WgtWifiItem.h"
#include "src/ui/Zerano/settings/base/DialogTitle.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMovie>

namespace {

constexpr QSize kDialogSize{380, 420};
constexpr int kTitleHeight = 48;
constexpr QSize kLoadingSize{48, 48};
constexpr QSize kRowHint{60, WgtWifiItem::kHeight};

WgtWifiItem* rowOf(QListWidget* list, QListWidgetItem* item) {
    return item ? qobject_cast<WgtWifiItem*>(list->itemWidget(item)) : nullptr;
}

} // namespace

WgtWifiList::WgtWifiList(QWidget* parent)
    : QFrame(parent), m_title(MakeNamed<QFrame>("fm_Title", this)), m_list(MakeNamed<QListWidget>("lstWgt_Wifi", this)),
      m_loading(MakeNamed<QLabel>("lab_Loading", this, kLoadingSize)),
      m_movie(new QMovie(":/UICommon/Assert/Image/ico_loading.gif", {}, this)),
      m_answerTimeout(WgtWifiItem::kAnswerTimeout) {
    setObjectName("WgtWifiList");
    setFixedSize(kDialogSize);

    QPushButton* close = LayOutDialogTitle(m_title, kTitleHeight, tr("Change Wi-Fi"), {24, 24});

    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(m_title);
    column->addWidget(m_list, 1);

    m_loading->setMovie(m_movie);
    m_loading->hide();
    m_listTimer.setSingleShot(true);

    connect(close, &QPushButton::clicked, this, &WgtWifiList::signalClose);
    connect(m_list, &QListWidget::currentItemChanged, this, &WgtWifiList::slotCurrentWifiItemChange);
    connect(&m_listTimer, &QTimer::timeout, this, &WgtWifiList::slotGetWifiListTimeout);
    MgrPcSetting* manager = MgrPcSetting::instance();
    connect(manager, &MgrPcSetting::signalFinishGetWifiList, this, &WgtWifiList::slotGetFinishGetWifiList);
    // A request that could not be sent will never be answered.
    connect(manager, &MgrPcSetting::signalGetWifiListFailed, this, &WgtWifiList::slotGetWifiListTimeout);
}

void WgtWifiList::ShowWifiList() {
    m_list->clear();
    ++m_unanswered;
    emit MgrPcSetting::instance()->signalGetWifiList();
    m_loading->show();
    m_loading->raise();
    m_movie->start();
    m_listTimer.start(m_answerTimeout);
}

void WgtWifiList::stopLoading() {
    m_loading->hide();
    m_movie->stop();
}

void WgtWifiList::slotGetFinishGetWifiList(const std::list<WIFI_NETWORK_ITEM>& networks) {
    // An earlier opening's answer, late, or one that nothing waits for any more.
    if (m_unanswered == 0 || --m_unanswered > 0)
        return;
    stopLoading();
    m_listTimer.stop();
    m_list->clear();
    for (const WIFI_NETWORK_ITEM& network : networks) {
        auto* item = new QListWidgetItem(m_list);
        item->setSizeHint(kRowHint);
        auto* row = new WgtWifiItem;
        row->SetConnectTimeout(m_answerTimeout);
        row->SetWifiItem(network);
        m_list->setItemWidget(item, row);
        connect(row, &WgtWifiItem::signalConnectWiFiChange, this, &WgtWifiList::slotConnectWiFiChanged);
    }
}

void WgtWifiList::slotGetWifiListTimeout() {
    m_unanswered = 0;
    stopLoading();
    // After a failed send, so that the same failure is not shown again when the time is up.
    m_listTimer.stop();
    CommonUIProxy::Instance()->ShowErrorTip(tr("Unable to get wifi list, please try again later!"), this);
    emit signalClose();
}

void WgtWifiList::slotCurrentWifiItemChange(QListWidgetItem* current, QListWidgetItem* previous) {
    for (auto [item, selected] : {std::pair{previous, false}, std::pair{current, true}}) {
        if (WgtWifiItem* row = rowOf(m_list, item)) {
            row->SetSelected(selected);
            item->setSizeHint(row->sizeHint());
        }
    }
}

void WgtWifiList::slotConnectWiFiChanged() {
    for (int i = 0; i < m_list->count(); ++i) {
        if (WgtWifiItem* row = rowOf(m_list, m_list->item(i)); row && row->IsConnected()) {
            row->SetConnected(false);
            break;
        }
    }
    if (WgtWifiItem* row = rowOf(m_list, m_list->currentItem())) {
        row->SetConnected(true);
        m_list->currentItem()->setSizeHint(row->sizeHint());
    }
}

void WgtWifiList::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    m_loading->move((width() - m_loading->width()) / 2,
                    (m_list->height() - m_loading->height()) / 2 + m_title->height());
}
