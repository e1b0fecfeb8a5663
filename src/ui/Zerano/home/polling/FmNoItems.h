#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

/// What a page shows in place of an empty list: a picture, a sentence and a button that adds the first item.
class FmNoItems : public QFrame {
    Q_OBJECT

public:
    explicit FmNoItems(QWidget* parent);
    void SetText(const QString& description, const QString& buttonText);

signals:
    void signalAddAction();

private:
    QLabel* m_description;
    QPushButton* m_add;
};
