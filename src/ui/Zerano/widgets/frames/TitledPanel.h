#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

/// A white card with a title and a close button: the usual content of a `DlgModalBase` or a `ZrFramelessDialog`.
class TitledPanel : public QWidget {
    Q_OBJECT

public:
    TitledPanel(const QString& title, QWidget* parent);

    QWidget* GetTitleWidget() const { return m_titleBar; }

signals:
    void signalClose();

protected:
    /// The space under the title, without margins or spacing.
    QVBoxLayout* body() const { return m_body; }

private:
    QWidget* m_titleBar;
    QVBoxLayout* m_body;
};
