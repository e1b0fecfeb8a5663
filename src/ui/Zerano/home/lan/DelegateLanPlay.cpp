#include "DelegateLanPlay.h"

#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/home/rows/Cards.h"
#include "src/ui/Zerano/home/rows/RowWriter.h"
#include "src/ui/Zerano/models/ModelLanPlay.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"

#include <QMouseEvent>

namespace {

bool showsCards(const QModelIndex& index) {
    return index.data(ModelLanPlay::CardModeRole).toBool();
}

auto cardsOf(const Row& row) {
    constexpr int kCardHeight = 72;
    return cards::pairIn<LAN_PLAY_ITEM>(row, ModelLanPlay::LeftCardRole, kCardHeight);
}

const LAN_PLAY_ITEM* listedCamera(const Row& row) {
    return row.index.data(ModelLanPlay::ListItemRole).value<const LAN_PLAY_ITEM*>();
}

const LAN_PLAY_ITEM* cameraAt(const Row& row, QPoint point) {
    return showsCards(row.index) ? cards::itemAt(cardsOf(row), point) : listedCamera(row);
}

QPixmap pictureOf(const LAN_PLAY_ITEM& camera) {
    const auto known = g_lanModelPixmaps.find(camera.model);
    return known == g_lanModelPixmaps.end() ? QPixmap() : *known->second;
}

/// The address and, at the strip's right end, a mark when the camera's credentials are verified.
void paintAddress(QPainter& painter, const QRect& strip, int fontPixels, const LAN_PLAY_ITEM& camera) {
    const QPixmap mark = *g_pixVerified;
    RowWriter(painter, strip, fontPixels).text(camera.ip, rows::kGrey, mark.width());
    if (zr::CheckLanCameraVerify(camera.deviceId.toStdString()))
        RowWriter(painter, strip).skip(strip.width() - mark.width()).icon(mark, 0);
}

} // namespace

int DelegateLanPlay::rowHeight(const QModelIndex& index) const {
    return showsCards(index) ? 104 : 30;
}

void DelegateLanPlay::paintRow(QPainter& painter, const Row& row) const {
    if (showsCards(row.index)) {
        for (const auto& card : cardsOf(row)) {
            cards::paint(painter, card.picture, pictureOf(*card.item), isPointedAt(row, card.picture));
            paintAddress(painter, cards::captionOf(card.picture), rows::kCaptionPixels, *card.item);
        }
    } else if (const LAN_PLAY_ITEM* camera = listedCamera(row)) {
        rows::paintBackground(painter, row, rows::kSelected);
        RowWriter(painter, row.rect).skip(46).icon(*g_pixCam, 0);
        paintAddress(painter, row.rect.adjusted(70, 0, -20, 0), rows::kTextPixels, *camera);
    }
}

bool DelegateLanPlay::isClickable(const Row& row, QPoint point) const {
    return cameraAt(row, point) != nullptr;
}

void DelegateLanPlay::onRelease(const Row& row, const QMouseEvent& event) {
    const LAN_PLAY_ITEM* camera = cameraAt(row, event.pos());
    if (camera && event.button() == Qt::LeftButton)
        emit signalPlayDevice(*camera);
}
