#include "WgtPollingTask.h"

#include "DelegatePollingTask.h"
#include "FmNoItems.h"
#include "PopupPollingFeature.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/Page.h"
#include "src/ui/Zerano/home/Playing.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

#include <QStackedLayout>
#include <QTreeView>

WgtPollingTask::WgtPollingTask(QWidget* parent) : QWidget(parent), m_tree(MakeBareTree("treeView_PollingTask", this)) {
    setObjectName("WgtPollingTask");
    connectTree();

    m_noPlans = new FmNoItems(this);
    m_noPlans->SetText(tr("You haven't configured a Loop plan yet!"), tr("Add polling"));
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_noPlans);
    m_stack->addWidget(m_tree);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalGetPollTask, this, &WgtPollingTask::slotShowPlans);

    QPushButton* pollAll = addHeadingButton("pBtn_PullAll", 207, tr("Poll all"));
    pollAll->hide();
    connect(pollAll, &QPushButton::clicked, this, &WgtPollingTask::slotPollAll);
    connect(addHeadingButton("pBtn_AddPoll", 241, tr("Add Poll")), &QPushButton::clicked, this,
            &WgtPollingTask::slotAddPoll);
    connect(m_noPlans, &FmNoItems::signalAddAction, this, &WgtPollingTask::slotAddPoll);
}

void WgtPollingTask::connectTree() {
    ZrDataCore::Instance()->BindPollingTaskView(m_tree);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalExpandPollingNode, m_tree, &QTreeView::expand);

    auto* menu = new WgtPopup<PopupPollingFeature>(this);
    connect(menu->m_pWidget, &PopupPollingFeature::signalEditPlan, this, &WgtPollingTask::signalEditPlan);
    const auto* delegate = new DelegatePollingTask(m_tree);
    connect(delegate, &DelegatePollingTask::signalGetChildren, this, &WgtPollingTask::slotGetPoll);
    connect(delegate, &DelegatePollingTask::signalMore, this, MenuOpener(menu, m_tree));
}

QPushButton* WgtPollingTask::addHeadingButton(const char* name, int x, const QString& toolTip) {
    // A child of the viewport scrolls away with the heading.
    auto* button = MakeNamed<QPushButton>(name, m_tree->viewport(), {24, 24});
    button->move(x, 24);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void WgtPollingTask::slotShowPlans(bool empty) {
    m_stack->setCurrentWidget(empty ? static_cast<QWidget*>(m_noPlans) : m_tree);
}

void WgtPollingTask::slotGetPoll(const QModelIndex& index) {
    if (index.parent().isValid())
        ZrDataCore::Instance()->RequestPollGetPollSettingInfo(index);
    else
        ZrDataCore::Instance()->RequestPollGetPollSetting();
}

void WgtPollingTask::slotAddPoll() {
    if (Playing::stopTour(tr("Whether to stop the current Loop plan and configure a new one?")))
        emit signalAddPlan();
}

void WgtPollingTask::slotPollAll() {
    const QAbstractItemModel& plans = *m_tree->model();
    const QModelIndex root = plans.index(0, 0);
    if (!plans.hasChildren(root))
        return Playing::warn(tr("There is no poll task"));

    const int interval = PollingNode::of(plans.index(0, 0, root))->info.interval;
    std::vector<QString> deviceIds;
    for (int row = 0; row < plans.rowCount(root); ++row)
        std::ranges::move(DevicesOfPlan(plans.index(row, 0, root)), std::back_inserter(deviceIds));
    if (Playing::mayStartTour())
        Playing::startTour(interval, deviceIds);
}
