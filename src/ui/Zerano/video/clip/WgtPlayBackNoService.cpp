/*
 * Builds a fixed-size, frameless dialog that holds a title bar, a cloud picture and a hint to buy
 * a cloud plan. It plays nothing and has no state of its own: the setters pass the title and the
 * event type on to the title bar, and the close button rejects the dialog.
 */
#include "WgtPlayBackNoService.h"

#include "ClipTitleBar.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/Translucency.h"

#include <QBoxLayout>

WgtPlayBackNoService::WgtPlayBackNoService(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_titleBar(new ClipTitleBar(this)) {
    setObjectName("WgtPlayBackNoService");
    setFixedSize(642, 446);
    MoveWidgetToCenter(this, parent);
    MakeTranslucent(this, 6);
    connect(m_titleBar->addButton("pBtnClose"), &QPushButton::clicked, this, &QDialog::reject);

    auto* background = MakeNamed<QFrame>("fm_Background", this);
    MakeLayout<QVBoxLayout>(this)->addWidget(background);
    auto* column = MakeLayout<QVBoxLayout>(background, {}, 16);
    // The title bar was created as the dialog's child; adding it here moves it under the
    // background frame. The stretches before and after the picture and the hint keep the two
    // centred in the space left.
    column->addWidget(m_titleBar);
    column->addStretch();
    QLabel* cloud = AddLabel(column, "labCloudIcon");
    cloud->setPixmap(QPixmap(":/Zerano/Assets/Image/alarm_cloud.png"));
    cloud->setAlignment(Qt::AlignCenter);
    AddLabel(column, "labTip", tr("购买云套餐，即可查看实时报警小视频"))->setAlignment(Qt::AlignCenter);
    column->addStretch();
}

void WgtPlayBackNoService::SetTitle(const QString& title) {
    m_titleBar->setTitle(title);
}

void WgtPlayBackNoService::SetEventType(int type) {
    m_titleBar->setEventType(type);
}
