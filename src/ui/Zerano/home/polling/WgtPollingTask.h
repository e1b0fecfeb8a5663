#pragma once

#include <QWidget>

#include <string>

class FmNoItems;
class QPushButton;
class QStackedLayout;
class QTreeView;

/// The page with the user's polling plans. Plans are made and edited on the service's pages, which it asks for.
class WgtPollingTask : public QWidget {
    Q_OBJECT

public:
    explicit WgtPollingTask(QWidget* parent);

signals:
    void signalAddPlan();
    void signalEditPlan(const std::string& planId);

private:
    void connectTree();
    QPushButton* addHeadingButton(const char* name, int x, const QString& toolTip);
    /// Shows the plans, or the invitation to add one when there are none.
    void slotShowPlans(bool empty);
    void slotGetPoll(const QModelIndex& index);
    void slotAddPoll();
    void slotPollAll();

    QTreeView* m_tree;
    FmNoItems* m_noPlans = nullptr;
    QStackedLayout* m_stack = nullptr;
};
