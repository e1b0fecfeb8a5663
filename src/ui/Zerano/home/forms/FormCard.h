#pragma once

#include <QFrame>

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;

/// A small form for a `ZrFramelessDialog`: a title, labelled fields with a line for an error under them, a button that
/// submits and one that cancels.
class FormCard : public QFrame {
    Q_OBJECT

public:
    QWidget* GetTitleWidget() const { return m_titleBar; }

signals:
    void signalClose();

protected:
    FormCard(const char* name, const QString& title, QSize size, QWidget* parent);

    virtual void submit() = 0;
    /// For the Cancel and close buttons.
    virtual void cancel() { emit signalClose(); }

    void addBesideTitle(QWidget* widget);
    void addRow(const QString& label, QWidget* field);
    QLineEdit* addField(const char* name, const QString& label);
    /// Takes up to 64 characters and no white space.
    QLineEdit* addPasswordField(const QString& label);
    /// Ends the form.
    void addButtons(const char* submitName, const QString& submitText);

    void showError(const QString& text);

private:
    QWidget* m_titleBar;
    QHBoxLayout* m_titleRow;
    QFormLayout* m_fields;
    QLabel* m_errorIcon;
    QLabel* m_errorText;
};
