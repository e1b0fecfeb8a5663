#include "TileActivities.h"

#include "Tile.h"
#include "engine/include/QM2Result.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/audio/CMMNotificationClient.h"
#include "src/ui/Zerano/core/support/PictureFiles.h"
#include "src/ui/Zerano/player/DeviceCalls.h"

#include <QStorageInfo>

#include <algorithm>

namespace {

/// The engine tells only that a write failed. Where the folder's disk would not take another of the recorder's writes,
/// it was for want of room.
bool hasNoRoom(const QString& folder) {
    constexpr qint64 kRoomForAWrite = 1 << 20;
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < kRoomForAWrite;
}

constexpr int kMsPerSecond = 1000;
constexpr ZrInt64 kWholePercent = 100;

QString recordFolder() {
    return QString::fromStdString(localConfigInstance()->GetRecordPath());
}

QString recordPreviewFile() {
    return zr::thumbnailFile("record");
}

ZrStatus statusOf(bool succeeded) {
    return succeeded ? zr::kStatusOk : zr::kStatusFailed;
}

} // namespace

ZrStatus TileActivities::snapshot(const QString& filePath) {
    if (!m_tile.hasDeviceFor("Snapshot"))
        return zr::kStatusFailed;
    int engineResult = 0;
    if (m_tile.traced("GetPlayerOpenGLSnapshot", [&] {
            return zr::GetPlayerOpenGLSnapshot(m_tile.controller(), filePath.toStdString(), &engineResult);
        }))
        return zr::kStatusOk;
    TILE_LOG(error, m_tile, "Snapshot fail,res:{}filePath:{}", engineResult, filePath.toStdString());
    return engineResult == QM2_ERR_MEM_NOT_ENGOUGH ? zr::kErrorSnapshotNoMemory : zr::kErrorSnapshotFailed;
}

void TileActivities::startRecord() {
    const ZrStatus status = m_tile.hasDeviceFor("StartRecord") ? record() : zr::kStatusFailed;
    emit m_tile.owner.signalUIPlayRecord(true, status, recordFolder());
}

ZrStatus TileActivities::record() {
    TILE_LOG(info, m_tile, "StartRecord");
    m_tile.data.with([](TileData& data) {
        data.recordSeconds = 0;
        data.recordWritten = false;
        data.recordBegun = false;
        data.recordNoticesLetGo = 0;
    });
    zr::SetMp4RecordCallback(m_tile.controller(), [this](const RECORD_TIME_INFO& info) { noteRecorded(info); });
    snapshot(recordPreviewFile());

    const std::string folder = recordFolder().toStdString();
    if (!m_tile.traced("zr::StartRecord", [&] { return zr::StartRecord(m_tile.controller(), folder); })) {
        TILE_LOG(error, m_tile, "StartRecord fail,file path:{}", folder);
        return zr::kStatusFailed;
    }
    m_tile.set(&VIDEO_SETTING::isRecording, true);
    return zr::kStatusOk;
}

// The player's notices come after the calls that caused them: the end of the last recording (its file finished, the
// pictures written just before its stop, a failed stop) may be told after this one has started, and is no news of it.
void TileActivities::noteRecorded(const RECORD_TIME_INFO& info) {
    const ZrInt64 seconds = info.recordTimeMs / kMsPerSecond;
    bool current = false;
    int letGo = 0;
    ZrInt64 shownSeconds = seconds;
    m_tile.data.with([&](TileData& data) {
        current = data.recordBegun && !info.started;
        if (info.started) {
            data.recordBegun = true;
            letGo = std::exchange(data.recordNoticesLetGo, 0);
        } else if (!data.recordBegun) {
            ++data.recordNoticesLetGo;
        }
        if (current && !info.failed) {
            data.recordWritten = true;
            shownSeconds = std::exchange(data.recordSeconds, seconds);
        }
    });
    if (info.started)
        TILE_LOG(info, m_tile, "StartRecord,begun after {} notices of the recording before", letGo);
    if (current && info.failed)
        m_tile.queue.post([this, saved = QString::fromStdString(info.filePath)] { recordFailed(saved); });
    else if (shownSeconds != seconds)
        emit m_tile.owner.signalUpdateRecordTimeSec(seconds);
}

