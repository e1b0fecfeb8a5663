#pragma once

#include "src/ui/Zerano/home/menus/FeatureMenu.h"

#include <string>
#include <vector>

/// The cameras of a plan, as far as they have been fetched.
std::vector<QString> DevicesOfPlan(const QModelIndex& plan);

/// The menu of a polling plan.
class PopupPollingFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupPollingFeature(QWidget* host);

signals:
    void signalEditPlan(const std::string& planId);

private:
    void updateEntries() override;
    QPushButton* addPlanEntry(const char* name, const QString& text, const QString& icon);
    void slotPollingInGroup();
    void slotModifyPoll();
    void slotDeletePolling();

    QPushButton* m_delete;
};
