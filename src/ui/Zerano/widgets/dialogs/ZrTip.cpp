/*
 * Lays out an icon and a line of text centred in a row, fixes the size from the measured text, and
 * accepts the dialog when a single-shot timer started at showing runs out.
 */
#include "ZrTip.h"

#include "src/common/ZrClientUtil/InterfaceTables.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/Translucency.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

constexpr int kHeight = 72;
constexpr int kWidthBesideText = 106;

} // namespace

ZrTip::ZrTip(Kind kind, const QString& text, int msec, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("ZrTip");
    MakeTranslucent(this);

    auto* background = MakeNamed<QFrame>("fm_Background", this);
    auto* icon = MakeNamed<QLabel>("lab_Ico", background, {28, 28});
    icon->setPixmap(QPixmap(kTipIcons[kind]));
    auto* label = MakeNamed<QLabel>("lab_Desc", background);
    // Markup characters stay visible, so the label shows the same string that is measured below.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);

    auto* row = MakeLayout<QHBoxLayout>(background, {}, 12);
    row->addStretch();
    row->addWidget(icon);
    row->addWidget(label);
    row->addStretch();
    MakeLayout<QVBoxLayout>(this)->addWidget(background);
    // Applies the style sheet's font now; measured before that, the width could belong to another
    // font. A text 200 pixels wide gives a tip of 306 by 72.
    label->ensurePolished();
    setFixedSize(label->fontMetrics().horizontalAdvance(text) + kWidthBesideText, kHeight);

    m_timer.setSingleShot(true);
    m_timer.setInterval(msec);
    connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);
}

void ZrTip::showEvent(QShowEvent* event) {
    // Showing the tip again starts the full interval anew.
    m_timer.start();
    MoveWidgetToCenter(this, parentWidget() ? parentWidget() : g_pMainWindow);
    QDialog::showEvent(event);
}
