#pragma once

#include <QFrame>

#include <functional>

/// Asks whether a device is to be removed; the content of a `WgtPopup`.
class PopupMessageBox : public QFrame {
    Q_OBJECT

public:
    explicit PopupMessageBox(QWidget* host);

    /// What the buttons run, when set. The box then closes its host, unless the function returns false.
    std::function<bool()> m_funcConfirm;
    std::function<bool()> m_funcCancel;

private:
    void answer(const std::function<bool()>& handler);
};
