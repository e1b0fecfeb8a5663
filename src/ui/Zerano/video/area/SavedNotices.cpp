/*
 * Shows short notices over the video that hide themselves and open the saved path on request. The
 * owner sets the path, and for WgtAlreadySave the picture, and then calls ShowNotice. Both kinds
 * share the timer and the text row with its button from SavedNotice.
 */
#include "SavedNotices.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QPainter>

using namespace std::chrono_literals;

namespace {
constexpr int kBorder = 2;
}

SavedNotice::SavedNotice(QWidget* parent) : VideoOverlay(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void SavedNotice::ShowNotice() {
    show();
    // Starting a running timer begins it anew, so a notice shown again after three seconds still
    // gets its full five.
    m_timer.start(5s);
}

// The path is read at the click, so the button can be built before SetFilePath is called.
void SavedNotice::addTextAndButton(QBoxLayout* row, const QString& text) {
    AddLabel(row, "lab_Desc", text);
    connect(AddTextButton(row, "pBtn_Open", {56, 23}, tr("Open")), &QPushButton::clicked, this,
            [this] { ZrCore::Instance()->OpenFilePath(m_path); });
}

WgtAlreadySave::WgtAlreadySave(QWidget* parent) : SavedNotice(parent) {
    setObjectName("WgtAlreadySave");
    setFixedSize(240, 150);
    auto* column = MakeLayout<QVBoxLayout>(this, QMargins() + kBorder);
    QPushButton* close = AddIconButton(column, "pBtn_Close", {26, 26});
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    column->setAlignment(close, Qt::AlignRight);
    column->addStretch();

    auto* strip = MakeNamed<QWidget>("wgt_Transparent", this);
    strip->setFixedHeight(37);
    column->addWidget(strip);
    addTextAndButton(MakeLayout<QHBoxLayout>(strip, {13, 0, 13, 0}), tr("Saved successfully"));
}

void WgtAlreadySave::setPixmap(const QPixmap& picture) {
    // Scaled once here rather than at each paint, and stretched to fit. A null picture is kept as
    // it is.
    m_picture = picture.isNull() ? picture : picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    update();
}

// Paints in layers: the white border, the placeholder within it, then the picture. A null picture
// draws nothing and leaves the placeholder in sight.
void WgtAlreadySave::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect area = rect().marginsRemoved(QMargins() + kBorder);
    PaintPicturePlaceholder(painter, area, kBorder);
    painter.drawPixmap(area, m_picture);
}

WgtDownloadAlreadySave::WgtDownloadAlreadySave(QWidget* parent) : SavedNotice(parent) {
    setObjectName("WgtDownloadAlreadySave");
    addTextAndButton(MakeLayout<QHBoxLayout>(this, {16, 0, 16, 0}, 12), tr("Video saved to local album"));
    // Comes last, as the width follows from the translated texts added above.
    setFixedSize(sizeHint().width(), 48);
}
