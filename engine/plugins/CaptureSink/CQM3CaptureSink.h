#pragma once

#include "CQM3AudioRecorder.h"
#include "CQM3MediaInputStream.h"
#include "CQM3VideoRecorder.h"

/// Records the microphone to a muxer or a frame callback. Give it the plug-in manager, the clip and the audio format
/// before Create. Video is described to the muxer and has a recorder, but none is captured.
class CQM3CaptureSink final : public IQM2Recorder {
public:
    QM2Result Create(const std::string& url) override;
    /// Also forgets the descriptions and the plug-in manager; the other settings stay.
    QM2Result Close() override;
    QM2Result SetClipInfo(const QM2ClipInfo& info) override;
    /// Before Create these two keep the description and answer QM2_ERR_NOT_READY.
    QM2Result SetAudioInfo(const QM2AudioInfo& info) override;
    QM2Result SetVideoInfo(const QM2VideoInfo& info) override;
    QM2Result SetFrameCallback(QM2FrameCallback callback) override;
    QM2Result Record() override { return drive(&CQM3VideoRecorder::Record, &CQM3AudioRecorder::Record); }
    QM2Result Pause() override { return drive(&CQM3VideoRecorder::Pause, &CQM3AudioRecorder::Pause); }
    QM2Result Stop() override { return drive(&CQM3VideoRecorder::Stop, &CQM3AudioRecorder::Stop); }
    QM2Result SetConfig(const QM2Setting& setting) override;
    QM2Result GetConfig(const QM2Query& query) override;

private:
    QM2Result Clear();
    QM2Result CreateMediaInputStream(const std::string& url);
    QM2Result CreateAudioRecorder();
    QM2Result drive(QM2Result (CQM3VideoRecorder::*video)(), QM2Result (CQM3AudioRecorder::*audio)());

    QM2ModuleHub* m_hub = nullptr;
    QM2ClipInfo m_clip;
    QM2AudioInfo m_audio;
    QM2VideoInfo m_video;
    QM2FrameCallback m_frameCallback;
    uint32_t m_spanMs = 120; ///< of a captured block
    CQM2AudioOutput* m_echoOutput = nullptr;
    float m_boost = 1;

    std::optional<CQM3MediaInputStream> m_stream;
    std::optional<CQM3VideoRecorder> m_videoRecorder;
    std::optional<CQM3AudioRecorder> m_audioRecorder; ///< goes before the stream that it feeds
};
