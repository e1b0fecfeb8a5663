#pragma once

#include <QWidget>

class FakeComboBox;
class ModelLanAddDevice;
class QBoxLayout;
class QLabel;
class WgtSelectOrg;
template <class T>
class WgtPopup;

/// Lists the LAN cameras that belong to no account yet, and binds the ticked ones to an organisation.
class WgtLanAddDevice : public QWidget {
    Q_OBJECT

public:
    explicit WgtLanAddDevice(QWidget* parent);
    /// Unticks every row: the list outlives the page.
    ~WgtLanAddDevice() override;

    /// Makes the client's current organisation the one that receives the cameras.
    void InitTargetStore();

signals:
    void signalClearCheck(bool checked);
    void signalClose();

private:
    QBoxLayout* buildTopRow();
    QWidget* buildTable();
    QWidget* buildButtons();

    void showDeviceCount();
    void slotShowSelectOrg();
    void slotChangeOrg(const QModelIndex& organization);
    void slotAddDevcie();
    void reportBinding(int failures);

    ModelLanAddDevice* m_model = nullptr;
    QLabel* m_count = nullptr;
    FakeComboBox* m_target = nullptr;
    WgtPopup<WgtSelectOrg>* m_picker;
    QString m_targetShortToken;
    QString m_targetUserName;
};
