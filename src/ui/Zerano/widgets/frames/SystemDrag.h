#pragma once

#include <QPoint>

class QWindow;

/// Hands the running left-button drag, which began at `anchor` on the screen, to the window manager: it resizes the
/// window by those edges, or moves it when there are none.
void StartSystemDrag(QWindow* window, const QPoint& anchor, Qt::Edges edges);
