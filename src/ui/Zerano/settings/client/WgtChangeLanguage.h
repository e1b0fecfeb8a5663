#pragma once

#include "src/ui/Zerano/widgets/frames/TitledPanel.h"

/// Chooses the language that the client will speak from its next start.
class WgtChangeLanguage : public TitledPanel {
    Q_OBJECT

public:
    explicit WgtChangeLanguage(QWidget* parent);
};
