/*
 * Draws rows of alarm cards, each a picture with a caption below, and turns mouse events over them
 * into tooltips and playback signals. The card areas are computed afresh from the view's size by
 * cardsOf, for painting and mouse handling alike, so a click hits what was drawn. A mouse move
 * stores the hover in the item's flags and asks for a repaint, which then draws the play sign.
 * Nothing is kept per row in the delegate; the items belong to the model.
 */
#include "AlarmMsgViewDelegate.h"

#include "AlarmTime.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/models/ModelAlarmMsg.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QToolTip>

namespace {

constexpr int kSideMargin = 20;
constexpr int kCardGap = 10;
constexpr int kBelowPicture = 40;
constexpr int kCaptionHeight = 25;
constexpr int kIconSide = 19;
constexpr int kNameWidth = 140;
constexpr int kToolTipIntervalMs = 200;
// Other alarm types are drawn with the voice icon.
constexpr int kMotionAlarm = 1;

/// Scaled once, and then kept in Qt's bounded cache. Null while the file is not there.
QPixmap thumbnail(const QString& path, QSize size) {
    // The size is part of the key, as in "a.jpg@232x160", so a resized view does not get a picture
    // scaled for the old size.
    const QString key = path + QString("@%1x%2").arg(size.width()).arg(size.height());
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    // A failed load is not cached, so a picture whose file arrives later appears at the next
    // paint.
    if (const QImage image(path); !image.isNull()) {
        scaled = QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QPixmapCache::insert(key, scaled);
    }
    return scaled;
}

void drawCentred(QPainter& painter, const QRect& area, const QPixmap& picture) {
    painter.drawPixmap(area.center() - picture.rect().center(), picture);
}

} // namespace

AlarmMsgViewDelegate::AlarmMsgViewDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {
    m_sinceToolTip.start();
}

// With four columns, a view 1000 wide gives (1000 - 40 - 30) / 4 = 232 for each picture. With
// three rows to a page, a height of 600 gives 600 / 3 - 40 = 160; a very low view would go
// negative and is held at 0.
QSize AlarmMsgViewDelegate::pictureSize() const {
    constexpr int kColumns = ModelAlarmMsg::kCardsPerRow;
    return {(m_view->width() - 2 * kSideMargin - (kColumns - 1) * kCardGap) / kColumns,
            std::max(m_view->height() / kRowsPerPage - kBelowPicture, 0)};
}

QSize AlarmMsgViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, pictureSize().height() + kBelowPicture};
}

std::vector<AlarmMsgViewDelegate::Card> AlarmMsgViewDelegate::cardsOf(const QModelIndex& row, const QRect& area) const {
    std::vector<Card> cards;
    QRect picture(area.topLeft() + QPoint(kSideMargin, 0), pictureSize());
    for (int column = 0; column < ModelAlarmMsg::kCardsPerRow; ++column) {
        // The first role without an item ends the row, so the model has to fill its cards from the
        // left. The pointers are borrowed and serve only the current call.
        const auto* item = row.data(ModelAlarmMsg::kFirstCardRole + column).value<const ALARMMSG_ITEM_INFO*>();
        if (!item)
            break;
        // QRect::bottom() is the last row inside the picture, so adding 3 leaves two free rows
        // above the caption.
        cards.push_back({item, picture, {picture.x(), picture.bottom() + 3, picture.width(), kCaptionHeight}});
        picture.translate(picture.width() + kCardGap, 0);
    }
    return cards;
}

void AlarmMsgViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    for (const Card& card : cardsOf(index, option.rect)) {
        paintPicture(*painter, card, option.state & QStyle::State_MouseOver);
        paintCaption(*painter, card);
    }
}

void AlarmMsgViewDelegate::paintPicture(QPainter& painter, const Card& card, bool rowHovered) {
    // Without save and restore, the rounded clip would also cut off the caption and the cards that
    // follow.
    painter.save();
    painter.setClipPath(GetRoundRectPath(card.picture, 8));
    if (const QPixmap picture = thumbnail(card.item->picturePath, card.picture.size()); !picture.isNull()) {
        painter.drawPixmap(card.picture, picture);
    } else {
        painter.fillRect(card.picture, QColor(0xEDEDED));
        drawCentred(painter, card.picture, QPixmap(":/Zerano/Assets/Image/nopic.png"));
    }
    // flags keeps its last value when the pointer leaves the row, since no further move reaches
    // it. The hover state of the row is therefore needed too, or the play sign would stay.
    if (rowHovered && card.item->flags && card.item->info.hasService) {
        painter.fillRect(card.picture, QColor(0, 0, 0, 0x60));
        drawCentred(painter, card.picture, *g_pixPlay);
    }
    painter.restore();
}

