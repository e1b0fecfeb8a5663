#pragma once

#include "src/ui/Zerano/core/support/RequestQueue.h"
#include "src/ui/Zerano/home/menus/FeatureMenu.h"

class PopupMessageBox;
template <class T>
class WgtPopup;

/// For a camera. Beside the map it offers to place the camera instead.
class PopupDeviceFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupDeviceFeature(QWidget* host);

public slots:
    void SwitchOrgMenu() { showEntries(false); }
    void SwitchMapMenu() { showEntries(true); }

private:
    void updateEntries() override;
    void showEntries(bool besideMap);
    void showFollowed(bool followed);
    void playBack();
    void askToRemove();
    void configureCoordinates();

    QPushButton* m_history;
    QPushButton* m_follow;
    QPushButton* m_remove;
    QPushButton* m_coordinates;
    WgtPopup<PopupMessageBox>* m_pConfirm;
    unsigned m_openings = 0;
    RequestQueue m_starQueries;
};
