#pragma once

#include <QPersistentModelIndex>
#include <QWidget>

#include <vector>

class PopupDeviceFeature;
class QLabel;
class QPushButton;
class PopupDeviceListFeature;
class PopupGroupFeature;
class PopupStoreFeature;
class QTreeView;
template <class T>
class WgtPopup;

/// The page with the organisation tree. It holds no data: it asks the data hub and shows ModelStore.
class WgtSelectOrganization : public QWidget {
    Q_OBJECT

public:
    explicit WgtSelectOrganization(QWidget* parent);

signals:
    void signalDeviceNodeDoubleCllick(const QModelIndex& index);
    void signalStoreNodeDoubleClick(const QModelIndex& index);

private:
    void buildForm();
    void connectTree();
    void loadDevices(const QModelIndex& index);
    void showMenu(const QModelIndex& index, int top);
    enum class FailedList { Organizations, Devices };

    QWidget* makeFailureNotice();
    void followDeviceLoads();
    void showFailure(const QModelIndex& node, FailedList list);
    void reloadFailedList();

    QTreeView* m_tree;
    QLabel* m_failureText = nullptr;
    QPushButton* m_reload = nullptr;
    QWidget* m_failureNotice;
    FailedList m_failedList = FailedList::Organizations;
    QPersistentModelIndex m_failedNode;                  ///< invalid when the whole tree failed
    std::vector<QPersistentModelIndex> m_devicesLoading; ///< the nodes whose device lists have not yet ended
    WgtPopup<PopupStoreFeature>* m_storeMenu;
    WgtPopup<PopupDeviceListFeature>* m_deviceListMenu;
    WgtPopup<PopupDeviceFeature>* m_deviceMenu;
    WgtPopup<PopupGroupFeature>* m_groupMenu;
};
