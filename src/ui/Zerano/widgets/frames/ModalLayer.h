#pragma once

#include <QDialog>
#include <QPixmap>

/// A window that dims its parent window and shows one widget in the middle. See `DlgModalBase`.
class ModalLayer : public QDialog {
    Q_OBJECT

public:
    /// Covers the parent as it now stands. The layer stays above it, follows it and keeps its keyboard until it is
    /// closed.
    void ShowOverParent();

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    ModalLayer(QWidget* parent, bool closeOnClickOutside);
    void setContent(QWidget* content);

    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void coverParent();
    bool isCoveredByALaterLayer() const;

    bool m_bCloseOnClickOutside;
    QWidget* m_content = nullptr;
    /// Without a compositor nothing shines through, so the layer dims a still picture of its parent.
    QPixmap m_backdrop;
    /// Which of the layers shown so far this one was, the last time it was shown.
    quint64 m_shownOrder = 0;
};
