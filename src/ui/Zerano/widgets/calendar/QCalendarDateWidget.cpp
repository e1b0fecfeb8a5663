#include "QCalendarDateWidget.h"

#include <QBoxLayout>
#include <QPushButton>

QCalendarDateWidget::QCalendarDateWidget(QWidget* parent) : QCalendarWidgetBase(parent) {
    QHBoxLayout* bar = addBar("CalendarBottomWidget", 40, -1);
    bar->addStretch();
    connect(addButton(bar, "CalendarTodayBtn", tr("Now"), 22), &QPushButton::clicked, this,
            [this] { setSelectedDate(QDate::currentDate()); });
    connect(addButton(bar, "CalendarEnsureBtn", tr("Sure"), 22), &QPushButton::clicked, this,
            &QCalendarDateWidget::confirm);
}

void QCalendarDateWidget::confirm() {
    QDateTime time = QDateTime::currentDateTime().toOffsetFromUtc(int(m_utcOffset.count()));
    time.setDate(selectedDate());
    emit signalSetCalendarTime(time);
    emit activated(selectedDate());
}
