#include "WgtAlarmMsg.h"

#include "AlarmMsgViewDelegate.h"
#include "PageNavigator.h"
#include "src/common/ZrJournal/LogQt.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/picker/WgtSelectDevice.h"
#include "src/ui/Zerano/models/ModelAlarmMsg.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/calendar/QCalendarDateTimeEdit.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/inputs/SelectLineEdit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QListView>
#include <QPushButton>

namespace {

constexpr int kPageSize = AlarmMsgViewDelegate::kRowsPerPage * ModelAlarmMsg::kCardsPerRow;
constexpr int kFieldHeight = 30;
constexpr zr::Logger kLog{"ZrUiCommon"};

} // namespace

WgtAlarmMsg::Search WgtAlarmMsg::SearchLedger() {
    return [](const _StruQueryAlarmInfo& query) {
        std::vector<StruAlarmMsgInfo> records;
        DatabaseInstance()->QueryAlarmInfo(query, records);
        std::ranges::sort(records, std::greater(),
                          [](const auto& alarm) { return std::tie(alarm.start_datetime, alarm.id); });
        return records;
    };
}

WgtAlarmMsg::WgtAlarmMsg(QWidget* parent, Search search, std::chrono::milliseconds searchTimeout)
    : QWidget(parent), m_pages(new PageNavigator(this, 3)), m_searchAlarms(std::move(search)),
      m_searchTimeout(searchTimeout) {
    m_pages->setObjectName("wgtPage");
    m_pages->setFixedHeight(48);
    auto* column = MakeLayout<QVBoxLayout>(this, {0, 0, 0, 12});
    column->addWidget(buildConditions());
    column->addWidget(buildList(), 1);
    column->addWidget(m_pages);
    connect(m_pages, &PageNavigator::currentPageChanged, this, &WgtAlarmMsg::slotShowAlarmMsgByPage);
}

WgtAlarmMsg::~WgtAlarmMsg() {
    ZrDataCore::Instance()->slotClearAlarmMsg();
}

QWidget* WgtAlarmMsg::buildConditions() {
    auto* bar = MakeNamed<QWidget>("wgtCondition", this);
    m_type = MakeNamed<QComboBox>("cBoxAlarmType", bar, {142, kFieldHeight});
    auto* choices = new QListView(m_type);
    QFont font = choices->font();
    font.setPixelSize(14);
    choices->setFont(font);
    m_type->setView(choices);
    if (QWidget* container = choices->parentWidget()) {
        if (container->layout())
            container->layout()->setContentsMargins(0, 0, 0, 0);
        container->setWindowFlag(Qt::NoDropShadowWindowHint);
        container->setStyleSheet("border-color:#e0e0e0;");
    }
    m_type->addItems({tr("所有动态"), tr("移动侦测"), tr("声音侦测")}); // by alarm type
    m_start = buildTimeField("editStartTime", {0, 0});
    m_end = buildTimeField("editEndTime", {23, 59, 59});
    auto* search = MakeNamed<QPushButton>("pBtnSearch", bar, {102, kFieldHeight});
    search->setText(tr("搜索"));
    connect(search, &QPushButton::clicked, this, &WgtAlarmMsg::on_pBtnSearch_clicked);

    auto* row = MakeLayout<QHBoxLayout>(bar, {20, 15, 20, 15}, 6);
    row->addStretch();
    for (QWidget* field : std::initializer_list<QWidget*>{buildDeviceField(), m_type, m_start, m_end, search})
        row->addWidget(field);
    return bar;
}

/// Not offered: the search does not filter by device.
QWidget* WgtAlarmMsg::buildDeviceField() {
    constexpr int kNameWidth = 120;
    auto* field = new SelectLineEdit(new WgtSelectDevice(nullptr), this);
    field->setObjectName("editDevice");
    field->setFixedSize(158, kFieldHeight);
    field->setText(tr("all device"));
    field->hide();
    connect(field, &SelectLineEdit::signalSelectAllDevice, field, [field] { field->setText(tr("all device")); });
    connect(field, &SelectLineEdit::signalSelectDevice, field, [field](const QModelIndex& device) {
        const QString name = device.data(Qt::AccessibleTextRole).toString();
        field->setText(field->fontMetrics().elidedText(name, Qt::ElideMiddle, kNameWidth));
    });
    return field;
}

