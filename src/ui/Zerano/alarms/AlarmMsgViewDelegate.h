#pragma once

#include <QElapsedTimer>
#include <QStyledItemDelegate>

class QAbstractItemView;
struct ALARMMSG_ITEM_INFO;

/// Draws each row of the alarm model as up to five cards, sized so that a page of three rows fills the view, and turns
/// a click on a card's picture into a request for its clip.
class AlarmMsgViewDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowsPerPage = 3;

    explicit AlarmMsgViewDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void signalPlayBackVideo(const QString& start, const QString& end, const QString& deviceId,
                             const QString& deviceName, int alarmType);
    void signalPlayBackVideoNoService(const QString& deviceName, int alarmType);

private:
    struct Card {
        const ALARMMSG_ITEM_INFO* item;
        QRect picture;
        QRect caption;
    };

    QSize pictureSize() const;
    std::vector<Card> cardsOf(const QModelIndex& row, const QRect& area) const;
    static void paintPicture(QPainter& painter, const Card& card, bool rowHovered);
    static void paintCaption(QPainter& painter, const Card& card);
    void OnMouseMove(const std::vector<Card>& cards, const QMouseEvent& event);
    void OnMouseRelease(const std::vector<Card>& cards, QPoint point);

    QAbstractItemView* m_view;
    QElapsedTimer m_sinceToolTip;
};
