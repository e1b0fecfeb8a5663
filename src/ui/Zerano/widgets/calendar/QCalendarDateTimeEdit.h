#pragma once

#include "QCalendarWidgetBase.h"
#include "src/ui/Zerano/widgets/inputs/PopupLineEdit.h"

class QTimeEdit;

/// Picks a day and a time of day, inside a field's pop-up frame.
class QCalendarDateTimeWidget : public QCalendarWidgetBase {
    Q_OBJECT

public:
    explicit QCalendarDateTimeWidget(BackPaintWidget* frame);

    void SetDateTime(const QDateTime& time);

private:
    QTimeEdit* m_time;
};

/// A read-only field that shows a date and a time, and opens a calendar to change them.
class QCalendarDateTimeEdit : public PopupLineEdit {
    Q_OBJECT

public:
    explicit QCalendarDateTimeEdit(QWidget* parent);

    /// As shown, without a time zone of its own.
    QDateTime GetDateTime() const;
    void SetDateTime(const QDateTime& time);
    void SetEnglishLocale();
    void SetMinimumDate(const QDate& date);
    void SetMaximumDate(const QDate& date);

    void hideCalendarTimeWidget();

private:
    QCalendarDateTimeWidget* m_calendar;
};
