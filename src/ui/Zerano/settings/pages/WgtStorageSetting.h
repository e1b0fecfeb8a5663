#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
namespace zr {
struct DEVICE_CURRENT_SETTING_NEEDED;
}

/// The page of the camera settings window about the camera's SD card: whether it can be used, how full it is, how the
/// camera records onto it, and formatting it. The capacity comes from the settings manager's card query, which it
/// starts with every settings read. GUI thread only.
class WgtStorageSetting : public QWidget {
    Q_OBJECT

public:
    explicit WgtStorageSetting(QWidget* parent);

    void SetCurrentSettings(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings);
    /// With a usable card, what concerns it; without one, a hint to insert one.
    void ShowCardWidgets(bool available);
    /// Both in bytes; more than 70 % used shows red.
    void ShowCapacity(double freeBytes, double totalBytes);

private slots:
    void on_pBtnFormat_clicked();
    void on_pBtnSave_clicked();

private:
    void buildStatusRow(class QGridLayout* grid);
    void buildCapacityRow(QGridLayout* grid);
    void buildRecordingRows(QGridLayout* grid);
    void slotGetSdCardInfo(ZrStatus status, ZrInt64 freeBytes, ZrInt64 totalBytes);
    void slotFormatSdCardEnd(int result);

    QLabel* m_status;
    QTextEdit* m_noCardHint;
    QLabel* m_hintSpace;
    QLabel* m_capacityCaption;
    /// The capacity's text above its bar.
    QWidget* m_capacity;
    QLabel* m_volume;
    QProgressBar* m_used;
    QLabel* m_loading;
    QLabel* m_modeCaption;
    QComboBox* m_recordMode;
    QPushButton* m_save;
    QPushButton* m_format;
};
