#pragma once

#include "src/ui/Zerano/widgets/frames/QShawdeWidget.h"

/// A shade that covers its whole parent window, video included, for as long as it is shown.
class PageShade : public QShawdeWidget {
    Q_OBJECT

public:
    explicit PageShade(QWidget* window);
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
