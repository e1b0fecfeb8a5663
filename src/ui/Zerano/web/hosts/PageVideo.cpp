#include "PageVideo.h"

#include "src/common/ZrJournal/Log.h"
#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/tile/WgtVideoItem.h"
#include "src/ui/Zerano/web/PageView.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

constexpr zr::Logger kLog{"ZrUiCommon"};
constexpr int kTileIndex = 26;
constexpr int kWebPlayer = 1;
constexpr QSize kFirstSize{800, 600};
/// The window system counts pixels in 16 bits.
constexpr double kLargestCoordinate = 16383;

/// Empty for anything but a JSON object.
QJsonObject parseObject(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

std::optional<QString> readDeviceToPlay(const QString& json) {
    const QJsonObject request = parseObject(json);
    const bool complete = request["deviceName"].isString() && request["deviceId"].isString() &&
                          request["deviceType"].isDouble() && request["token"].isString();
    return complete ? std::optional(request["deviceId"].toString()) : std::nullopt;
}

std::optional<QRect> readPlace(const QString& json) {
    const QJsonObject request = parseObject(json);
    for (const char* key : {"x", "y", "width", "height"}) {
        if (!request[key].isDouble() || std::abs(request[key].toDouble()) > kLargestCoordinate)
            return std::nullopt;
    }
    const auto pixels = [&](const char* key) { return qRound(request[key].toDouble()); };
    const QRect place(pixels("x"), pixels("y"), pixels("width"), pixels("height"));
    return place.size().isValid() ? std::optional(place) : std::nullopt;
}

} // namespace

PageVideo::PageVideo(QWidget* host, PageView* page)
    : QObject(host), m_page(page), m_player(ZrCore::Instance()->GetWebVideoManager(kWebPlayer)),
      m_tile(new WgtVideoItem(host, kTileIndex)) {
    m_tile->hide();
    m_tile->resize(kFirstSize);
    ZrCore::Instance()->SetWebVideoPlayWnd(kWebPlayer, m_tile->GetRenderWinId());
    m_tile->SetVideoManager(m_player);
    m_tile->WatchWindowEvents(host->window());

    m_liveTime.setInterval(std::chrono::seconds(1));
    connect(&m_liveTime, &QTimer::timeout, this, &PageVideo::reportPlayTime);
    connect(m_player, &VideoManagerPlus::signalUIPlayStatusChange, this, &PageVideo::slotPlayStatusChange);

    const ZrPageLink* bridge = JsBridgeInst();
    connect(bridge, &ZrPageLink::signalWebPlayVideo, this, &PageVideo::slotPlayVideo);
    connect(bridge, &ZrPageLink::signalWebStopVideo, this, &PageVideo::slotStopVideo);
    connect(bridge, &ZrPageLink::signalWebMoveVideoWnd, this, &PageVideo::slotMoveVideoWnd);
    connect(bridge, &ZrPageLink::signalWebShowVideoWnd, m_tile, &QWidget::show);
    connect(bridge, &ZrPageLink::signalWebHideVideoWnd, this, &PageVideo::slotHideVideoWnd);
}

void PageVideo::slotPlayVideo(const QString& strParam) {
    const auto deviceId = readDeviceToPlay(strParam);
    if (!deviceId)
        return kLog.warn("ignoring a malformed play request");
    m_tile->show();
    ZrCore::Instance()->AttachRealPlayDevice(kWebPlayer, *deviceId);
    m_player->Play(false, false);
}

void PageVideo::slotStopVideo() {
    m_player->Stop(true, false);
    m_liveTime.stop();
}

void PageVideo::slotHideVideoWnd() {
    m_tile->hide();
    slotStopVideo();
}

void PageVideo::slotMoveVideoWnd(const QString& strParam) {
    if (const auto place = readPlace(strParam))
        m_tile->setGeometry(*place);
    else
        kLog.warn("ignoring a malformed move request");
}

void PageVideo::slotPlayStatusChange(PLAY_STATUS_E aStatus) {
    switch (aStatus) {
    case PLAY_STATUS_PLAYING: m_liveTime.start(); break;
    case PLAY_STATUS_NONE:
    case PLAY_STATUS_READY:
    case PLAY_STATUS_FAILED:
    case PLAY_STATUS_FINISHED: m_liveTime.stop(); break;
    default: break;
    }
}

void PageVideo::reportPlayTime() {
    if (const ZrInt64 time = m_player->GetPlayTime(); time > 0)
        m_page->RunScript(QString("window.QtBridge_Call_VideoLiveTime({\n    \"timestamp\":%1\n\t});").arg(time));
}
