#pragma once

#include "src/ui/Zerano/widgets/frames/TitledPanel.h"

/// The client's name and version.
class WgtAbout : public TitledPanel {
    Q_OBJECT

public:
    explicit WgtAbout(QWidget* parent);
};
