#include "WgtTimelineTip.h"

#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QMap>

WgtTimelineTip::WgtTimelineTip(QWidget* parent) : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName("WgtTimelineTip");
    setFixedSize(124, 30);
    auto* row = MakeLayout<QHBoxLayout>(this, {4, 0, 4, 0});
    m_type = AddLabel(row, "lab_Type", {}, {19, 19});
    m_type->hide();
    m_time = AddLabel(row, "lab_Time");
    m_time->setAlignment(Qt::AlignCenter);
}

void WgtTimelineTip::SetTime(ZrInt64 timeMs, int offsetSeconds) {
    m_time->setText(
        QDateTime::fromMSecsSinceEpoch(timeMs, Qt::OffsetFromUTC, offsetSeconds).toString("MM/dd hh:mm:ss"));
}

void WgtTimelineTip::SetEventType(int type) {
    static const QMap<int, const char*> icons{{1, ":/Zerano/Assets/Image/Video/event_mov.png"},
                                              {2, ":/Zerano/Assets/Image/Video/event_sound.png"},
                                              {3, ":/Zerano/Assets/Image/Video/event_human_shape.png"},
                                              {1502, ":/Zerano/Assets/Image/Video/event_mov.png"}};
    m_type->setVisible(icons.contains(type));
    m_type->setPixmap(QPixmap(icons.value(type)));
}
