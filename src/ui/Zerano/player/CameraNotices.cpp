#include "CameraNotices.h"

#include "src/ui/Zerano/player/session/HRSessionRegistry.h"

namespace zr {
namespace {

template <typename Listener>
int listen(void (NoticeDispatcher::*registration)(Listener), Listener listener) {
    const auto session = HRSessionRegistry::Instance().GetWebSocketSession();
    (session->notices().*registration)(std::move(listener));
    return 0;
}

} // namespace

int AddAppMessageResponseCallBack(AppMessageResponseCallBack listener) {
    return listen(&NoticeDispatcher::addAppMessageResponseCallBack, std::move(listener));
}

int AddCameraActionCallBack(CameraActionCallBack listener) {
    return listen(&NoticeDispatcher::addCameraActionCallBack, std::move(listener));
}

int AddDeviceStatusCallBack(DeviceStatusCallBack listener) {
    return listen(&NoticeDispatcher::addDeviceStatusCallBack, std::move(listener));
}

int AddCameraWifiSwitchCallBack(CameraWifiSwitchCallBack listener) {
    return listen(&NoticeDispatcher::addCameraWifiSwitchCallBack, std::move(listener));
}

int SetXmppMessageCallBack(XmppMessageCallBack listener) {
    return listen(&NoticeDispatcher::setXmppMessageCallBack, std::move(listener));
}

void SetWebsocketCommonCallBack(WebsocketCommonCallBack listener) {
    listen(&NoticeDispatcher::setCommonCallBack, std::move(listener));
}

} // namespace zr