void AlarmMsgViewDelegate::paintCaption(QPainter& painter, const Card& card) {
    const StruAlarmMsgInfo& alarm = card.item->info;
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);

    const QString time = parseAlarmTime(alarm.start_datetime).toString("MM-dd HH:mm:ss");
    const QRect texts = card.caption.adjusted(0, 0, -kIconSide - 4, 0);
    // The name gets at most 140 pixels and gives way to the time. In a caption 232 wide, 209
    // remain beside the icon; if the time and a blank take 95, the name has 114 and is shortened
    // in the middle.
    const int nameWidth = std::min(kNameWidth, texts.width() - painter.fontMetrics().horizontalAdvance(time + ' '));
    painter.drawText(texts, Qt::AlignRight | Qt::AlignVCenter, time);
    painter.drawText(
        texts, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(QString::fromStdString(alarm.device_name), Qt::ElideMiddle, nameWidth));
    // QRect::right() is the last column inside, so the 1 puts the icon flush with the caption's
    // edge.
    painter.drawPixmap(card.caption.right() + 1 - kIconSide, card.caption.top() + 3,
                       QPixmap(alarm.alarm_type == kMotionAlarm ? ":/Zerano/Assets/Image/alarm_move.png"
                                                                : ":/Zerano/Assets/Image/alarm_voice.png"));
}

bool AlarmMsgViewDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
        return false;
    // The cast relies on the check above, which lets only mouse events through.
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseMove)
        OnMouseMove(cardsOf(index, option.rect), mouse);
    else if (mouse.button() == Qt::LeftButton && ZrCore::Instance()->CheckNetworkConnected())
        OnMouseRelease(cardsOf(index, option.rect), mouse.pos());
    // The view does not know that flags changed, so the repaint has to be requested here.
    m_view->viewport()->update();
    return true;
}

void AlarmMsgViewDelegate::OnMouseMove(const std::vector<Card>& cards, const QMouseEvent& event) {
    bool overPicture = false;
    QString name;
    for (const Card& card : cards) {
        // Each card of the row is set anew, which clears the flag of a picture the pointer has
        // just left. The write goes through a pointer to const, so flags must remain mutable in
        // the item.
        card.item->flags = card.picture.contains(event.pos());
        overPicture |= card.item->flags;
        if (card.caption.contains(event.pos()))
            name = QString::fromStdString(card.item->info.device_name);
    }
    m_view->viewport()->setCursor(overPicture ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (name.isEmpty()) {
        QToolTip::hideText();
    } else if (m_sinceToolTip.hasExpired(kToolTipIntervalMs)) {
        // The tag makes Qt treat the tip as rich text and keeps it on one line. The name is
        // escaped, so a '<' in it is displayed and not read as markup.
        QToolTip::showText(event.globalPos(), "<nobr>" + name.toHtmlEscaped());
        m_sinceToolTip.restart();
    }
}

void AlarmMsgViewDelegate::OnMouseRelease(const std::vector<Card>& cards, QPoint point) {
    // Only pictures react to a click; a release over a caption or a gap does nothing.
    const auto card = std::ranges::find_if(cards, [&](const Card& each) { return each.picture.contains(point); });
    if (card == cards.end())
        return;
    const StruAlarmMsgInfo& alarm = card->item->info;
    const auto text = QString::fromStdString;
    // Without the service there is nothing to address a recording by, so that signal carries just
    // the name and the type, without times or device id.
    if (alarm.hasService)
        emit signalPlayBackVideo(text(alarm.start_datetime), text(alarm.end_datetime), text(alarm.device_id),
                                 text(alarm.device_name), alarm.alarm_type);
    else
        emit signalPlayBackVideoNoService(text(alarm.device_name), alarm.alarm_type);
}
