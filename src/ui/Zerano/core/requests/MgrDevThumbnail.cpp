#include "MgrDevThumbnail.h"

#include "CloudCalls.h"
#include "src/ui/Zerano/core/support/PictureFiles.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"
#include "src/ui/Zerano/player/DeviceCalls.h"

#include <QFile>

namespace {

QImage fetchFromCamera(const std::string& deviceId) {
    if (deviceId.empty()) {
        kLog.warn("Device id empty");
        return {};
    }
    if (zr::GetCameraToken(deviceId).empty() && zr::refreshDeviceAccess(deviceId) != zr::kStatusOk)
        return {};

    kLog.info("####GetThumbnail start,deviceId:{}", deviceId);
    const auto device = zr::GetCameraInfo(deviceId);
    std::vector<std::uint8_t> bytes;
    const ZrStatus status = device ? zr::GetThumbnail(*device, bytes) : zr::kStatusFailed;
    kLog.info("####GetThumbnail end,deviceId:{}", deviceId);
    if (status != zr::kStatusOk)
        return {};
    QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    zr::ReleaseThumbnail(*device, bytes);
    return image;
}

} // namespace

MgrDevThumbnail::MgrDevThumbnail(QObject* parent) : QObject(parent) {}

void MgrDevThumbnail::RequestAddSelfThumbnail(const QString& deviceId) {
    request(m_cameras, deviceId, [id = deviceId.toStdString()] { return fetchFromCamera(id); });
}

void MgrDevThumbnail::RequestAddGbThumbnail(const QString& deviceId) {
    const QString path = zr::thumbnailFile(deviceId.toStdString());
    if (QFile::exists(path))
        request(m_files, deviceId, [path] { return QImage(path); });
}

void MgrDevThumbnail::request(RequestQueue& queue, const QString& deviceId, std::function<QImage()> load) {
    QMetaObject::invokeMethod(this, [this, &queue, deviceId, load = std::move(load)] {
        if (m_requested.contains(deviceId))
            return;
        m_requested.insert(deviceId);
        queue.start(load, [this, deviceId](const QImage& image) {
            m_requested.remove(deviceId);
            const QPixmap pixmap = QPixmap::fromImage(image);
            if (!image.isNull())
                m_cache.insert(deviceId, pixmap);
            emit signalAddThumbnail(deviceId, pixmap, !image.isNull());
        });
    });
}
