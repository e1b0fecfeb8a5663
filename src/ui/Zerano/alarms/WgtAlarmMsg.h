#pragma once

#include "src/core/ZrLedger/LedgerRecords.h"
#include "src/ui/Zerano/core/support/RequestQueue.h"

#include <QWidget>

class AlarmMsgViewDelegate;
class PageNavigator;
class QCalendarDateTimeEdit;
class QComboBox;
class QListView;

/// The stored alarms of the signed-in user: a search bar, fifteen cards to a page, newest first, and a page bar.
class WgtAlarmMsg : public QWidget {
    Q_OBJECT

public:
    explicit WgtAlarmMsg(QWidget* parent);
    ~WgtAlarmMsg() override;

    /// Searches with the conditions as they stand.
    void on_pBtnSearch_clicked();
    const AlarmMsgViewDelegate* cards() const { return m_cards; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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

    std::vector<StruAlarmMsgInfo> m_records;
    /// Numbers the searches, so that the answer to one that timed out is dropped.
    int m_search = 0;
    RequestQueue m_queries;
};
