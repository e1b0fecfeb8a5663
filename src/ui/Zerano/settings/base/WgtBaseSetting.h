#pragma once

#include "src/net/settings/DeviceSettings.h"

#include <QFrame>

#include <memory>

struct CAMERA_DETAIL;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class MgrPcSetting;
class WgtAddTurnoffSchedule;
class WgtCameraDetail;
class WgtScheduleItem;
class WgtWifiList;
template <class T>
class ZrFramelessDialog;

/// The first page of the camera settings window: the camera's name, which can be changed, and its MAC address with
/// a button for the camera's detail.
///
/// The rows of the other basic settings (time zone, on/off switches, turn-off schedules, Wi-Fi, restart and delete)
/// are built and work, but the page hides them. Changes go to `MgrPcSetting` as its request signals; the outcomes of
/// restart, delete, Wi-Fi and the detail come back from it. GUI thread only.
class WgtBaseSetting : public QFrame {
    Q_OBJECT

public:
    explicit WgtBaseSetting(QWidget* parent = nullptr);
    ~WgtBaseSetting() override;

    /// Shows a camera's settings without sending any of them back.
    void SetCurrentSettings(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings);

    /// Puts the name row back into display mode, as the settings window does before each opening.
    void ResetNameRow();

signals:
    /// The camera was restarted or deleted, so its settings window should close.
    void signalCloseSetting();

public slots:
    void slotCameraStatusChange(int aIndex, bool aChecked);
    void slotHDVideoChange(int aIndex, bool aChecked);
    void slotCameraSoundChange(int aIndex, bool aChecked);
    void slotStatusLightChange(int aIndex, bool aChecked);
    void slotNightVisionChange(int aIndex, bool aChecked);
    void slotImageRotateChange(int aIndex, bool aChecked);
    void slotWifiChange(const QString& aDeviceId, const QString& wifiName, ZrStatus aStatus);
    void slotGetCameraDetail(ZrStatus status, const CAMERA_DETAIL& aResp);
    void slotChangeName();
    void slotRemoveTurnoffScheduleItem();
    void slotChangeTurnoffScheduleItem();
    void slotEditTurnoffScheduleItem();
    void slotCreateScheduleItem();
    void slotSaveTurnoffScheduleItem(ZrBoolean aIsAdd, const std::shared_ptr<zr::TURN_OFF_SCHEDULE_ITEM>& aItem);
    void slotFinishDeleteDevice(ZrStatus aStatus);
    void slotFinishRestartDevice(ZrStatus aStatus);
    void slotShowWifiList();
    void slotDeleteDevice();
    void slotRestartDevice();

private:
    struct Switch;

    /// Camera status, HD video, sound, status light, night vision, rotation: the order of `m_switches`.
    std::vector<Switch> switchTable() const;
    void buildTimeZoneRow(class QVBoxLayout* column);
    void addSwitchRow(QVBoxLayout* column, const Switch& setting);
    void buildScheduleRow(QVBoxLayout* column);
    void buildDeviceRows(QVBoxLayout* column);
    void buildNameRow(QVBoxLayout* column);
    void buildDetailRow(QVBoxLayout* column);
    void connectManager();

    void fillSwitches(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings);
    void fillTimeZone(const std::string& timeZone);
    void onTimeZoneChosen(int index);
    /// A choice that the user made, not the page, goes to the camera.
    template <class Value>
    void sendChoice(bool checked, void (MgrPcSetting::*request)(Value), int id);
    void AddScheduleRow(const zr::TURN_OFF_SCHEDULE_ITEM& item);
    void fitScheduleList();
    WgtScheduleItem* senderRow() const;
    /// Restart and delete: asks first, then waits for the manager's answer.
    void requestDeviceChange(const QString& question, void (MgrPcSetting::*request)(), const QString& waiting);
    void finishDeviceChange(ZrStatus status, const QString& failure, const QString& success);

    std::unique_ptr<ZrFramelessDialog<WgtCameraDetail>> m_detailDialog;
    std::unique_ptr<ZrFramelessDialog<WgtAddTurnoffSchedule>> m_scheduleDialog;
    std::unique_ptr<ZrFramelessDialog<WgtWifiList>> m_wifiDialog;

    QComboBox* m_cities = nullptr;
    QListWidget* m_schedules = nullptr;
    QPushButton* m_changeWifi = nullptr;
    QLabel* m_wifiName = nullptr;
    QStackedWidget* m_nameStack = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_changeName = nullptr;
    QLabel* m_detail = nullptr;
    /// Camera status, HD video, sound, status light, night vision, rotation.
    std::vector<QButtonGroup*> m_switches;

    /// False while the page is being filled, so that the choices it checks are not sent.
    bool m_filled = true;
    /// False when the next change of the time-zone box is the page's own.
    bool m_sendTimeZone = true;
};
