#pragma once

#include "src/ui/Zerano/widgets/frames/TitledPanel.h"

class QLineEdit;

/// Shows, changes and opens the folders for recordings and for snapshots. A change is written to disk at once.
class WgtPathConfig : public TitledPanel {
    Q_OBJECT

public:
    explicit WgtPathConfig(QWidget* parent);

private:
    struct Folder;

    void addFolder(QVBoxLayout* column, const Folder& folder);
    void changeFolder(QLineEdit* edit, const Folder& folder);
    /// In the desktop's file manager; the user is told when the desktop cannot.
    void openFolder(const QString& folder);
};
