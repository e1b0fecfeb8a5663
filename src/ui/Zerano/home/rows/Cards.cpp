#include "Cards.h"

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {

constexpr int kCardWidth = 119;
constexpr int kCardGap = 10;
constexpr int kCornerRadius = 4;
constexpr QRgb kGround = 0xEDEDED;
constexpr QRgb kVeil = 0x60000000;

void fillCard(QPainter& painter, const QRect& card, const QBrush& brush) {
    painter.setBrush(brush);
    painter.drawRoundedRect(card, kCornerRadius, kCornerRadius);
}

void drawCentered(QPainter& painter, const QRect& card, const QPixmap& picture) {
    painter.drawPixmap(card.center() - picture.rect().center(), picture);
}

} // namespace

QRect cards::pairedCard(const QRect& row, int slot, int height) {
    const int left = row.left() + (row.width() - kPerRow * kCardWidth - kCardGap) / 2;
    return {left + slot * (kCardWidth + kCardGap), row.top() + kCardGap, kCardWidth, height};
}

QRect cards::captionOf(const QRect& card) {
    return {card.left(), card.bottom() + 6, card.width(), 17};
}

void cards::paint(QPainter& painter, const QRect& card, const QPixmap& picture, bool pointedAt) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    fillCard(painter, card, QColor(kGround));
    if (picture.size() == card.size()) {
        // As a brush it gets smooth corners, which clipping would not give.
        painter.setBrushOrigin(card.topLeft());
        fillCard(painter, card, picture);
    } else {
        drawCentered(painter, card, picture.isNull() ? *g_pixLogTp : picture);
    }
    if (pointedAt) {
        fillCard(painter, card, QColor::fromRgba(kVeil));
        drawCentered(painter, card, *g_pixPlay);
    }
    painter.restore();
}

Thumbnails::Thumbnails(QAbstractItemView* view)
    : QObject(view), m_source(ZrDataCore::Instance()->GetMgrDevThumbnail()) {
    view->installEventFilter(this);
    connect(m_source, &MgrDevThumbnail::signalAddThumbnail, view->viewport(), qOverload<>(&QWidget::update));
}

QPixmap Thumbnails::scaled(const QString& deviceId, QSize size) {
    if (!m_source)
        return {};
    const QPixmap original = m_source->GetThumbnail(deviceId);
    if (original.isNull()) {
        request(deviceId);
        return {};
    }
    const QString key = QString("card-%1-%2x%3").arg(original.cacheKey()).arg(size.width()).arg(size.height());
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

void Thumbnails::request(const QString& deviceId) {
    if (m_requested.contains(deviceId))
        return;
    m_requested.insert(deviceId);
    if (deviceId.contains("_gb_"))
        m_source->RequestAddGbThumbnail(deviceId);
    else
        m_source->RequestAddSelfThumbnail(deviceId);
}

bool Thumbnails::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Show)
        m_requested.clear();
    return false;
}
