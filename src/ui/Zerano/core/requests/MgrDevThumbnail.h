#pragma once

#include "src/ui/Zerano/core/support/RequestQueue.h"

#include <QHash>
#include <QPixmap>
#include <QSet>

/// Keeps one preview picture per device. Lives on the GUI thread, where its signal is emitted; the two requests may
/// come from any thread. A device has one request in flight at most.
class MgrDevThumbnail : public QObject {
    Q_OBJECT

public:
    explicit MgrDevThumbnail(QObject* parent = nullptr);

    /// A null picture until one has arrived.
    QPixmap GetThumbnail(const QString& deviceId) const { return m_cache.value(deviceId); }
    /// Fetches a live picture from the camera.
    void RequestAddSelfThumbnail(const QString& deviceId);
    /// Loads the last picture that a tile saved of the device; nothing happens when there is none.
    void RequestAddGbThumbnail(const QString& deviceId);

signals:
    void signalAddThumbnail(const QString& deviceId, const QPixmap& pixmap, bool ok);

private:
    void request(RequestQueue& queue, const QString& deviceId, std::function<QImage()> load);

    QSet<QString> m_requested;
    QHash<QString, QPixmap> m_cache;
    RequestQueue m_files{1};
    RequestQueue m_cameras{3};
};
