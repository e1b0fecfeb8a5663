#pragma once

#include <QWidget>

class QLabel;

// What the pages of the home menu share.

inline constexpr int kPageWidth = 281;

/// Opens a pop-up menu just right of the page, `top` pixels below its upper edge, but within the screen.
void ShowBesidePage(QWidget* popup, const QWidget* page, int top);

/// A slot for a row of `view` and its height there, which opens the `FeatureMenu` in that `WgtPopup` for the row.
template <class Popup>
auto MenuOpener(Popup* popup, const QWidget* view) {
    return [popup, view](const QModelIndex& index, int top) {
        popup->m_pWidget->SetIndex(index);
        ShowBesidePage(popup, view, top);
    };
}

/// An animation over the middle of its parent, hidden at first, with a caption under it when one is given. It runs
/// only while it is shown.
class Spinner : public QWidget {
public:
    Spinner(const QString& animation, int side, QWidget* parent, const QString& caption = {});

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_label;
};
