#pragma once

#include "src/ui/Zerano/widgets/inputs/PopupLineEdit.h"

class QScrollTime;

/// A field for a time or a duration, which can be typed or picked from scrolling columns.
class QCalendarTimeEdit : public PopupLineEdit {
    Q_OBJECT

public:
    explicit QCalendarTimeEdit(QWidget* parent);

    /// Sets the text, and the picker's columns unless the picker has been used already.
    void SetTime(bool useCurrentTime, int hourCount, int minuteCount, int secondCount);
    void SetPickerTime(const QTime& time);

    void ShowPopup() override;
    void hideScrollTimeWidget();

private:
    QScrollTime* picker();

    bool m_useCurrentTime = true;
    int m_hourCount = 24;
    int m_minuteCount = 60;
    int m_secondCount = 60;
    QScrollTime* m_scrollTime = nullptr;
};
