#pragma once

#include "src/ui/Zerano/home/menus/FeatureMenu.h"

// The menus of the organisation tree, one for each kind of row. Their indexes are ModelStore's.

/// For an organisation. Beside the map it offers to place the organisation instead.
class PopupStoreFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupStoreFeature(QWidget* host);

public slots:
    void SwitchOrgMenu() { showEntries(false); }
    void SwitchMapMenu() { showEntries(true); }

private:
    void showEntries(bool besideMap);
    void configureCoordinates();

    QPushButton* m_reload;
    QPushButton* m_coordinates;
};
