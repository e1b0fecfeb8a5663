#pragma once

#include <span>
#include <string>

#include "QM2Config.h"
#include "QM2Plugin.h"
#include "QM2Status.h"

/// The player that the client drives (fourcc::kPlayer as type and subtype).
///
/// Register the status callback, set QM2_CFG_MODULEHUB_HDL and the other
/// settings, Open, wait for QM2_STATE_PLAYER_OPENED, Play. Settings are kept,
/// and apply to every later Open. Any thread may call it, but Open and Close
/// must not overlap another call from outside the status callback. Operations
/// that need an open clip answer QM2_ERR_NOT_READY without one.
class IQM2Player : public IQM2Component {
public:
    /// A network source goes on opening in the background. Refused while a clip
    /// is not stopped.
    virtual QM2Result Open(const std::string& url) = 0;
    /// No callback runs after it returns.
    virtual QM2Result Close() = 0;

    /// Describe the open clip (`url` may then be empty) or, without one, the clip
    /// at `url`.
    virtual QM2Result GetClipInfo(const std::string& url, QM2ClipInfo& info) = 0;
    virtual QM2Result GetAudioInfo(const std::string& url, QM2AudioInfo& info) = 0;
    virtual QM2Result GetVideoInfo(const std::string& url, QM2VideoInfo& info) = 0;

    virtual QM2Result RegisterPlayerStatusCallback(QM2StatusCallback callback) = 0;

    /// These three answer QM2_ERR_NOT_INIT without a clip. `target` is an MP4
    /// file or a folder.
    virtual QM2Result RegisterRecordCallback(QM2RecordCallback callback) = 0;
    virtual QM2Result StartRecord(const std::string& target) = 0;
    virtual QM2Result StopRecord() = 0;

    /// These four return once the player thread has carried them out.
    virtual QM2Result Play() = 0;
    virtual QM2Result Pause() = 0;
    virtual QM2Result Stop() = 0;
    virtual QM2Result Seek(uint32_t positionMs) = 0;

    /// Volumes run from 0 to 100.
    virtual QM2Result SetVolume(uint32_t volume) = 0;
    virtual QM2Result GetVolume(uint32_t& volume) = 0;
    /// Never goes backwards between seeks.
    virtual QM2Result GetPosition(uint32_t& positionMs) = 0;
    virtual QM2Result GetPlayerState(uint32_t& state) = 0;
    /// Saves the picture on display.
    virtual QM2Result GetLastPlayedFrame(const std::string& path, uint32_t flags) = 0;

    virtual QM2Result SetConfig(const QM2Setting& setting) = 0;
    virtual QM2Result GetConfig(const QM2Query& query) = 0;

    /// Draws the last picture again.
    virtual QM2Result RefreshDisplay() = 0;
    virtual QM2Result SetStereoVolume(uint32_t left, uint32_t right) = 0;
    virtual QM2Result GetBufferingPercent(uint32_t& percent) = 0;
    /// Feeds an "externalio://" source: all of `data` or, when it does not fit,
    /// nothing.
    virtual QM2Result SetExternalBufData(std::span<const uint8_t> data) = 0;
};
