/*
 * Fills the caller's buffer with PCM by alternating two steps: handOut empties what is pending,
 * and produce either fetches a coded frame or decodes what was fetched. Silence is kept as a byte
 * count that is due ahead of m_decoded. Any result that is not plain progress is parked in
 * m_event, which stops the loop and is reported once a read has no sound to give. The position is
 * the last frame's stamp plus the bytes that have passed since, so every byte handed out or
 * trimmed has to be counted.
 */
#include "AudioTrack.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/plugins/ReelCore/support/Log.h"
#include "engine/plugins/ReelCore/support/Timing.h"

using namespace std::chrono_literals;

namespace {

constexpr size_t kInitialInputBytes = 4096;
constexpr size_t kInitialPcmBytes = 32 * 1024;
/// No real frame comes near it; it keeps a broken stream from taking all memory.
constexpr size_t kMaxBufferBytes = 16 * 1024 * 1024;
constexpr uint32_t kMaxSilenceMs = 10'000;
constexpr int kSpecDataTries = 100;
constexpr auto kSpecDataPause = 20ms;

bool isFatal(QM2Result result) {
    return result == QM2_ERR_MEDIACODEC_INIT || result == QM2_ERR_MEDIACODEC_FATAL;
}

// The two size results and the call for more input belong to normal decoding. Fatal results count
// as errors here too, so decode tests isFatal first.
bool isDecoderError(QM2Result result) {
    return result != QM2_OK && result != QM2_ERR_BUFFER_TOO_SMALL && result != QM2_ERR_OUTPUT_TOO_SMALL &&
           result != QM2_ERR_MEDIACODEC_NEED_MORE;
}

} // namespace

QM2Result AudioTrack::LoadADecoder(uint32_t& selectedTrack) {
    if (m_loaded)
        return QM2_OK;
    QM2Result result = describeTrack();
    // PCM gets no decoder; decode then passes the input through as it is.
    if (result == QM2_OK && m_info.dwAudioType != fourcc::kPcm) {
        result = createDecoder(selectedTrack);
        if (result == QM2_OK)
            result = ConfigADecoder();
    }
    m_loaded = result == QM2_OK;
    if (!m_loaded) {
        PLAYER_LOG("LD Instance res %u code %u", result, m_info.dwAudioType);
        m_decoder.reset();
        // createDecoder may have chosen a track before the configuration failed, so the choice is
        // taken back.
        selectedTrack = 0;
        m_source.decoderFailed(QM2_TRACK_AUDIO);
        return result;
    }
    m_input.resize(std::max(m_input.size(), kInitialInputBytes));
    m_pcm.resize(std::max(m_pcm.size(), kInitialPcmBytes));
    return QM2_OK;
}

void AudioTrack::release() {
    m_decoder.reset();
    // Cleared before restart, which otherwise would keep a pending change of format.
    m_loaded = false;
    m_info = {};
    restart(0);
}

QM2Result AudioTrack::describeTrack() {
    if (configValue(m_source, QM2_CFG_SPLITER_AUDIO_TRACK_COUNT) < 2) {
        return m_source.call(&IQM2Spliter::GetAudioInfo, m_info);
    }
    QM2TrackQuery track{QM2_TRACK_AUDIO, configValue(m_source, QM2_CFG_SPLITER_CURRENT_AUDIO_TRACK), {}, {}};
    const QM2Result result = m_source.GetConfig({QM2_CFG_SPLITER_TRACK_INFO, track});
    m_info = track.audio;
    return result;
}

QM2Result AudioTrack::createDecoder(uint32_t& selectedTrack) {
    QM2Result result = QM2_ERR_MEDIACODEC_AUDIO_UNSUPPORTED;
    const auto create = [&](QM2FourCC codec) {
        m_decoder = modulehub::create<IQM2Decoder>(m_source.hub(), fourcc::kDecoder, codec, &result);
        return m_decoder != nullptr;
    };
    if (m_info.dwAudioType != fourcc::kMultipleTracks) {
        create(m_info.dwAudioType != 0 ? m_info.dwAudioType : configValue(m_source, QM2_CFG_SPLITER_AUDIO_CODEC));
        return result;
    }
    // Takes the first track for which a decoder can be made. A track of type 0 marks the end of
    // the list; the result is then that of the last attempt, or "unsupported" if there was none.
    for (uint32_t index = 1;; ++index) {
        const auto track = configValue(m_source, QM2_CFG_SPLITER_TRACK_INFO, {QM2_TRACK_AUDIO, index, {}, {}});
        if (track.audio.dwAudioType == 0)
            return result;
        if (create(track.audio.dwAudioType)) {
            m_info = track.audio;
            selectedTrack = index;
            return QM2_OK;
        }
    }
}

