#pragma once

#include <QWidget>

/// The dark layer that the main window lays over itself while a page sits on top. It keeps its children centred,
/// and a press beside the add-device window closes that window.
class QShawdeWidget : public QWidget {
    Q_OBJECT

public:
    explicit QShawdeWidget(QWidget* parent);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<QWidget*> pages() const;
    void centerPages();
};
