#pragma once

#include <QDialog>
#include <QTimer>

/// A one-line notice over the middle of its parent, which closes itself `msec` after it is shown.
class ZrTip : public QDialog {
    Q_OBJECT

public:
    enum Kind { Success, Error };

    ZrTip(Kind kind, const QString& text, int msec, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimer m_timer;
};
