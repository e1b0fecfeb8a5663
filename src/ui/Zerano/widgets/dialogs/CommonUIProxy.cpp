#include "CommonUIProxy.h"

#include "ZrDlgWaiting.h"
#include "ZrTip.h"
#include "src/ui/Zerano/widgets/frames/ZrFramelessDialog.h"

namespace {

constexpr int kTipMs = 1500;

void showTip(ZrTip::Kind kind, const QString& text, QWidget* parent) {
    // On the heap, because the parent may be deleted, and the tip with it, while the tip shows.
    const QPointer<ZrTip> tip = new ZrTip(kind, text, kTipMs, parent);
    tip->exec();
    delete tip;
}

} // namespace

CommonUIProxy* CommonUIProxy::Instance() {
    static CommonUIProxy proxy;
    return &proxy;
}

void CommonUIProxy::ShowWaiting(const QString& text, int timeoutMs, QWidget* parent) {
    CloseWaiting();
    ZrDlgWaiting dialog(text, timeoutMs, parent);
    m_pDlgWaiting = &dialog;
    m_waitingFor = parent;
    dialog.StartWaiting();
}

void CommonUIProxy::CloseWaiting() {
    if (m_pDlgWaiting)
        m_pDlgWaiting->StopWaiting();
}

void CommonUIProxy::CloseWaiting(const QWidget* parent) {
    if (m_pDlgWaiting && m_waitingFor == parent)
        m_pDlgWaiting->StopWaiting();
}

void CommonUIProxy::ShowErrorTip(const QString& text, QWidget* parent) {
    showTip(ZrTip::Error, text, parent);
}

void CommonUIProxy::ShowSuccessTip(const QString& text, QWidget* parent) {
    showTip(ZrTip::Success, text, parent);
}

int CommonUIProxy::ShowMessageBox(ZrMessageBox::Icon icon, const QString& title, const QString& text, QWidget*,
                                  bool showCancel) {
    ZrFramelessDialog<ZrMessageBox> dialog;
    dialog.setWindowTitle(title);
    dialog.m_pWidget->SetContent(icon, title, text, showCancel);
    dialog.ExecCentered();
    return dialog.m_pWidget->GetResult();
}

bool CommonUIProxy::Confirm(const QString& title, const QString& text) {
    return ShowMessageBox(ZrMessageBox::Warning, title, text, nullptr, true) == ZrMessageBox::kConfirmed;
}
