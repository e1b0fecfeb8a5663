#pragma once

#include "src/net/settings/DeviceSettings.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListWidgetItem;
class SwitchButton;

/// One turn-off schedule in the base settings page's list: its times and days, an on/off switch, edit and remove.
/// The row owns its record; the schedule dialog edits that very record. GUI thread only.
class WgtScheduleItem : public QWidget {
    Q_OBJECT

public:
    explicit WgtScheduleItem(QWidget* parent = nullptr);

    /// Copies the record into the row's own and shows it. Setting the switch here sends nothing.
    void SetScheduleItem(const zr::TURN_OFF_SCHEDULE_ITEM& item);
    const std::shared_ptr<zr::TURN_OFF_SCHEDULE_ITEM>& GetScheduleItem() const { return m_item; }

    void SetListItem(QListWidgetItem* item) { m_listItem = item; }
    QListWidgetItem* GetListItem() const { return m_listItem; }

    /// "22:00-06:00 EveryDay", in the camera's time.
    static QString Describe(const zr::TURN_OFF_SCHEDULE_ITEM& item);

signals:
    void signalRemove();
    void signalEditItem();
    /// The user switched the schedule on or off; the record holds the new state.
    void signalStatusChange();

private:
    std::shared_ptr<zr::TURN_OFF_SCHEDULE_ITEM> m_item = std::make_shared<zr::TURN_OFF_SCHEDULE_ITEM>();
    QListWidgetItem* m_listItem = nullptr;
    QLabel* m_desc;
    SwitchButton* m_switch;
    /// False while the row sets its own switch.
    bool m_userSwitch = true;
};
