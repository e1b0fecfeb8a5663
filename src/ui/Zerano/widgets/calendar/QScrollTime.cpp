#include "QScrollTime.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QItemDelegate>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kRowHeight = 35;
/// One blank row is half as high, which centres the band in the column.
constexpr int kShortRowHeight = 17;
constexpr int kColumnHeight = 192;
/// The band of the chosen row, in a column's own coordinates: below two blank rows and a short one.
constexpr QRect kBand{0, 2 * kRowHeight + kShortRowHeight, 1 << 16, kRowHeight};
constexpr QRgb kBandColour = 0x3CBDFF;

/// Where a column's bar puts that row into the band.
int scrollPositionOf(int row) {
    return (row - QTimeModel::kBlankRowsAbove) * kRowHeight;
}
constexpr QRgb kHoverColour = 0xD6EEF8;

class QScrollTimeDelegate : public QItemDelegate {
public:
    QScrollTimeDelegate(bool separator, QObject* parent) : QItemDelegate(parent), m_separator(separator) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {1, index.row() == 1 ? kShortRowHeight : kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (text.isEmpty())
            return;
        painter->save();
        if (option.rect.contains(option.rect.x(), kColumnHeight / 2)) {
            painter->fillRect(option.rect, QColor(kBandColour));
            painter->setPen(Qt::white);
            if (m_separator)
                painter->drawText(option.rect, Qt::AlignRight | Qt::AlignVCenter, ":");
        } else if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(option.rect, QColor(kHoverColour));
        }
        painter->drawText(option.rect, Qt::AlignCenter, text);
        painter->restore();
    }

private:
    bool m_separator;
};

} // namespace

int QTimeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kBlankRowsAbove + m_count + kBlankRowsBelow;
}

QVariant QTimeModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole && holdsValue(index))
        return QString::asprintf("%02d", index.row() - kBlankRowsAbove);
    return {};
}

Qt::ItemFlags QTimeModel::flags(const QModelIndex& index) const {
    return holdsValue(index) ? QAbstractListModel::flags(index) : Qt::NoItemFlags;
}

bool QTimeModel::holdsValue(const QModelIndex& index) const {
    return index.row() >= kBlankRowsAbove && index.row() < kBlankRowsAbove + m_count;
}

QScrollTime::QScrollTime(bool useCurrentTime, int hourCount, int minuteCount, int secondCount, QWidget* parent)
    : QFrame(parent), m_format(DisplayFormat(hourCount, minuteCount, secondCount)) {
    setObjectName("QScrollTimeFrame");
    setFixedSize(120, 226);

    auto* columns = MakeLayout<QHBoxLayout>(nullptr);
    const std::array counts{hourCount, minuteCount, secondCount};
    for (int column = 0; column < kColumns; ++column) {
        if (counts[column] > 0) {
            const bool last = std::none_of(counts.begin() + column + 1, counts.end(), [](int n) { return n > 0; });
            m_columns[column] = makeColumn(column, counts[column], last);
            columns->addWidget(m_columns[column]);
        }
    }
    auto* layout = MakeLayout<QVBoxLayout>(this);
    layout->addLayout(columns);
    layout->addWidget(makeButtons());
    SetTime(useCurrentTime ? QTime::currentTime() : QTime(0, 0));
}

QString QScrollTime::DisplayFormat(int hourCount, int minuteCount, int secondCount) {
    QStringList fields;
    for (const auto& [count, field] : {std::pair{hourCount, "HH"}, {minuteCount, "mm"}, {secondCount, "ss"}}) {
        if (count > 0)
            fields << field;
    }
    return fields.join(':');
}

QListView* QScrollTime::makeColumn(int column, int count, bool last) {
    constexpr const char* kNames[] = {"listViewHour", "listViewMinute", "listViewSecond"};
    auto* list = MakeNamed<QListView>(kNames[column], this);
    list->setFixedHeight(kColumnHeight);
    list->setFrameShape(NoFrame);
    list->setFocusPolicy(Qt::NoFocus);
    list->setAutoScroll(false);
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QListView::ScrollPerPixel);
    list->setModel(new QTimeModel(count, this));
    list->setItemDelegate(new QScrollTimeDelegate(!last, this));
    list->viewport()->installEventFilter(this);

    connect(list, &QListView::clicked, this,
            [list](const QModelIndex& index) { list->verticalScrollBar()->setValue(scrollPositionOf(index.row())); });
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this, column] { slotTimeChangedByScorll(column); });
    return list;
}

bool QScrollTime::eventFilter(QObject* watched, QEvent* event) {
    // The row in the band is chosen already: the mouse does nothing there.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (kBand.contains(static_cast<QMouseEvent*>(event)->pos()))
            return true;
        break;
    default: break;
    }
    return QFrame::eventFilter(watched, event);
}

QWidget* QScrollTime::makeButtons() {
    auto* bar = MakeNamed<QFrame>("frame", this);
    auto* confirm = MakeNamed<QPushButton>("pBScrollConfirm", bar);
    auto* cancel = MakeNamed<QPushButton>("pBScrollCancel", bar);
    confirm->setText(tr("确定"));
    cancel->setText(tr("取消"));
    auto* row = MakeLayout<QHBoxLayout>(bar);
    for (QPushButton* button : {confirm, cancel}) {
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
    }

    connect(confirm, &QPushButton::clicked, this, [this] {
        m_committed = liveTime();
        emit signalConfirmClicked();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        SetTime(m_committed);
        emit signalCancelClicked(m_committed, m_format);
    });
    return bar;
}

void QScrollTime::SetTime(const QTime& time) {
    if (!time.isValid()) {
        m_live = {};
        return;
    }
    m_committed = time;
    m_live = {time.hour(), time.minute(), time.second()};
    scrollToLiveTime();
}

void QScrollTime::showEvent(QShowEvent*) {
    // The scroll bars get their ranges only once the lists are laid out.
    scrollToLiveTime();
}

void QScrollTime::scrollToLiveTime() {
    for (int column = 0; column < kColumns; ++column) {
        if (QListView* list = m_columns[column]; list && isVisible()) {
            const int position = m_live[column] * kRowHeight;
            list->doItemsLayout();
            list->verticalScrollBar()->setValue(position);
        }
    }
}

void QScrollTime::slotTimeChangedByScorll(int column) {
    // The row under the middle of the column is the one painted as chosen, so that is the one to snap to.
    QListView* list = m_columns[column];
    const QModelIndex middle = list->indexAt({list->viewport()->width() / 2, list->viewport()->height() / 2});
    if (!middle.isValid())
        return;
    if (!kBand.contains(list->visualRect(middle))) {
        // Setting the bar comes back here, with the row in the band.
        list->verticalScrollBar()->setValue(scrollPositionOf(middle.row()));
        return;
    }
    const QString text = middle.data().toString();
    if (text.isEmpty())
        return;
    if (const int value = text.toInt(); std::exchange(m_live[column], value) != value)
        emit timeChanged(liveTime(), m_format);
}
