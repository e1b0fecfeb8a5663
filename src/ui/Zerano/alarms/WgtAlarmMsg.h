#pragma once

#include "src/core/ZrLedger/LedgerRecords.h"
#include "src/ui/Zerano/core/support/RequestQueue.h"

#include <QWidget>

#include <chrono>
#include <functional>

class AlarmMsgViewDelegate;
class PageNavigator;
class QCalendarDateTimeEdit;
class QComboBox;
class QListView;

/// The stored alarms of the signed-in user: a search bar, fifteen cards to a page, newest first, and a page bar.
class WgtAlarmMsg : public QWidget {
    Q_OBJECT

public:
    /// Runs on a worker thread; gives the matching alarms, newest first.
    using Search = std::function<std::vector<StruAlarmMsgInfo>(const _StruQueryAlarmInfo&)>;

    /// By default the search reads the local database, and the user may wait 200 s for it.
    explicit WgtAlarmMsg(QWidget* parent, Search search = SearchLedger(),
                         std::chrono::milliseconds searchTimeout = std::chrono::seconds(200));
    ~WgtAlarmMsg() override;

    /// Searches with the conditions as they stand.
    void on_pBtnSearch_clicked();
    const AlarmMsgViewDelegate* cards() const { return m_cards; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static Search SearchLedger();

    QWidget* buildConditions();
    QWidget* buildDeviceField();
    QCalendarDateTimeEdit* buildTimeField(const char* name, QTime timeOfToday);
    QWidget* buildList();

    void slotSearchEnd(std::vector<StruAlarmMsgInfo> records);
    void slotShowAlarmMsgByPage(int page);

    QComboBox* m_type = nullptr;
    QCalendarDateTimeEdit* m_start = nullptr;
    QCalendarDateTimeEdit* m_end = nullptr;
    QListView* m_list = nullptr;
    AlarmMsgViewDelegate* m_cards = nullptr;
    PageNavigator* m_pages;

    const Search m_searchAlarms;
    const std::chrono::milliseconds m_searchTimeout;
    std::vector<StruAlarmMsgInfo> m_records;
    /// Numbers the searches, so that the answer to one that timed out is dropped.
    int m_search = 0;
    RequestQueue m_queries;
};
