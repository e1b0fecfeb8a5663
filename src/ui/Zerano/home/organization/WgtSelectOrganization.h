#pragma once

#include <QPersistentModelIndex>
#include <QWidget>

#include <functional>
#include <vector>

class PopupDeviceFeature;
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
    /// A list that could not be had, told until that list loads, whatever others do meanwhile.
    struct Failure {
        QPersistentModelIndex node; ///< invalid when the whole tree failed, or once the node has left the tree
        bool root;                  ///< the whole tree failed
        FailedList list;
        QWidget* notice;
    };

    QWidget* makeFailureNotice(FailedList list);
    void followDeviceLoads();
    void showFailure(const QModelIndex& node, FailedList list);
    /// The failure's list has loaded, or its node has left the tree.
    void endFailures(const std::function<bool(const Failure&)>& ended);
    void endFailure(const QModelIndex& node, FailedList list);
    void reload(const QPersistentModelIndex& node, FailedList list);

    QTreeView* m_tree;
    std::vector<Failure> m_failures;
    std::vector<QPersistentModelIndex> m_devicesLoading; ///< the nodes whose device lists have not yet ended
    WgtPopup<PopupStoreFeature>* m_storeMenu;
    WgtPopup<PopupDeviceListFeature>* m_deviceListMenu;
    WgtPopup<PopupDeviceFeature>* m_deviceMenu;
    WgtPopup<PopupGroupFeature>* m_groupMenu;
};
