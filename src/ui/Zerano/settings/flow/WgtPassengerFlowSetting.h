#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class MgrDevThumbnail;
class QBoxLayout;
class QCalendarTimeEdit;
class QCheckBox;
class QDrawRegionWgt;

namespace zr {
struct DEVICE_CURRENT_SETTING_NEEDED;
}

/// The passenger-flow page of the camera settings window: counting on or off, the daily counting period in whole
/// hours, and the counting region drawn over a picture of the camera. GUI thread only.
///
/// It reads what the window hands it and sends its changes as the settings manager's request signals; the window
/// reports the outcome. The picture is the manager's current camera's, asked for when the settings arrive.
class WgtPassengerFlowSetting : public QWidget {
    Q_OBJECT

public:
    /// How a picture that could not be fetched is asked for again: after `firstDelay`, then twice as long each time,
    /// `attempts` times in all before the page gives up.
    struct ThumbnailRetry {
        std::chrono::milliseconds firstDelay{1000};
        int attempts = 3;
    };

    explicit WgtPassengerFlowSetting(QWidget* parent);
    ~WgtPassengerFlowSetting() override;

    /// Fills the page from a camera's settings, which the window has just read, and asks for its picture.
    void SetCurrentSettings(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings);
    void SetThumbnailRetry(ThumbnailRetry retry) { m_retry = retry; }

signals:
    /// Cancel: the window should close.
    void signalCloseSetting();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void on_pBtnDelete_clicked();
    void on_pBtnDraw_clicked();
    void on_pBtnSure_clicked();
    void on_pBtnCancel_clicked();

    void buildForm();
    void buildPeriod(QBoxLayout* sides);
    void buildRegion(QBoxLayout* sides);
    void buildButtons(QBoxLayout* column);
    void pairChoices();
    void followThumbnails();
    void requestThumbnail();
    void onThumbnail(const QString& deviceId, const QPixmap& picture, bool ok);
    void retryThumbnail();

    QCheckBox* m_on;
    QCheckBox* m_off;
    QCalendarTimeEdit* m_startTime;
    QCalendarTimeEdit* m_endTime;
    QDrawRegionWgt* m_drawRegion;

    ThumbnailRetry m_retry;
    /// The data hub's, taken when a picture is first wanted: the page may be built before the hub has one.
    QPointer<MgrDevThumbnail> m_thumbnails;
    /// The camera whose picture is awaited; the thumbnail manager also answers for other screens.
    QString m_thumbnailDevice;
    int m_thumbnailRetries = 0;
    /// A retry that was due while the page was hidden, to be made once it shows.
    bool m_retryWhenShown = false;
    QTimer m_retryTimer;
};
