#include "WgtHeartbeat.h"

#include "PageUrl.h"
#include "PageView.h"

WgtHeartbeat::WgtHeartbeat(QWidget* parent, std::chrono::milliseconds interval)
    : QWidget(parent), m_view(new PageView(this)) {
    setObjectName("WgtHeartbeat");
    resize(400, 300);
    hide();
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &WgtHeartbeat::slotTimeout);
}

void WgtHeartbeat::slotTimeout() {
    m_view->Load(PageUrl(zr::H5URL_TYPE_HEARTBEAT).addVersionAndTime().toString());
}
