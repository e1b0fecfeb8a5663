#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

/// The top of the main window: logo, account and the window's buttons. It minimises and maximises its window itself.
class WgtTitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 72;

    explicit WgtTitleBar(QWidget* parent);

    void ShowSignedIn(const QString& account);
    void ShowSignedOut();
    void ShowWindowState(Qt::WindowStates state);

signals:
    void signalLogin();
    void signalLogOff();
    void signalClose();

private:
    QPushButton* makeIconButton(const char* name, const QString& toolTip);
    void slotMaxButtonClicked();

    QLabel* m_account;
    QPushButton* m_pleaseLogin;
    QPushButton* m_logOff;
    QPushButton* m_maximize;
};