QCalendarDateTimeEdit* WgtAlarmMsg::buildTimeField(const char* name, QTime timeOfToday) {
    auto* field = MakeNamed<QCalendarDateTimeEdit>(name, this, {185, kFieldHeight});
    field->SetDateTime({QDate::currentDate(), timeOfToday});
    if (zr::GetLanguage() == "english")
        field->SetEnglishLocale();
    return field;
}

QWidget* WgtAlarmMsg::buildList() {
    auto* background = MakeNamed<QWidget>("wgtBackground", this);
    m_list = MakeNamed<QListView>("listView", background);
    m_cards = new AlarmMsgViewDelegate(m_list);
    m_list->setItemDelegate(m_cards);
    m_list->setProperty("data", "nodata");
    m_list->setMouseTracking(true);
    m_list->setAutoScroll(false);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->installEventFilter(this);
    MakeLayout<QHBoxLayout>(background)->addWidget(m_list);

    ZrDataCore::Instance()->BindAlarmMsgView(m_list);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalUpdateAlarmView, m_list->viewport(),
            qOverload<>(&QWidget::update));
    return background;
}

bool WgtAlarmMsg::eventFilter(QObject*, QEvent* event) {
    // A page shows exactly what fits: the rows follow the list's height, and nothing scrolls.
    if (event->type() == QEvent::Resize)
        m_list->doItemsLayout();
    return event->type() == QEvent::Wheel;
}

void WgtAlarmMsg::on_pBtnSearch_clicked() {
    if (m_end->GetDateTime() < m_start->GetDateTime())
        return CommonUIProxy::Instance()->ShowErrorTip(tr("Start time can not bigger than end time!"), this);

    const _StruQueryAlarmInfo query{m_type->currentIndex(), GetUserId(), m_start->text().toStdString(),
                                    m_end->text().toStdString()};
    // The answer comes back queued and never waits for this thread, so that a search that outlasts the waiting
    // dialog cannot hang the window; it is dropped when it comes.
    m_queries.start([query, search = m_searchAlarms] { return search(query); },
                    [this, search = ++m_search](const std::vector<StruAlarmMsgInfo>& records) {
                        if (search == m_search)
                            slotSearchEnd(records);
                    });
    // Not translated, and in blanks that keep the dialog wide.
    CommonUIProxy::Instance()->ShowWaiting("     Loading...     ", static_cast<int>(m_searchTimeout.count()), this);
    ++m_search;
}

void WgtAlarmMsg::slotSearchEnd(std::vector<StruAlarmMsgInfo> records) {
    m_records = std::move(records);
    m_pages->setMaxPage((int(m_records.size()) + kPageSize - 1) / kPageSize);
    m_pages->setCurrentPage(1);
    slotShowAlarmMsgByPage(1);
    SetStyleProperty(m_list, "data", m_records.empty() ? "nodata" : "hasdata");
    // A forced sign-out may have put its own waiting dialog in the place of the search's.
    CommonUIProxy::Instance()->CloseWaiting(this);
}

void WgtAlarmMsg::slotShowAlarmMsgByPage(int page) {
    kLog.debug("slotShowAlarmMsgByPage start");
    QQueue<StruAlarmMsgInfo> shown;
    // The navigator hands out pages from 1; a lower one shows the first page rather than read before the records.
    page = std::max(page, 1);
    for (int i = (page - 1) * kPageSize; i < std::min(page * kPageSize, int(m_records.size())); ++i)
        shown.enqueue(m_records[i]);
    ZrDataCore::Instance()->slotClearAlarmMsg();
    ZrDataCore::Instance()->slotAddAlarmMsg(shown);
    kLog.debug("slotShowAlarmMsgByPage end");
}