QM2Result AudioTrack::ConfigADecoder() {
    const SettingStore& settings = m_source.settings();
    m_decoder->SetParam({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, settings.value(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL)});
    if (const QM2Result result = m_decoder->SetParam({QM2_CFG_CODEC_AUDIOINFO, m_info}); result != QM2_OK) {
        return result;
    }
    const QM2SpecData specData = awaitSpecData();
    if (QM2AudioStreamParam param; m_source.GetConfig({QM2_CFG_SPLITER_AUDIO_STREAM_PARAM, param}) == QM2_OK) {
        m_decoder->SetParam({QM2_CFG_SPLITER_AUDIO_STREAM_PARAM, param});
    }
    m_decoder->SetParam({QM2_CFG_COMMON_AUDIOSPECDATA, specData});
    // Read back after the configuration has been set, because bytesFor and msFor count in the
    // decoder's output format. At 44100 Hz, stereo and 16 bits, a second is 176400 bytes.
    m_decoder->GetParam({QM2_CFG_CODEC_AUDIOINFO, m_info});
    m_info.dwBitsPerSample = 16; // Whatever a coded sample takes, this is what decoders produce.
    m_decoder->SetParam({QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE, settings.value(QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE)});
    return QM2_OK;
}

// Only AAC cannot start without its configuration, so only AAC holds up the first picture for it.
QM2SpecData AudioTrack::awaitSpecData() {
    const bool needed = m_info.dwAudioType == fourcc::kAac || m_info.dwAudioType == fourcc::kM4a;
    // The last try returns without a pause, so the wait is at most 99 pauses of 20 ms, just under
    // two seconds, and may still end with empty data.
    for (int tries = 1;; ++tries) {
        QM2SpecData specData = configValue(m_source, QM2_CFG_COMMON_AUDIOSPECDATA);
        if (!specData.empty() || !needed || tries == kSpecDataTries)
            return specData;
        std::this_thread::sleep_for(kSpecDataPause);
    }
}

QM2Result AudioTrack::ReLoadADecoder() {
    // Taken before release sets the stamp to zero, then put back, so the position carries on until
    // the next frame brings its own stamp.
    const uint32_t reached = position();
    release();
    m_stampMs = reached;
    QM2ClipInfo clip;
    if (const QM2Result result = m_source.call(&IQM2Spliter::GetClipInfo, clip); result != QM2_OK) {
        m_source.addCodecError(QM2_CODECERR_AUDIO);
        return result;
    }
    uint32_t selectedTrack = 0;
    return clip.bHasAudio ? LoadADecoder(selectedTrack) : QM2_ERR_UNSUPPORTED;
}

bool AudioTrack::isChanging() const {
    return m_event == QM2_ERR_SPLITER_CODEINFO_CHANGED || m_event == QM2_ERR_SPLITER_SOURCE_CHANGED;
}

void AudioTrack::restart(uint32_t trimMs) {
    if (m_decoder)
        m_decoder->Reset();
    m_undecoded = {};
    m_decoded = {};
    m_needsInput = true;
    m_silenceBytes = m_bytesSinceStamp = 0;
    m_stampMs = m_spanMs = 0;
    // Uses the format in force now; without one, bytesFor gives 0 and nothing is trimmed.
    m_trimBytes = bytesFor(trimMs);
    // The splitter announces a change only once, so it has to survive a seek.
    if (!m_loaded || !isChanging())
        m_event = QM2_OK;
}

void AudioTrack::skipToEnd() {
    restart(0);
    m_event = QM2_ERR_SPLITER_DATAEND;
}

QM2Result AudioTrack::read(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    size_t size = handOut(buffer);
    // A step may yield no sound, as when it only reads, so the loop goes on until the buffer is
    // full or an event stops it.
    while (size < buffer.size() && m_event == QM2_OK) {
        m_event = produce();
        size += handOut(buffer.subspan(size));
    }
    const uint32_t spanMs = msFor(size);
    // The position already lies behind the sound handed out, so the start is one span earlier, but
    // not below 0: 4096 bytes at 176400 a second span 23 ms, and a position of 1020 gives a start
    // of 997.
    frame = {static_cast<uint32_t>(size), position() - std::min(position(), spanMs), spanMs, true};
    if (size == 0)
        return reportEvent(frame);
    // Dropped after a partial read, so that the next call asks the splitter again instead of
    // reporting an old shortage.
    if (m_event == QM2_ERR_NOT_READY)
        m_event = QM2_OK;
    return QM2_OK;
}

