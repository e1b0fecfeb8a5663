#pragma once

#include <QAbstractListModel>
#include <QFrame>
#include <QTime>

#include <array>

class QListView;

/// The values 0 to count - 1 of one column, between blank rows that let the first and the last reach the middle.
class QTimeModel : public QAbstractListModel {
public:
    static constexpr int kBlankRowsAbove = 3;
    static constexpr int kBlankRowsBelow = 2;

    QTimeModel(int count, QObject* parent) : QAbstractListModel(parent), m_count(count) {}

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool holdsValue(const QModelIndex& index) const;

    int m_count;
};

/// Up to three scrolling columns (hours, minutes, seconds); the row in the middle band is the chosen one.
class QScrollTime : public QFrame {
    Q_OBJECT

public:
    /// A column whose count is below 1 is not shown.
    QScrollTime(bool useCurrentTime, int hourCount, int minuteCount, int secondCount, QWidget* parent);
    explicit QScrollTime(QWidget* parent) : QScrollTime(true, 24, 60, 60, parent) {}

    /// "HH:mm:ss" without the columns that are not shown.
    static QString DisplayFormat(int hourCount, int minuteCount, int secondCount);

    /// Makes a valid time the confirmed one, and scrolls to it.
    void SetTime(const QTime& time);

signals:
    void timeChanged(const QTime& time, const QString& format);
    void signalConfirmClicked();
    /// The columns are back at `time`, the last confirmed one.
    void signalCancelClicked(const QTime& time, const QString& format);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kColumns = 3;

    QListView* makeColumn(int column, int count, bool last);
    QWidget* makeButtons();
    void scrollToLiveTime();
    void slotTimeChangedByScorll(int column);
    QTime liveTime() const { return {m_live[0], m_live[1], m_live[2]}; }

    const QString m_format;
    std::array<QListView*, kColumns> m_columns{};
    std::array<int, kColumns> m_live{};
    QTime m_committed;
};
