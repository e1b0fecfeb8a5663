#include "CQM3AudioRecorder.h"

#include "engine/include/CQM2AudioOutput.h"
#include "engine/platform/PlatLog.h"

#include <algorithm>

CQM3AudioRecorder::CQM3AudioRecorder(IQM3MediaInputStream& stream)
    : m_stream(stream), m_capture(std::bind_front(&CQM3AudioRecorder::RecordBuffer, this)) {}

CQM3AudioRecorder::~CQM3AudioRecorder() {
    Stop();
}

QM2Result CQM3AudioRecorder::Init(uint32_t blockMs) {
    QM2AudioInfo info;
    if (const QM2Result result = m_stream.GetConfig({QM2_CFG_MEDIASTREAM_AUDIOINFO, info}); result != QM2_OK)
        return result;
    PlatLogPrint("CQM3AudioRecorder::LoadCapture sample rate:%u, channel:%u, BitsPerSample:%u", info.dwSamplingRate,
                 info.dwChannel, info.dwBitsPerSample);
    followEchoOutput();
    return m_capture.Initialize(info, blockMs);
}

QM2Result CQM3AudioRecorder::Record() {
    PlatLogPrint("CQM3AudioRecorder::Record enter");
    followEchoOutput();
    return m_capture.Record();
}

QM2Result CQM3AudioRecorder::Stop() {
    const QM2Result result = m_capture.Stop();
    OnAudioOutputRelease();
    return result;
}

void CQM3AudioRecorder::SetConfig(const QM2Setting& setting) {
    setting.take(QM2_CFG_RECORDER_AUDIO_OUTPUT_ECHO, m_pAudioOutputforCB);
    setting.take(QM2_CFG_RECORDER_AUDIO_BOOST_MULTIPLE, m_fBoostMultiple);
}

void CQM3AudioRecorder::followEchoOutput() {
    if (CQM2AudioOutput* output = m_pAudioOutputforCB)
        output->RegisterPlayCallback(this);
}

QM2Result CQM3AudioRecorder::OnAudioOutputRelease() {
    if (CQM2AudioOutput* output = m_pAudioOutputforCB.exchange(nullptr))
        output->RegisterPlayCallback(nullptr);
    return QM2_OK;
}

void CQM3AudioRecorder::RecordBuffer(std::span<int16_t> block) {
    if (const float boost = m_fBoostMultiple; m_pAudioOutputforCB) {
        for (int16_t& sample : block)
            sample = static_cast<int16_t>(std::clamp<float>(sample * boost, INT16_MIN, INT16_MAX));
    }
    const QM2Result result = m_stream.RecordAudioFrame(audio::bytesOf(block));
    PlatLogPrintVerbose("CQM3AudioRecorder::RecordBuffer res=0x%x", result);
}