size_t AudioTrack::handOut(std::span<uint8_t> buffer) {
    // Trimming follows the order of output, silence first. With 1000 bytes to trim, 600 of silence
    // and 1024 of sound, all the silence and 400 bytes of sound go, and 624 remain. What cannot be
    // trimmed yet stays due.
    const size_t trimmedSilence = std::min(m_trimBytes, m_silenceBytes);
    const size_t trimmedSound = std::min(m_trimBytes - trimmedSilence, m_decoded.size());
    m_trimBytes -= trimmedSilence + trimmedSound;
    m_silenceBytes -= trimmedSilence;
    m_decoded = m_decoded.subspan(trimmedSound);

    const size_t silence = std::min(m_silenceBytes, buffer.size());
    const size_t sound = std::min(m_decoded.size(), buffer.size() - silence);
    std::copy_n(m_decoded.begin(), sound, std::fill_n(buffer.begin(), silence, 0));
    m_silenceBytes -= silence;
    m_decoded = m_decoded.subspan(sound);

    m_bytesSinceStamp += trimmedSilence + trimmedSound + silence + sound;
    return silence + sound;
}

QM2Result AudioTrack::reportEvent(QM2FrameInfo& frame) {
    // The event is not cleared, so further reads report the end too, until a restart.
    if (m_event == QM2_ERR_SPLITER_DATAEND)
        return QM2_ERR_MEDIASTREAM_AUDIOEND;
    if (m_event == QM2_ERR_SPLITER_SOURCE_CHANGED &&
        !configValue(m_source, QM2_CFG_SPLITER_MULTISRC_SWITCH_READY, true)) {
        // The change stays parked, and the next read asks again whether the switch is ready.
        return QM2_ERR_NOT_READY;
    }
    if (isChanging()) {
        PLAYER_LOG("CQM2MediaOutputStream::ReadAudioFrame:AudioInfo Changed,res:%u", m_event);
        // The release inside clears m_event, so a change is handled once, even when the reload
        // fails.
        const QM2Result result = ReLoadADecoder();
        return result == QM2_OK ? QM2_ERR_MEDIACODEC_RESTART : result;
    }
    if (m_event == QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED)
        frame.dwTimeSpan = m_announcedSpeed;
    return std::exchange(m_event, QM2_OK);
}

QM2Result AudioTrack::produce() {
    // Runs only when handOut left room in the buffer, which means that silence and m_decoded are
    // used up. The steps may therefore overwrite or resize m_input and m_pcm, into which m_decoded
    // points.
    return m_needsInput ? readFrame() : decode();
}

QM2Result AudioTrack::readFrame() {
    const size_t kept = m_undecoded.size();
    // The undecoded rest moves to the front and the new frame is appended to it. The two ranges
    // may overlap, hence memmove.
    if (kept > 0)
        std::memmove(m_input.data(), m_undecoded.data(), kept);
    if (kept == m_input.size())
        m_input.resize(kept + kInitialInputBytes);
    // Resizing may move the buffer, so the span is made anew.
    m_undecoded = std::span(m_input).first(kept);

    QM2FrameInfo frame;
    const CMBenchmark::Scope timing(m_benchmark, kTimingAudioRead);
    const QM2Result result = m_source.call(&IQM2Spliter::ReadAudioFrame, std::span(m_input).subspan(kept), frame);
    switch (result) {
    case QM2_OK:
    case QM2_ERR_SPLITER_FRAME_DAMAGED:
        m_undecoded = std::span(m_input).first(kept + frame.dwFrameSize);
        m_needsInput = false;
        m_stampMs = frame.dwTimeStart;
        m_spanMs = frame.dwTimeSpan;
        m_bytesSinceStamp = 0;
        return QM2_OK;
    case QM2_ERR_BUFFER_TOO_SMALL:
    case QM2_ERR_OUTPUT_TOO_SMALL: {
        // At least doubles, in case the reported size is too small to help. With 4096 bytes of
        // buffer, 96 kept and a frame of 9000, it grows to 9096. m_needsInput stays true, so the
        // next step repeats the read.
        const size_t wanted = std::max(kept + frame.dwFrameSize, 2 * m_input.size());
        if (wanted > kMaxBufferBytes)
            return QM2_ERR_MEM_NOT_ENGOUGH;
        m_input.resize(wanted);
        m_undecoded = std::span(m_input).first(kept);
        return QM2_OK;
    }
    case QM2_ERR_SPLITER_FRAMES_LOST: addLoss(frame.dwTimeSpan); return QM2_OK;
    case QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED: m_announcedSpeed = frame.dwTimeSpan; return result;
    default: return result;
    }
}

