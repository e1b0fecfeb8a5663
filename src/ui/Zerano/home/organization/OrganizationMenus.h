#pragma once

#include "src/ui/Zerano/core/support/RequestQueue.h"
#include "src/ui/Zerano/home/menus/FeatureMenu.h"

class PopupMessageBox;
template <class T>
class WgtPopup;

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

class PopupDeviceListFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupDeviceListFeature(QWidget* host);
};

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

/// For a recorder, or another device that has channels.
class PopupGroupFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupGroupFeature(QWidget* host);

private:
    void updateEntries() override;
    void slotPlayAllDevice();

    QPushButton* m_playAll;
};
