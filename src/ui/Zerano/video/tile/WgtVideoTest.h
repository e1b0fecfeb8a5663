/*
 * Declares a panel that only reports what was asked for, through one signal for each kind of run.
 * The loop count is whatever the field holds on the click, so it can be 0 or negative.
 */
#pragma once

#include "Overlays.h"

class QGridLayout;
class QLineEdit;

/// The panel with which a tester starts long loops of player operations. Times are in seconds.
class WgtVideoTest : public VideoOverlay {
    Q_OBJECT

public:
    explicit WgtVideoTest(QWidget* parent);

signals:
    void signalStopTest(ZrInt32 count);
    void signalRecordTest(ZrInt32 count);
    void signalScreenShotTest(ZrInt32 count);
    void signalDownloadTest(ZrInt32 count, ZrInt64 startTime, int totalTime);
    void signalSeekTest(ZrInt32 count, ZrInt64 startTime);
    void signalTalkTest(ZrInt32 count);
    void signalPtzTest(ZrInt32 count);
    void signalCombineTest(ZrInt32 count);

private:
    // Calls `start` with the current loop count on each click.
    void addButton(const char* name, const QString& text, const std::function<void(ZrInt32 count)>& start);
    QLineEdit* addField(const char* name, const QString& label, const QString& value);

    QGridLayout* m_grid;
    // The constructor sets the three fields after the buttons, whose handlers read them later.
    QLineEdit* m_loopCount;
    QLineEdit* m_startTime;
    QLineEdit* m_totalTime;
};
