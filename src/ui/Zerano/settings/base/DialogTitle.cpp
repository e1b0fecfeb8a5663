/*
 * Fills a dialog's title bar and hands back the close button unconnected, so that the caller
 * decides what closing does.
 */
#include "DialogTitle.h"

#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QFrame>

QPushButton* LayOutDialogTitle(QFrame* bar, int height, const QString& title, QSize closeSize) {
    bar->setFixedHeight(height);
    auto* row = MakeLayout<QHBoxLayout>(bar, {20, 0, 14, 0});
    AddLabel(row, "lab_Title", title);
    row->addStretch();
    QPushButton* close = AddIconButton(row, "pBtn_Close", closeSize);
    close->setCursor(Qt::PointingHandCursor);
    // Tab and clicks leave the focus where it was.
    close->setFocusPolicy(Qt::NoFocus);
    return close;
}
