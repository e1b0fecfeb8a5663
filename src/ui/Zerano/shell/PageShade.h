#pragma once

#include "src/ui/Zerano/widgets/frames/QShawdeWidget.h"

/// A shade that covers its parent window below the title bar, video included, for as long as it is shown. The title
/// bar stays out of it, so that the window can still be moved, minimised and closed whatever page lies on the shade.
class PageShade : public QShawdeWidget {
    Q_OBJECT

public:
    PageShade(QWidget* window, QWidget* titleBar);
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cover();

    QWidget* m_titleBar;
};
