#include "QCalendarWidgetBase.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextCharFormat>

namespace {

constexpr QSize kSize{266, 280};
constexpr QRgb kAccent = 0x3CBDFF;
constexpr QRgb kOpenDay = 0x666666;
constexpr QRgb kClosedDay = 0xCCCCCC;
constexpr QRgb kWeekday = 0xA0A0A0;
constexpr QRgb kMark = 0xFF4A40;

} // namespace

QCalendarWidgetBase::QCalendarWidgetBase(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName("baseCalendar");
    setFixedSize(kSize);
    setLocale(QLocale::Chinese);
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(NoVerticalHeader);
    setHorizontalHeaderFormat(SingleLetterDayNames);
    setStyle(new QCustomStyle(this));

    QTextCharFormat format;
    format.setForeground(QColor(kWeekday));
    format.setBackground(Qt::white);
    setHeaderTextFormat(format);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), format);

    buildNavigationBar();
    showTitle(yearShown(), monthShown());
    connect(this, &QCalendarWidget::currentPageChanged, this, &QCalendarWidgetBase::showTitle);
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        updateCells();
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
    });
}

QSize QCalendarWidgetBase::sizeHint() const {
    return kSize;
}

void QCalendarWidgetBase::buildNavigationBar() {
    QHBoxLayout* bar = addBar("CalendarTopWidget", 40, 0);
    const auto addArrow = [&](const char* name, void (QCalendarWidget::*turnPage)()) {
        auto* button = MakeNamed<QPushButton>(name, this, {16, 16});
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, turnPage);
        bar->addWidget(button);
    };
    addArrow("CalendarLeftYearBtn", &QCalendarWidget::showPreviousYear);
    addArrow("CalendarLeftMonthBtn", &QCalendarWidget::showPreviousMonth);
    m_title = MakeNamed<QLabel>("CalendarDataLabel", this);
    bar->addWidget(m_title, 1, Qt::AlignCenter);
    addArrow("CalendarRightMonthBtn", &QCalendarWidget::showNextMonth);
    addArrow("CalendarRightYearBtn", &QCalendarWidget::showNextYear);
}

QHBoxLayout* QCalendarWidgetBase::addBar(const char* name, int height, int position) {
    auto* bar = MakeNamed<QWidget>(name, this);
    bar->setFixedHeight(height);
    static_cast<QBoxLayout*>(layout())->insertWidget(position, bar);
    return MakeLayout<QHBoxLayout>(bar, {12, 0, 12, 0}, 6);
}

QPushButton* QCalendarWidgetBase::addButton(QHBoxLayout* bar, const char* name, const QString& text, int height) {
    auto* button = MakeNamed<QPushButton>(name, this);
    button->setText(text);
    button->setFixedHeight(height);
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}

void QCalendarWidgetBase::showTitle(int year, int month) {
    m_title->setText(QString::number(year) + tr("year") + QString::number(month) + tr("month"));
}

void QCalendarWidgetBase::paintCell(QPainter* painter, const QRect& cell, const QDate& date) const {
    const QDate today = QDate::currentDate();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(cell, Qt::white);
    painter->setPen(Qt::NoPen);

    QColor number = date.month() == monthShown() && date <= today && date >= minimumDate() ? kOpenDay : kClosedDay;
    if (date == selectedDate()) {
        const qreal radius = std::min(cell.width(), cell.height()) / 2.0;
        painter->setBrush(QColor(kAccent));
        painter->drawEllipse(QRectF(cell).center(), radius, radius);
        number = Qt::white;
    } else if (date == today) {
        number = kAccent;
    } else if (m_markDays && date >= minimumDate() && date <= maximumDate()) {
        painter->setBrush(QColor(kMark));
        painter->drawEllipse(cell.x() + cell.width() / 2 - 2, cell.y() + cell.height() - 8, 4, 4);
    }
    painter->setPen(number);
    painter->drawText(cell, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
