#pragma once

#include "ZrMessageBox.h"

#include <QPointer>

class ZrDlgWaiting;

/// How screens report outcomes, ask for confirmation and wait. GUI thread only. Every `Show` runs a nested event loop
/// until its dialog has closed, so anything may have changed by the time it returns.
class CommonUIProxy {
public:
    static CommonUIProxy* Instance();

    /// Returns on `CloseWaiting`, on the next `ShowWaiting` or after the time-out.
    void ShowWaiting(const QString& text, int timeoutMs, QWidget* parent);
    void CloseWaiting();
    /// Closes the waiting dialog only when it was shown for `parent`: an answer that comes while another screen's
    /// dialog has taken the place of its own leaves that one open.
    void CloseWaiting(const QWidget* parent);

    void ShowErrorTip(const QString& text, QWidget* parent);
    void ShowSuccessTip(const QString& text, QWidget* parent);

    /// Returns `ZrMessageBox::kConfirmed` (0) only for the Confirm button. The box is centred on the main window.
    int ShowMessageBox(ZrMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent,
                       bool showCancel);
    /// A warning with Confirm and Cancel; true for Confirm.
    bool Confirm(const QString& title, const QString& text);

private:
    QPointer<ZrDlgWaiting> m_pDlgWaiting;
    QPointer<QWidget> m_waitingFor; ///< the parent that the current waiting dialog was shown for
};
