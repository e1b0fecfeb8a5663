#pragma once

#include <QCalendarWidget>
#include <QDateTime>
#include <QLocale>

class QHBoxLayout;
class QLabel;
class QPushButton;

/// The client's look of a calendar: a navigation bar of its own and painted day cells. Subclasses add a bottom bar.
class QCalendarWidgetBase : public QCalendarWidget {
    Q_OBJECT

public:
    /// Puts a dot under every day in the allowed range.
    void SetMarkDays() { m_markDays = true; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void signalSetCalendarTime(const QDateTime& time);

protected:
    explicit QCalendarWidgetBase(QWidget* parent);

    /// Inserts a bar at that position of the calendar's column; -1 appends.
    QHBoxLayout* addBar(const char* name, int height, int position);
    QPushButton* addButton(QHBoxLayout* bar, const char* name, const QString& text, int height);

    void paintCell(QPainter* painter, const QRect& cell, const QDate& date) const override;

private:
    void buildNavigationBar();
    void showTitle(int year, int month);

    QLabel* m_title = nullptr;
    bool m_markDays = false;
};
