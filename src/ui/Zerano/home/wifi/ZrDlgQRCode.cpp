/*
 * Draws a text as a QR code in a fixed-size frame with its own title bar and close button.
 * SetQRCode() has libqrencode turn the UTF-8 bytes into a small image and enlarges that to the
 * label.
 */
#include "ZrDlgQRCode.h"

#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>

#include <qrencode.h>

#include <memory>

namespace {

constexpr int kCodeSide = 250;
constexpr int kSmallestVersion = 2;

/// One pixel for each module. The white panel around it is the quiet zone.
QImage encode(const QByteArray& bytes) {
    // The library allocates the code, so the pointer carries QRcode_free as its deleter. The
    // result is null when the text can't be encoded, and the null image returned then makes
    // SetQRCode() clear the label.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), kSmallestVersion, QR_ECLEVEL_L, QR_MODE_8, 1), QRcode_free);
    if (!code)
        return {};
    QImage image(code->width, code->width, QImage::Format_RGB32);
    for (int y = 0; y < code->width; ++y) {
        // Only the lowest bit of a module's byte tells black from white; the higher bits describe
        // the module's role in the symbol.
        for (int x = 0; x < code->width; ++x)
            image.setPixelColor(x, y, code->data[y * code->width + x] & 1 ? Qt::black : Qt::white);
    }
    return image;
}

} // namespace

ZrDlgQRCode::ZrDlgQRCode(QWidget* parent) : QFrame(parent), m_titleBar(MakeNamed<QWidget>("wgt_Title", this)) {
    setObjectName("ZrDlgQRCode");
    setFixedSize(452, 411);
    auto* titleRow = MakeLayout<QHBoxLayout>(m_titleBar, {0, 10, 10, 0});
    titleRow->addStretch();
    connect(AddIconButton(titleRow, "pBtn_Close", {26, 26}), &QPushButton::clicked, this, &ZrDlgQRCode::signalClose);

    auto* column = MakeLayout<QVBoxLayout>(this, {}, 4);
    column->addWidget(m_titleBar);
    column->addSpacing(8);
    m_code = AddLabel(column, "lab_QRCode", {}, {kCodeSide, kCodeSide});
    column->setAlignment(m_code, Qt::AlignHCenter);
    column->addSpacing(32);
    AddLabel(column, "label", tr("Please align the QR code to the camera"))->setAlignment(Qt::AlignCenter);
    AddLabel(column, "label_2", tr("The connection takes about 1 to 2 minutes,please wait"))
        ->setAlignment(Qt::AlignCenter);
    column->addStretch();
}

void ZrDlgQRCode::SetQRCode(const QString& text) {
    const QImage modules = encode(text.toUtf8());
    // Fast transformation keeps the module edges hard, where smoothing would blur them to grey. A
    // version 2 code has 25 modules a side, so each becomes 10 pixels wide at 250.
    m_code->setPixmap(modules.isNull() ? QPixmap()
                                       : QPixmap::fromImage(modules.scaledToWidth(kCodeSide, Qt::FastTransformation)));
}
