#pragma once

#include <QPushButton>

class QFrame;

/// Lays out the title bar of one of the page's dialogs: the title on the left, the close button on the right.
/// Returns the close button.
QPushButton* LayOutDialogTitle(QFrame* bar, int height, const QString& title, QSize closeSize);
