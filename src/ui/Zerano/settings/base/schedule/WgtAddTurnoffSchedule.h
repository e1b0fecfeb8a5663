#pragma once

#include "WgtScheduleItem.h"
#include "src/net/settings/DeviceSettings.h"

#include <QFrame>
#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class ZrTimeEditor;

/// The dialog content in which one turn-off schedule is created or edited: the time the camera turns off, the time
/// it turns on again, or "all day", and the weekdays. It changes the record it is given in place. GUI thread only.
///
/// A schedule whose start lies exactly a minute after its end is off all day.
class WgtAddTurnoffSchedule : public QFrame {
    Q_OBJECT

public:
    explicit WgtAddTurnoffSchedule(QWidget* parent = nullptr);

    /// Loads a record before the dialog runs; `editedRow` is the row being edited, null for a new schedule.
    void SetScheduleItem(ZrBoolean isAdd, std::shared_ptr<zr::TURN_OFF_SCHEDULE_ITEM> item, WgtScheduleItem* editedRow);
    /// Null also when the row went while the dialog ran, as when the page was filled anew.
    WgtScheduleItem* GetEditedItem() const { return m_editedRow; }
    QWidget* GetTitleWidget() const { return m_title; }

signals:
    void signalClose();
    /// The record now holds what the user chose.
    void signalSave(ZrBoolean isAdd, const std::shared_ptr<zr::TURN_OFF_SCHEDULE_ITEM>& item);

public slots:
    void slotSave();
    void slotAllDayClose(bool checked);

private:
    void buildTimes(class QGridLayout* grid);
    void buildDays(QGridLayout* grid);
    void buildBottom(class QVBoxLayout* column);

    ZrBoolean m_isAdd = 0;
    std::shared_ptr<zr::TURN_OFF_SCHEDULE_ITEM> m_item;
    QPointer<WgtScheduleItem> m_editedRow;
    /// Sunday first.
    std::vector<QCheckBox*> m_days;
    QFrame* m_title;
    ZrTimeEditor* m_closeTime = nullptr;
    ZrTimeEditor* m_openTime = nullptr;
    QCheckBox* m_allDay = nullptr;
};
