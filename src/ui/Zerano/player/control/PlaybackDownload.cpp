#include "PlaybackDownload.h"

#include "src/ui/Zerano/player/PlayerLog.h"
#include "src/ui/Zerano/player/engine/CRKMFDumpConvert.h"

PlaybackDownload::PlaybackDownload(HRXPlayerDataSource& source, const PlayerSettings& settings, CallbackThread& thread)
    : m_source(source), m_settings(settings), m_thread(thread) {}

PlaybackDownload::~PlaybackDownload() = default;

bool PlaybackDownload::start(const std::string& folder, std::int64_t start, std::int64_t end, bool needsStream) {
    const std::lock_guard lock(m_mutex);
    if (m_closed)
        return false;
    m_pDumpConvert.reset();
    const std::string url = m_source.getPlaybackUrl(start, end);

    m_pDumpConvert = std::make_unique<CRKMFDumpConvert>(m_settings.pluginList);
    m_pDumpConvert->Create(m_source.getLogLevel());
    watch(*m_pDumpConvert, ++m_serial);
    m_pDumpConvert->SetHttpsCertFile(m_source.getCertificatePath());
    m_pDumpConvert->SetMp4Path(folder);
    if (needsStream)
        m_source.startPlayback(start, end);

    const bool started = m_pDumpConvert->Start(url, {{start, end}});
    kLog.info("startDownLoadPlayBackVideo : {}", started);
    if (!started)
        stopLocked(); // Otherwise the camera would go on sending to nobody.
    return started;
}

void PlaybackDownload::watch(CRKMFDumpConvert& converter, unsigned serial) {
    converter.SetProgressCallback([this, serial](std::uint32_t recordedMs, bool finished) {
        m_onProgress(recordedMs, finished);
        if (finished)
            stopLater(serial);
    });
    converter.SetErrorCallback([this, serial](QM2Result error) {
        m_onError(static_cast<int>(error));
        stopLater(serial);
    });
}

void PlaybackDownload::stopLater(unsigned serial) {
    m_thread.post([this, serial] {
        const std::lock_guard lock(m_mutex);
        if (serial == m_serial)
            stopLocked();
    });
}

bool PlaybackDownload::stop() {
    const std::lock_guard lock(m_mutex);
    return stopLocked();
}

void PlaybackDownload::close() {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    stopLocked();
}

bool PlaybackDownload::stopLocked() {
    if (!m_pDumpConvert)
        return false;
    const bool closed = m_pDumpConvert->Stop();
    m_pDumpConvert.reset();
    m_source.stopDownload(/*ownSession=*/true);
    kLog.info("stopDownLoad : {}", closed);
    return true;
}
