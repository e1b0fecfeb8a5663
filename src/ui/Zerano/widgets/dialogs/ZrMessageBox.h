#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

/// The content of a message box. Screens show it through `CommonUIProxy`.
class ZrMessageBox : public QWidget {
    Q_OBJECT

public:
    enum Icon { Success, Warning, Error };
    static constexpr int kConfirmed = 0;
    static constexpr int kCancelled = 1;

    explicit ZrMessageBox(QWidget* parent);

    void SetContent(Icon icon, const QString& title, const QString& text, bool showCancel);
    /// `kCancelled` unless the user pressed Confirm.
    int GetResult() const { return m_nResult; }
    QWidget* GetTitleWidget() const { return m_top; }

signals:
    void signalClose();

private:
    QPushButton* makeButton(const char* name, const QString& text, int result);

    QWidget* m_top;
    QLabel* m_title;
    QLabel* m_icon;
    QLabel* m_text;
    QPushButton* m_cancel;
    int m_nResult = kCancelled;
};
