#pragma once

#include "CQM3WIN32AudioCapture.h"
#include "engine/include/QM2Recorder.h"

/// Feeds a media input stream from the microphone. While it has an echo output, that is until Stop, it amplifies the
/// sound by the boost; it cancels no echo. One thread drives it.
class CQM3AudioRecorder final : public IQM3AudioOutputCallback {
public:
    /// The stream must outlive the recorder.
    explicit CQM3AudioRecorder(IQM3MediaInputStream& stream);
    ~CQM3AudioRecorder();

    /// Prepares to capture in the stream's format.
    QM2Result Init(uint32_t blockMs);
    QM2Result Record();
    QM2Result Pause() { return m_capture.Pause(); }
    QM2Result Stop();
    /// Takes the echo output and the boost, and ignores the rest.
    void SetConfig(const QM2Setting& setting);

    QM2Result OnAudioOutputData(std::span<const uint8_t>) override { return QM2_OK; }
    QM2Result OnAudioOutputRelease() override;

private:
    void followEchoOutput();
    void RecordBuffer(std::span<int16_t> block);

    IQM3MediaInputStream& m_stream;
    std::atomic<CQM2AudioOutput*> m_pAudioOutputforCB = nullptr;
    std::atomic<float> m_fBoostMultiple = 1;
    CQM3WIN32AudioCapture m_capture;
};
