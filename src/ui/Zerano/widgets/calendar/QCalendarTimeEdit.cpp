#include "QCalendarTimeEdit.h"

#include "QScrollTime.h"
#include "src/ui/Zerano/widgets/frames/BackPaintWidget.h"

QCalendarTimeEdit::QCalendarTimeEdit(QWidget* parent)
    : PopupLineEdit(":/UICommon/Assert/Image/ico_down_arrow.png", false, parent) {
    setReadOnly(false);
    SetTime(m_useCurrentTime, m_hourCount, m_minuteCount, m_secondCount);
}

void QCalendarTimeEdit::SetTime(bool useCurrentTime, int hourCount, int minuteCount, int secondCount) {
    m_useCurrentTime = useCurrentTime;
    m_hourCount = hourCount;
    m_minuteCount = minuteCount;
    m_secondCount = secondCount;
    setText(useCurrentTime ? QTime::currentTime().toString("HH:mm:ss")
                           : QTime(0, 0).toString(QScrollTime::DisplayFormat(hourCount, minuteCount, secondCount)));
}

void QCalendarTimeEdit::SetPickerTime(const QTime& time) {
    picker()->SetTime(time);
}

void QCalendarTimeEdit::ShowPopup() {
    picker();
    PopupLineEdit::ShowPopup();
}

void QCalendarTimeEdit::hideScrollTimeWidget() {
    frame()->hide();
}

QScrollTime* QCalendarTimeEdit::picker() {
    if (m_scrollTime)
        return m_scrollTime;
    m_scrollTime = new QScrollTime(m_useCurrentTime, m_hourCount, m_minuteCount, m_secondCount, frame());
    setPicker(m_scrollTime);
    for (const auto signal : {&QScrollTime::timeChanged, &QScrollTime::signalCancelClicked})
        connect(m_scrollTime, signal, this,
                [this](const QTime& time, const QString& format) { setText(time.toString(format)); });
    connect(m_scrollTime, &QScrollTime::signalConfirmClicked, this, &QCalendarTimeEdit::hideScrollTimeWidget);
    connect(m_scrollTime, &QScrollTime::signalCancelClicked, this, &QCalendarTimeEdit::hideScrollTimeWidget);
    return m_scrollTime;
}