void TileActivities::stopRecord(Saved saved) {
    if (!m_tile.hasDeviceFor("StopRecord"))
        return;
    TILE_LOG(info, m_tile, "_StopRecordInternal");
    const QString folder = recordFolder();
    const bool stopped = m_tile.traced("zr::StopRecord", [&] { return zr::StopRecord(m_tile.controller()); });
    m_tile.set(&VIDEO_SETTING::isRecording, false);
    if (stopped)
        return announceStop(saved, zr::kStatusOk);
    // The player tells only that no file came of it. Where it never reported a picture written, none had come.
    const bool written = m_tile.get(&TileData::recordWritten);
    TILE_LOG(error, m_tile, "StopRecord fail,file path:{}{}", folder.toStdString(),
             written ? "" : ", no picture written yet");
    // Of a file that failed, whatever the player kept is offered when the failure is told, which follows.
    announceStop(Saved::Silent, written ? zr::kStatusFailed : zr::kErrorRecordBeforeKeyFrame);
}

// The player has ended the recording because a write failed (a full disk, say). The user is told why, and what was
// kept, in one message: the notice of a file saved would read as if nothing had gone wrong.
void TileActivities::recordFailed(const QString& savedFile) {
    if (!m_tile.setting().isRecording)
        return; // A stop has told the user already.
    TILE_LOG(error, m_tile, "StopRecord fail,file path:{}", savedFile.toStdString());
    m_tile.set(&VIDEO_SETTING::isRecording, false);
    const ZrStatus why = hasNoRoom(recordFolder()) ? zr::kErrorDiskFull : zr::kErrorRecordNotWritten;
    emit m_tile.owner.signalUIPlayRecord(false, why, savedFile);
}

// Saved::Announce comes here only from a stop that succeeded, as the player fails one that finishes no file, and that
// file is told however short it is: the seconds heard so far cannot tell it, as a file begun less than a second before
// the stop has none, and the notices of its last pictures may still be on their way.
void TileActivities::announceStop(Saved saved, ZrStatus status) {
    const QString folder = recordFolder();
    if (saved == Saved::Announce)
        emit m_tile.owner.signalUIOpenAlreadySaveFile(folder, recordPreviewFile());
    emit m_tile.owner.signalUIPlayRecord(false, status, folder);
}

void TileActivities::startTalk() {
    if (!m_tile.hasDeviceFor("StartTalk"))
        return;
    TILE_LOG(trace, m_tile, "StartTalk");
    const ZrStatus status = openTalk();
    if (status == zr::kStatusOk)
        m_tile.set(&VIDEO_SETTING::isTalking, true);
    emit m_tile.owner.signalUIPlayTalk(true, status);
}

ZrStatus TileActivities::openTalk() {
    if (!CMMNotificationClient::CheckCaptureDevice())
        return zr::kErrorNoMicrophone;

    const TileData data = m_tile.data.get();
    if (zr::CheckAudioBuffer(data.device) != zr::kStatusOk) {
        const ZrStatus status =
            m_tile.traced("InitAudioTalk", [&] { return zr::InitAudioTalk(data.device, m_tile.controller()); });
        if (status != zr::kStatusOk) {
            TILE_LOG(error, m_tile, "InitAudioTalk fail,status:{}", status);
            return status;
        }
    }
    const ZrStatus status = m_tile.traced("zr::StartAudioTalk", [&] {
        return zr::StartAudioTalk(data.device, data.player, [this] { m_tile.queue.post([this] { talkLost(); }); });
    });
    if (status != zr::kStatusOk)
        TILE_LOG(error, m_tile, "zr::StartAudioTalk fail,status:{}", status);
    return status;
}

void TileActivities::stopTalk() {
    if (!m_tile.hasDeviceFor("StopTalk"))
        return;
    TILE_LOG(info, m_tile, "StopTalk");
    const ZrStatus status = m_tile.traced("zr::EndAudioTalk", [&] { return zr::EndAudioTalk(m_tile.device()); });
    if (status == zr::kStatusOk)
        m_tile.set(&VIDEO_SETTING::isTalking, false);
    else
        TILE_LOG(error, m_tile, "zr::EndAudioTalk fail");
    emit m_tile.owner.signalUIPlayTalk(false, status);
}

// Nothing reaches the camera any more, so the talk ends rather than count on.
void TileActivities::talkLost() {
    if (!m_tile.setting().isTalking)
        return;
    TILE_LOG(error, m_tile, "StopTalk,the microphone is lost");
    zr::EndAudioTalk(m_tile.device());
    m_tile.set(&VIDEO_SETTING::isTalking, false);
    emit m_tile.owner.signalUIPlayTalk(false, zr::kErrorNoMicrophone);
}

