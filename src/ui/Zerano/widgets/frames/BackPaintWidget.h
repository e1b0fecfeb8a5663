#pragma once

#include <QWidget>

#include <vector>

/// The frame in which a field shows its picker. A click anywhere else, or the loss of the focus while the pointer is
/// elsewhere, hides it. Give it a layout with margins of `kBorder`.
class BackPaintWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 8;

    /// With `keepOpenOnFocusLoss` the frame lets its watched children have the focus; otherwise it takes it back.
    BackPaintWidget(QWidget* parent, bool keepOpenOnFocusLoss);

    /// A child that may hold the focus. Other children may install the frame as their event filter.
    void AddWatchedWidget(QObject* child);
    /// Opens under `field`, or above it when a picker of that height would not fit on the screen.
    void ShowAt(QWidget* field, int pickerHeight);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isUnderPointer() const;

    std::vector<QObject*> m_watched;
    bool m_mayTakeFocus = true;
    bool m_keepOpenOnFocusLoss;
};
