#pragma once

#include <QFrame>

class QLabel;

/// Shows a QR code for a new camera to read through its lens; the content of a `ZrFramelessDialog`.
class ZrDlgQRCode : public QFrame {
    Q_OBJECT

public:
    explicit ZrDlgQRCode(QWidget* parent);

    QWidget* GetTitleWidget() const { return m_titleBar; }
    /// Encodes the text as UTF-8. An empty text, or one too long for a QR code, shows nothing.
    void SetQRCode(const QString& text);

signals:
    void signalClose();

private:
    QWidget* m_titleBar;
    QLabel* m_code;
};
