#pragma once

#include "src/ui/Zerano/home/rows/RowDelegate.h"

#include <QWidget>

class Thumbnails;

/// The rows of the history: a heading, then two cards to a row.
class DelegateHistory : public RowDelegate {
    Q_OBJECT

public:
    explicit DelegateHistory(QAbstractItemView* view);

signals:
    void signalPlayDevice(const QString& deviceId);

private:
    int rowHeight(const QModelIndex& index) const override { return index.row() == 0 ? 51 : 101; }
    void paintRow(QPainter& painter, const Row& row) const override;
    bool isClickable(const Row& row, QPoint point) const override;
    QString toolTip(const Row& row, QPoint point) const override;
    void onRelease(const Row& row, const QMouseEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Thumbnails* m_thumbnails;
    bool m_doubleClicked = false;          ///< since the last release
    bool m_releaseEndsDoubleClick = false; ///< of the release being handled
};

/// The page with the cameras that were opened last; a click opens one again.
class WgtHistory : public QWidget {
    Q_OBJECT

public:
    explicit WgtHistory(QWidget* parent);
};