void TileActivities::startDownload(ZrInt64 start, ZrInt64 end) {
    if (!m_tile.hasDeviceFor("_DownloadVideoInternal"))
        return;
    m_downloadDurationMs = end - start;
    m_downloadPercent = 0;
    const zr::ControllerPtr controller = m_tile.controller();
    zr::SetDownloadVideoCallback(controller, [this](unsigned doneMs, bool finished) {
        m_tile.queue.post([=, this] { downloadProgressed(static_cast<ZrInt32>(doneMs), finished); });
    });
    zr::SetDownloadVideoErrorCallback(controller,
                                      [this](int code) { m_tile.queue.post([=, this] { downloadFailed(code); }); });

    const bool started = m_tile.traced("StartPlayBackDownload", [&] {
        return zr::StartPlayBackDownload(controller, recordFolder().toStdString(), start, end);
    });
    if (started)
        m_tile.set(&VIDEO_SETTING::isDownloading, true);
    else
        TILE_LOG(error, m_tile, "StartPlayBackDownload fail");
    emit m_tile.owner.signalUIDownloadVideoStatusChange(true, statusOf(started));
}

void TileActivities::downloadProgressed(ZrInt64 doneMs, bool finished) {
    TILE_LOG(debug, m_tile, "_HandleDownloadVideoCallBack,recordtime:{},completed:{:d}", doneMs, finished);
    if (!m_tile.setting().isDownloading)
        return;
    if (finished) {
        m_tile.set(&VIDEO_SETTING::isDownloading, false);
        emit m_tile.owner.signalUIDownloadVideoStatusChange(false, zr::kStatusOk);
        emit m_tile.owner.signalUIOpenDownloadAlreadySaveFile(recordFolder());
    }
    if (doneMs < 0 || m_downloadDurationMs <= 0)
        return;
    const ZrInt64 percent = std::min(doneMs * kWholePercent / m_downloadDurationMs, kWholePercent);
    if (std::exchange(m_downloadPercent, percent) != percent)
        emit m_tile.owner.signalUIProgressChange(static_cast<ZrUInt32>(percent));
}

void TileActivities::downloadFailed(int code) {
    TILE_LOG(error, m_tile, "_HandleDownloadVideoErrorCallBack,errorCode:{}", code);
    if (!m_tile.setting().isDownloading)
        return;
    m_tile.set(&VIDEO_SETTING::isDownloading, false);
    emit m_tile.owner.signalUIDownloadVideoStatusChange(false, zr::kStatusOk);
    emit m_tile.owner.signalUIDownloadVideoError(zr::kStatusFailed);
}

void TileActivities::stopDownload(Saved saved) {
    if (!m_tile.hasDeviceFor("_StopDownloadVideoInternal"))
        return;
    const bool stopped =
        m_tile.traced("StopPlayBackDownload", [&] { return zr::StopPlayBackDownload(m_tile.controller()); });
    if (stopped) {
        m_tile.set(&VIDEO_SETTING::isDownloading, false);
        if (saved == Saved::Announce)
            emit m_tile.owner.signalUIOpenDownloadAlreadySaveFile(recordFolder());
    } else {
        TILE_LOG(error, m_tile, "_StopDownloadVideoInternal fail");
    }
    emit m_tile.owner.signalUIDownloadVideoStatusChange(false, statusOf(stopped));
}

void TileActivities::stopAll() {
    const VIDEO_SETTING setting = m_tile.setting();
    if (setting.isRecording)
        stopRecord(Saved::Silent);
    if (setting.isTalking)
        stopTalk();
    if (setting.isDownloading)
        stopDownload(Saved::Silent);
}

void TileActivities::playerStopped() {
    const VIDEO_SETTING setting = m_tile.setting();
    if (setting.isRecording) {
        zr::StopRecord(m_tile.controller());
        m_tile.set(&VIDEO_SETTING::isRecording, false);
        emit m_tile.owner.signalUIPlayRecord(false, zr::kStatusOk, {});
    }
    if (setting.isTalking) {
        zr::EndAudioTalk(m_tile.device());
        m_tile.set(&VIDEO_SETTING::isTalking, false);
        emit m_tile.owner.signalUIPlayTalk(false, zr::kStatusOk);
    }
}
