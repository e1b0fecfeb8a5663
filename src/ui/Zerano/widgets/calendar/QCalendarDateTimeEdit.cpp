#include "QCalendarDateTimeEdit.h"

#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/BackPaintWidget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {
constexpr const char* kFormat = "yyyy-MM-dd HH:mm:ss";
}

QCalendarDateTimeWidget::QCalendarDateTimeWidget(BackPaintWidget* frame)
    : QCalendarWidgetBase(frame), m_time(MakeNamed<QTimeEdit>("CalendarTimeEdit", this, {120, 30})) {
    m_time->setDisplayFormat("HH:mm:ss");
    frame->AddWatchedWidget(m_time);

    auto* title = MakeNamed<QLabel>("CalendarTitleLabel", this);
    title->setText(tr("Time  "));
    QHBoxLayout* bar = addBar("CalendarTimeEidtWidget", 44, -1);
    bar->addWidget(title);
    bar->addWidget(m_time);
    bar->addStretch();
    connect(addButton(bar, "CalendarEnsureBtn", tr("Sure"), 30), &QPushButton::clicked, this, [this] {
        m_time->interpretText();
        emit signalSetCalendarTime(QDateTime(selectedDate(), m_time->time()));
    });
}

void QCalendarDateTimeWidget::SetDateTime(const QDateTime& time) {
    setSelectedDate(time.date());
    m_time->setTime(time.time());
}

QCalendarDateTimeEdit::QCalendarDateTimeEdit(QWidget* parent)
    : PopupLineEdit(":/Image/calendarico.png", true, parent), m_calendar(new QCalendarDateTimeWidget(frame())) {
    setPicker(m_calendar);
    setText(QDateTime::currentDateTime().toString(kFormat));
    connect(dropButton(), &QPushButton::pressed, this, [this] { SetMaximumDate(QDate::currentDate()); });
    connect(m_calendar, &QCalendarDateTimeWidget::signalSetCalendarTime, this, [this](const QDateTime& time) {
        setText(time.toString(kFormat));
        hideCalendarTimeWidget();
    });
}

QDateTime QCalendarDateTimeEdit::GetDateTime() const {
    return QDateTime::fromString(text(), kFormat);
}

void QCalendarDateTimeEdit::SetDateTime(const QDateTime& time) {
    setText(time.toString(kFormat));
    m_calendar->SetDateTime(time);
}

void QCalendarDateTimeEdit::SetEnglishLocale() {
    m_calendar->setLocale(QLocale::English);
}

void QCalendarDateTimeEdit::SetMinimumDate(const QDate& date) {
    m_calendar->setMinimumDate(date);
}

void QCalendarDateTimeEdit::SetMaximumDate(const QDate& date) {
    m_calendar->setMaximumDate(date);
}

void QCalendarDateTimeEdit::hideCalendarTimeWidget() {
    frame()->hide();
}