void AudioTrack::addLoss(uint32_t spanMs) {
    const QM2AudioLoss loss = configValue(m_source, QM2_CFG_SPLITER_AUDIO_LOSS);
    // The splitter's own units are preferred to the frame's span: 1024 units at 44100 a second are
    // 23 ms. The 64-bit product cannot overflow.
    const uint64_t lostMs = loss.unitsPerSecond == 0 ? spanMs : uint64_t{loss.units} * 1000 / loss.unitsPerSecond;
    m_silenceBytes += bytesFor(std::min<uint64_t>(lostMs, kMaxSilenceMs));
}

QM2Result AudioTrack::decode() {
    if (!m_decoder || m_undecoded.empty()) {
        // Without a decoder the input itself becomes the output, uncopied. With one, this is
        // reached when all input is used up, and m_decoded becomes empty.
        m_decoded = std::exchange(m_undecoded, {});
        m_needsInput = true;
        return QM2_OK;
    }
    size_t consumed = 0, produced = 0;
    m_decoder->SetParam({QM2_CFG_COMMON_FRAME_TIME, {position(), m_spanMs}});
    const CMBenchmark::Scope timing(m_benchmark, kTimingAudioDecode);
    const QM2Result result = m_decoder->DecodeFrame(m_undecoded, consumed, m_pcm, produced);

    // A count larger than the buffer cannot be true, so it ends decoding just as a fatal result
    // does.
    if (isFatal(result) || produced > m_pcm.size()) {
        PLAYER_LOG("Debug-MediaOutputStream::DecodeAudioFrame:Decode FATAL ERROR!res:%u", result);
        m_source.decoderFailed(QM2_TRACK_AUDIO);
        m_undecoded = {};
        return isFatal(result) ? result : QM2_ERR_MEDIASTREAM_AUDIO_DECODE;
    }
    if (isDecoderError(result)) {
        PLAYER_LOG("CQM2MediaOutputStream::ReadAudioFrame Dec Error,res:%u", result);
        m_decoder->Reset();
        m_undecoded = {};
        // Only the part of the frame not yet delivered becomes silence: of 4056 bytes with 1024
        // already out, 3032 are added.
        const size_t frameBytes = bytesFor(std::min(m_spanMs, kMaxSilenceMs));
        m_silenceBytes += frameBytes - std::min(frameBytes, m_bytesSinceStamp);
        return QM2_OK;
    }
    if (consumed > 0 || produced > 0) {
        // m_needsInput stays false, so the next step decodes the rest of the input before more is
        // read.
        m_undecoded = m_undecoded.subspan(std::min(consumed, m_undecoded.size()));
        m_decoded = std::span(m_pcm).first(produced);
        PlatLogDump(PlatDumpType::AudioOut, m_pcm.data(), produced);
    } else if (result == QM2_ERR_OUTPUT_TOO_SMALL && m_pcm.size() < kMaxBufferBytes) {
        m_pcm.resize(2 * m_pcm.size());
    } else {
        // Nothing was used or produced, so the remaining bytes wait in m_undecoded for the next
        // frame to be joined to them.
        m_needsInput = true;
    }
    return QM2_OK;
}

size_t AudioTrack::bytesFor(uint32_t ms) const {
    // Dividing before multiplying by the sample size keeps the result to whole samples for all
    // channels: 5 ms at 44100 Hz are 220 samples, or 880 bytes in 16-bit stereo.
    return uint64_t{m_info.dwSamplingRate} * ms / 1000 * m_info.dwChannel * (m_info.dwBitsPerSample / 8);
}

uint32_t AudioTrack::msFor(size_t bytes) const {
    const size_t bytesPerSecond = bytesFor(1000);
    // Without a known format the answer is 0, so position then is the bare stamp.
    return bytesPerSecond == 0 ? 0 : bytes * 1000 / bytesPerSecond;
}
