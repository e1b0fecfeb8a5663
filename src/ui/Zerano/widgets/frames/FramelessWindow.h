#pragma once

#include <QDialog>

class FramelessHelper;

/// A dialog that draws its own frame and can still be moved, resized and maximised.
class FramelessWindow : public QDialog {
    Q_OBJECT

public:
    explicit FramelessWindow(QWidget* parent = nullptr);

    void setResizeable(bool resizable);
    void setResizeableAreaWidth(int width);
    /// The widget by which the dialog is dragged. Its controls stay clickable unless they are added as ignored.
    void setTitleBar(QWidget* titleBar);
    void addIgnoreWidget(QWidget* widget);

    void setVisible(bool visible) override;

signals:
    void signalMax(bool maximized);

protected:
    void changeEvent(QEvent* event) override;

private:
    FramelessHelper* m_helper;
};
