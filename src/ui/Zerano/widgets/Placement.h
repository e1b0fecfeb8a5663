#pragma once

class QWidget;

/// The client's main window, over which dialogs and tips centre themselves. Null while there is none.
inline QWidget* g_pMainWindow = nullptr;

/// Moves the top-level `widget` over the middle of `reference`, or of the screen when that is null.
void MoveWidgetToCenter(QWidget* widget, QWidget* reference);

/// Has the window manager keep a parentless dialog above the window in use, without a task-bar entry of its own.
/// Call it just before the dialog is shown.
void KeepAboveActiveWindow(QWidget* dialog);
