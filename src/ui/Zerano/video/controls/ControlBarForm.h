#pragma once

#include <QCoreApplication>

class QBoxLayout;
class QPushButton;
class QSlider;
class QStackedWidget;
class QWidget;
class SwitchButton;

/// The controls of the bar under the video, from left to right. The bar owns them.
struct ControlBarForm {
    explicit ControlBarForm(QWidget* bar);

    QStackedWidget* sWgt_Play; ///< its page is the VIDEO_MODE
    QPushButton* pBtn_StopAll;
    QPushButton* pBtn_Pause; ///< checked while paused
    SwitchButton* pBtn_Switch;
    QPushButton* pBtn_PollingInternal;
    QPushButton* pBtn_StopPolling;
    QPushButton* pBtn_ScreenShot;
    QPushButton* pBtn_Record;
    QPushButton* pBtn_Ptz;
    QPushButton* pBtn_Talk;
    QPushButton* pBtn_Download;
    QPushButton* pBtn_Message;
    QPushButton* pBtn_Speed;

    QPushButton* pBtn_Live;
    QPushButton* pBtn_Playback;

    QPushButton* pBtn_SwitchTimeLine;
    QPushButton* pBtn_Vol; ///< checked while muted
    QSlider* sld_Vol;
    QPushButton* pBtn_Quality;
    QPushButton* pBtn_Zoom;

private:
    Q_DECLARE_TR_FUNCTIONS(WgtVideoControl)

    void buildPlayButtons(QBoxLayout* row);
    void buildLeft(QBoxLayout* row);
    void buildRight(QBoxLayout* row);
};
