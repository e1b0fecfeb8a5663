#include "WgtHistory.h"

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/Playing.h"
#include "src/ui/Zerano/home/rows/Cards.h"
#include "src/ui/Zerano/home/rows/RowWriter.h"
#include "src/ui/Zerano/models/ModelHistory.h"
#include "src/ui/Zerano/widgets/EmptyList.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

namespace {

using Card = cards::Card<HISTORY_ITEM_INFO>;

std::vector<Card> cardsOf(const Row& row) {
    constexpr int kCardHeight = 67;
    return cards::pairIn<HISTORY_ITEM_INFO>(row, ModelHistory::LeftCardRole, kCardHeight);
}

} // namespace

DelegateHistory::DelegateHistory(QAbstractItemView* view) : RowDelegate(view), m_thumbnails(new Thumbnails(view)) {}

void DelegateHistory::paintRow(QPainter& painter, const Row& row) const {
    if (row.index.row() == 0)
        rows::paintHeading(painter, row, *g_pixHistory, tr("History record"));
    for (const Card& card : cardsOf(row)) {
        cards::paint(painter, card.picture, m_thumbnails->scaled(card.item->deviceId, card.picture.size()),
                     isPointedAt(row, card.picture));
        RowWriter(painter, cards::captionOf(card.picture), rows::kCaptionPixels).text(card.item->name, rows::kGrey);
    }
}

bool DelegateHistory::isClickable(const Row& row, QPoint point) const {
    return cards::itemAt(cardsOf(row), point) != nullptr;
}

QString DelegateHistory::toolTip(const Row& row, QPoint point) const {
    for (const Card& card : cardsOf(row)) {
        if (cards::captionOf(card.picture).contains(point))
            return card.item->name;
    }
    return {};
}

void DelegateHistory::onRelease(const Row& row, const QMouseEvent& event) {
    const HISTORY_ITEM_INFO* record = cards::itemAt(cardsOf(row), event.pos());
    if (record && event.button() == Qt::LeftButton && !m_releaseEndsDoubleClick)
        emit signalPlayDevice(record->deviceId);
}

// A double-click is one click. Its first click moves the card played to the front, so its second one would land on
// the card that slid into that place and play another camera.
bool DelegateHistory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        m_doubleClicked = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        m_releaseEndsDoubleClick = std::exchange(m_doubleClicked, false);
    return RowDelegate::eventFilter(watched, event);
}

WgtHistory::WgtHistory(QWidget* parent) : QWidget(parent) {
    setObjectName("WgtHistory");
    auto* list = MakeNamed<EmptyList>("lstView_History", this);
    list->SetEmptyHint(tr("No play record yet"), QPixmap(":/Zerano/Assets/Image/LanPlay/ico_lan_empty.png"), 1);
    MakeLayout<QVBoxLayout>(this)->addWidget(list);

    ZrDataCore::Instance()->BindHistoryView(list);
    connect(new DelegateHistory(list), &DelegateHistory::signalPlayDevice, this, &Playing::openDevice,
            Qt::QueuedConnection);
}
