#pragma once

#include "CallbackThread.h"
#include "HRXPlayerDataSource.h"
#include "PlayerSettings.h"
#include "SharedHandler.h"
#include "src/ui/Zerano/player/PlayerStatus.h"

#include <memory>

class CRKMFDumpConvert;

/// Turns a period of a device's recordings into an MP4 file, one period at a time. It ends by itself when the
/// converter completes or fails. Thread-safe.
class PlaybackDownload {
public:
    /// `thread` ends finished downloads, since the converter cannot be stopped from its own callbacks. Call close()
    /// and have the thread quit before this object or the source goes.
    PlaybackDownload(HRXPlayerDataSource& source, const PlayerSettings& settings, CallbackThread& thread);
    ~PlaybackDownload();

    void setProgressHandler(DownloadProgressHandler handler) { m_onProgress.set(std::move(handler)); }
    void setErrorHandler(DownloadErrorHandler handler) { m_onError.set(std::move(handler)); }

    /// Replaces a running download. `needsStream` is false when the recordings come from the cloud.
    bool start(const std::string& folder, std::int64_t start, std::int64_t end, bool needsStream);
    /// False when no download was running.
    bool stop();
    /// Stops, and refuses every later start.
    void close();

private:
    void watch(CRKMFDumpConvert& converter, unsigned serial);
    void stopLater(unsigned serial);
    bool stopLocked();

    HRXPlayerDataSource& m_source;
    const PlayerSettings& m_settings;
    CallbackThread& m_thread;
    SharedHandler<DownloadProgressHandler> m_onProgress;
    SharedHandler<DownloadErrorHandler> m_onError;

    std::mutex m_mutex;
    std::unique_ptr<CRKMFDumpConvert> m_pDumpConvert;
    unsigned m_serial = 0; ///< Tells downloads apart, so that the end of one does not stop the next.
    bool m_closed = false;
};
