#pragma once

#include <QPushButton>

/// A button that looks like a combo box; its owner opens a picker of its own when it is clicked.
class FakeComboBox : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString shownText MEMBER m_shownText)

public:
    using QPushButton::QPushButton;
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_shownText;
};
