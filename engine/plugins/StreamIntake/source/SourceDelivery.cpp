// From the frame arrays to the player: frames as they are, markers as results.
#include "IBaseSource.h"
#include "base/Locked.h"
#include "engine/plugins/StreamIntake/parser/VideoSpec.h"

#include <algorithm>
#include <utility>

namespace intake {
namespace {

/// How far apart in time muxers lay the tracks' samples side by side in a file, at most.
constexpr std::uint32_t kInterleavedRunMs = 1000;

/// Hands out the packet at the head, or only its size when the buffer is too small.
QM2Result popData(FrameArray& array, std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    // Only a view of the head packet's data, so the copy must be made before the packet is popped.
    const auto bytes = array.front().data.bytes();
    // Set before the size check, so that a caller with too small a buffer learns what it needs. A
    // frame of 5000 bytes read into 4096 stays in the array and can be read again with a larger
    // buffer.
    frame.dwFrameSize = static_cast<std::uint32_t>(bytes.size());
    if (bytes.size() > buffer.size())
        return QM2_ERR_BUFFER_TOO_SMALL;
    std::ranges::copy(bytes, buffer.begin());
    const MediaPacket packet = array.pop();
    frame.dwTimeStart = packet.startMs;
    frame.dwTimeSpan = packet.spanMs;
    frame.bIsSync = packet.sync;
    return QM2_OK;
}

/// The reader that a marker is reported to, as the log names it.
struct Reader {
    const char* name;
    const char* endLine; ///< The readers tell their end a little differently.
};
constexpr Reader kAudioReader{"ReadAudioFrame", "Out, _bFileEnd"};
constexpr Reader kVideoReader{"ReadVideoFrame", "_bFileEnd"};
constexpr Reader kTextReader{"ReadTextFrame", "Out, _bFileEnd"};

/// The markers that need nothing of the source. The end and the tampering stay, to be reported for ever.
QM2Result popMarker(FrameArray& array, QM2FrameInfo& frame, const Reader& reader, const SourceLog& log) {
    const auto tell = [&](const char* what) { log.info("IBaseSource::%s, %s\r\n", reader.name, what); };
    if (array.front().kind == PacketKind::End) {
        tell(reader.endLine);
        return QM2_ERR_SPLITER_DATAEND;
    }
    if (array.front().kind == PacketKind::Tampered) {
        tell("content is tampered");
        return QM2_ERR_SPLITER_CONTENT_TAMPERED;
    }

    // The other markers are told once. Popping before the switch also means that a kind not listed
    // is used up with QM2_ERR_NOT_READY and cannot block the frames behind it.
    const MediaPacket marker = array.pop();
    switch (marker.kind) {
    case PacketKind::AudioLost:
        tell("audio frame lost");
        // The time of the loss, put into startMs by takeAudio, is handed out in dwTimeSpan, not in
        // dwTimeStart as for a source change.
        frame.dwTimeSpan = marker.startMs;
        return QM2_ERR_SPLITER_FRAMES_LOST;
    case PacketKind::NextFrameLost: tell("next frame lost"); return QM2_ERR_SPLITER_FRAMES_LOST;
    case PacketKind::SourceChange:
        tell("sourc change");
        frame.dwTimeStart = marker.startMs;
        return QM2_ERR_SPLITER_SOURCE_CHANGED;
    case PacketKind::Speed:
        log.info("IBaseSource::%s, playback speed change :%d\r\n", reader.name, marker.spanMs);
        // Not a duration: takeParserEvent puts the speed itself, such as 4 or 32, into spanMs.
        frame.dwTimeSpan = marker.spanMs;
        return QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED;
    case PacketKind::ZoomOn: tell("Focal zoom enable."); return QM2_ERR_SPLITER_FOCAL_ZOOM_ENABLE;
    case PacketKind::ZoomOff: tell("Focal zoom disable."); return QM2_ERR_SPLITER_FOCAL_ZOOM_DISABLE;
    default: return QM2_ERR_NOT_READY;
    }
}

/// The frames set aside at the head of the array, for the recorder alone.
std::vector<RecordTap::Copy> takeSetAside(FrameArray& array) {
    std::vector<RecordTap::Copy> frames;
    while (!array.empty() && array.front().kind == PacketKind::SetAside) {
        const MediaPacket packet = array.pop();
        const auto bytes = packet.data.bytes();
        // The bytes are copied because the packet ends with this round of the loop, while the
        // recorder gets the frames only after the lock is released.
        frames.push_back({{bytes.begin(), bytes.end()}, packet.sync, packet.startMs, packet.spanMs});
    }
    return frames;
}

QM2Result answerSize(QM2FrameInfo& frame, std::size_t size) {
    frame.dwFrameSize = static_cast<std::uint32_t>(size);
    return QM2_OK;
}

} // namespace

// Empty when a read may go on. A chained source that has failed reports the end of its data
// instead of asking the player to wait.
std::optional<QM2Result> IBaseSource::refusesReads() const {
    if (_dwStatus == ss_Err && m_chained)
        return QM2_ERR_SPLITER_DATAEND;
    // Outside the playing state, reads are let through only when frames are wanted immediately and
    // no codec data is being waited for.
    const bool delivers =
        _dwPlayStatus == QM2_SOURCESTATUS_PLAYING || (m_levels._bReadFrameImmediately && !m_waitsForCodecData);
    return delivers ? std::nullopt : std::optional<QM2Result>(QM2_ERR_NOT_READY);
}

QM2Result IBaseSource::ReadAudioFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    frame = {};
    std::unique_lock lock(m_mutex);
    // A null buffer asks how much room a read can need. This comes before refusesReads, so it is
    // answered in any state. Codec data of 100 bytes and a largest frame of 4000 give 4100.
    if (!buffer.data())
        return answerSize(frame, m_audio.data.info.size() + m_audio.maxFrameSize);
    if (const auto refusal = refusesReads())
        return *refusal;
    // A recorder takes only what is read while the skipped frames are kept for it, so that it misses none of them.
    const bool recorded = m_frames.keepsSkipped;
    // The set-aside frames must leave the head before popAudio looks at it. Without a recorder
    // they are taken out all the same and simply dropped.
    const std::vector<RecordTap::Copy> skipped = takeSetAside(m_frames.audio);
    const QM2Result result = popAudio(buffer, frame);
    // The recorder is called without the lock, so its callback neither holds up other users of the
    // source nor blocks if it calls a method that locks. It gets copies and the caller's own
    // buffer, nothing still in the arrays.
    lock.unlock();

    // The skipped frames stood before the one just read, so they are handed over first to keep the
    // recording in order.
    if (recorded)
        m_recordTap.framesSkipped(false, skipped);
    // The buffer holds a frame only on QM2_OK; for any other result there is nothing to record.
    if (recorded && result == QM2_OK)
        m_recordTap.frameRead({false, buffer.first(frame.dwFrameSize), false, frame.dwTimeStart, frame.dwTimeSpan});
    return result;
}

QM2Result IBaseSource::popAudio(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    FrameArray& array = m_frames.audio;
    // A playable source without a sound track would otherwise answer "not ready" for ever. If
    // another medium is to follow, the reader keeps waiting, as that one may bring sound.
    if (array.empty() && isPlayable() && !m_hasAudio && !IsHasNextMedia()) {
        m_log.info("IBaseSource::ReadAudioFrame No Audio\r\n");
        return QM2_ERR_SPLITER_DATAEND;
    }
    // A sound that ends before the pictures ends there, not when they do: once the pictures read lie a run of the
    // file's interleaving beyond the last sound read, no frame of it is still on its way.
    if (array.empty() && isPlayable() && m_hasAudio && audioRanOut() &&
        m_frames._dwMaxVideoTime >= m_frames._dwMaxAudioTime + kInterleavedRunMs) {
        // With the last sound at 10000, this is reached once the newest picture is at 11000 or
        // later; at 10999 the read still ends as not ready.
        m_log.info("IBaseSource::ReadAudioFrame, Out, audio ran out\r\n");
        return QM2_ERR_SPLITER_DATAEND;
    }
    if (array.empty())
        return QM2_ERR_NOT_READY;
    // The description is popped whatever comes of it, so the next read goes on with what lies
    // behind it.
    if (array.front().kind == PacketKind::Description)
        return adoptAudioFormat(std::move(*array.pop().audio));
    if (!array.front().isFrame())
        return popMarker(array, frame, kAudioReader, m_log);

    const QM2Result result = popData(array, buffer, frame);
    // Counted only when the frame has left the array, so a retry with a larger buffer does not
    // count twice. sendNotices holds back Notice::AudioChanged until m_audioFramesBeforeChange
    // reaches 0, and the test for 0 keeps the counter from wrapping round.
    if (result == QM2_OK) {
        m_delivered = true;
        m_audioFramesBeforeChange -= m_audioFramesBeforeChange != 0 ? 1 : 0;
    }
    return result;
}

QM2Result IBaseSource::adoptAudioFormat(AudioFormat format) {
    // The same sound needs no new decoder setup: the marker is used up and the caller just reads
    // again.
    if (format.soundsLike(m_audio))
        return QM2_ERR_NOT_READY;
    format.durationMs = m_audio.durationMs;
    m_log.info("IBaseSource::ReadAudioFrame, Out, Discontinue !\r\n");
    m_audio = std::move(format);
    // If the new format brings no codec data, the next buffered frame serves in its place. It is
    // copied, not popped, so it is still delivered as a frame. With none buffered the data stays
    // empty, and takeAudio fills it from the next frame to arrive.
    if (const auto next = m_frames.audio.firstFrameFrom(0); m_audio.data.empty() && next != m_frames.audio.end()) {
        m_audio.data.attachedFrame.assign(next->data.bytes().begin(), next->data.bytes().end());
        m_audio.data.decodeAttachedFrame = true;
    }
    m_log.info("IBaseSource::ReadAudioFrame, QM2_ERR_SPLITER_CODEINFO_CHANGED\r\n");
    return QM2_ERR_SPLITER_CODEINFO_CHANGED;
}

QM2Result IBaseSource::ReadVideoFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    frame = {};
    std::unique_lock lock(m_mutex);
    if (!buffer.data())
        return answerSize(frame, m_video.data.info.size() + m_video.maxFrameSize);
    if (const auto refusal = refusesReads())
        return *refusal;
    // Asked before the read, since popVideo may empty the array and the question is whether this
    // read found something.
    if (m_live && m_countsStalls)
        m_latency.videoRead(!m_frames.video.empty() || awaitsPicture(), PlatGetTickCount());
    const bool recorded = m_frames.keepsSkipped;
    const std::vector<RecordTap::Copy> skipped = takeSetAside(m_frames.video);
    const QM2Result result = popVideo(buffer, frame);
    lock.unlock();

    if (recorded)
        m_recordTap.framesSkipped(true, skipped);
    if (recorded && result == QM2_OK)
        m_recordTap.frameRead(
            {true, buffer.first(frame.dwFrameSize), frame.bIsSync, frame.dwTimeStart, frame.dwTimeSpan});
    else if (result == QM2_ERR_SPLITER_CODEINFO_CHANGED && m_config.messageCallback) {
        // Sent after the lock is released, so the receiver can call GetVideoInfo, which locks
        // m_mutex, and gets the new format.
        m_log.info("IBaseSource::ReadVideoFrame, send msg video change 0x%x\r\n", QM2_MESSAGE_VIDEO_CHANGED);
        m_config.messageCallback({QM2_MESSAGE_KIND_EVENT, QM2_MESSAGE_VIDEO_CHANGED});
    }
    return result;
}

QM2Result IBaseSource::popVideo(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    FrameArray& array = m_frames.video;
    if (array.empty())
        return QM2_ERR_NOT_READY;

    switch (array.front().kind) {
    case PacketKind::Frame: break;
    case PacketKind::Description: return adoptVideoFormat(std::move(*array.pop().video));
    case PacketKind::Fisheye: {
        const QM2FishEyeParam lens = array.pop().fisheye;
        // The new lens is stored either way, but the player is told only when it differs.
        if (std::exchange(m_fisheye, lens) == lens)
            return QM2_ERR_NOT_READY;
        m_log.info("IBaseSource::ReadVideoFrame, QM2_ERR_SPLITER_FISHEYE_PARAM_CHANGED\r\n");
        return QM2_ERR_SPLITER_FISHEYE_PARAM_CHANGED;
    }
    case PacketKind::Faces:
        // Face data is copied out like a frame under a result of its own, so ReadVideoFrame does
        // not pass it to the recorder. If the buffer is too small it stays for the next read.
        return popData(array, buffer, frame) == QM2_OK ? QM2_ERR_SPLITER_FACE_INFO : QM2_ERR_BUFFER_TOO_SMALL;
    default: return popMarker(array, frame, kVideoReader, m_log);
    }

    if (const QM2Result result = popData(array, buffer, frame); result != QM2_OK) {
        m_log.info("IBaseSource::ReadVideoFrame, (QDWord)lBufSize < FrameInfo.dwFrameSize\r\n");
        return result;
    }
    m_delivered = true;
    // In a stream of key frames only, each one lasts until the next.
    if (!takesVideoSpan(frame) && frame.bIsSync && !array.empty() && array.front().isKeyFrame() &&
        array.front().startMs > frame.dwTimeStart)
        frame.dwTimeSpan = array.front().startMs - frame.dwTimeStart;
    _flushLiveData();
    return QM2_OK;
}

QM2Result IBaseSource::adoptVideoFormat(VideoFormat format) {
    // A view into format, so it must be used before format is moved into m_video.
    const ByteView newSets = parameterSetsOf(format);
    // Annex B streams can change their parameter sets while the picture looks the same, so these
    // are compared too. A new format that has none counts as unchanged.
    if (format.showsLike(m_video) &&
        (!format.isAnnexB() || newSets.empty() || std::ranges::equal(newSets, parameterSetsOf(m_video))))
        return QM2_ERR_NOT_READY;
    m_log.info(format.showsLike(m_video) ? "IBaseSource::ReadVideoFrame, Out, Discontinue change 2!\r\n"
                                         : "IBaseSource::ReadVideoFrame, Out, Discontinue change 1!\r\n");
    // In the log, "change 1" is a different picture and "change 2" the same picture with new
    // parameter sets.
    format.durationMs = m_video.durationMs; // The clip is the same.
    m_video = std::move(format);
    m_log.info("IBaseSource::ReadVideoFrame, QM2_ERR_SPLITER_CODEINFO_CHANGED\r\n");
    return QM2_ERR_SPLITER_CODEINFO_CHANGED;
}

QM2Result IBaseSource::ReadTextFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    frame = {};
    const std::lock_guard lock(m_mutex);
    if (!buffer.data())
        return answerSize(frame, m_text.maxFrameSize);
    if (const auto refusal = refusesReads())
        return *refusal;
    if (m_frames.text.empty())
        return QM2_ERR_NOT_READY;
    // Markers are told here too, and an end marker stays at the head, so each later read reports
    // the end again.
    if (!m_frames.text.front().isFrame())
        return popMarker(m_frames.text, frame, kTextReader, m_log);
    const QM2Result result = popData(m_frames.text, buffer, frame);
    // An empty text is a successful read and is only noted in the log.
    if (result == QM2_OK && frame.dwFrameSize == 0)
        m_log.info("IBaseSource::ReadTextFrame, text frame size = 0\r\n");
    return result;
}

// ---- Seeking ----

bool IBaseSource::IsSeekable() {
    return zr::copyLocked(m_mutex, m_seekable);
}

QM2Result IBaseSource::SeekVideoFrame(std::uint32_t& positionMs) {
    const std::lock_guard lock(m_mutex);
    m_log.info("IBaseSource::SeekVideoFrame, In, dwVTrackID:%d, timepos:%d\r\n", m_hasVideo ? 0 : -1, positionMs);
    const QM2Result result = doSeekVideo(positionMs);
    m_log.info("IBaseSource::SeekVideoFrame, Out, hr:0x%08x\r\n", result);
    return result;
}

QM2Result IBaseSource::SeekAudioFrame(std::uint32_t& positionMs) {
    return seekWithVideo("SeekAudioFrame", positionMs);
}

QM2Result IBaseSource::SeekTextFrame(std::uint32_t& positionMs) {
    return seekWithVideo("SeekTextFrame", positionMs);
}

// With video, audio and text seeks leave positionMs untouched and rely on the player seeking the
// video. Without it the seek is made here, and positionMs receives the place reached if the buffer
// holds it.
QM2Result IBaseSource::seekWithVideo(const char* seek, std::uint32_t& positionMs) {
    const std::lock_guard lock(m_mutex);
    m_log.info("IBaseSource::%s, In, dwVTrackID:%d, timepos:%d\r\n", seek, m_hasVideo ? 0 : -1, positionMs);
    // The other tracks have moved with the video.
    if (!m_hasVideo)
        doSeekVideo(positionMs);
    m_log.info("IBaseSource::%s, Out, hr:0x%08x\r\n", seek, QM2_OK);
    return QM2_OK;
}

QM2Result IBaseSource::doSeekVideo(std::uint32_t& positionMs) {
    // QM2_TIME_UNKNOWN is no position but the request to go on at the next buffered key frame.
    const bool toNextKey = positionMs == QM2_TIME_UNKNOWN;
    const auto reached = toNextKey ? m_frames.skipToKeyFrame() : m_frames.seek(positionMs, m_hasAudio, m_hasVideo);
    // A missing key frame only needs waiting for, while a position outside the buffer has to be
    // fetched. In both cases positionMs keeps its value.
    if (!reached)
        return toNextKey ? QM2_ERR_NOT_READY : beginRemoteSeek();
    if (toNextKey)
        m_log.info("IBaseSource::SeekVideoFrame, MEDIA_SEEK_NEXT_FRAME, dwStart:%d\r\n", *reached);

    positionMs = *reached;
    if (m_chained && !toNextKey) {
        // Otherwise a later read would still report a source change that was placed before the
        // seek.
        m_frames.audio.removeKind(PacketKind::SourceChange);
        m_frames.video.removeKind(PacketKind::SourceChange);
    }
    return QM2_OK;
}

// Only clears the way: what is buffered is dropped and QM2_ERR_ASYNC_PROC tells the caller that
// the position is still to be reached.
QM2Result IBaseSource::beginRemoteSeek() {
    m_frames.dropFrames();
    _bCloseMediaArr = true;
    // takeVideo uses this flag up at the first key frame, where it drops the audio that lies
    // before it.
    m_asyncSeek = m_hasVideo && m_chained;
    m_bandwidthSwitchPending = false;
    // A target left from a bandwidth switch would hold back the new frames: with one at 60000 and
    // a seek to 10000, nothing would be accepted until 60000.
    m_audioSwitchMs = m_videoSwitchMs = std::nullopt;
    // The frame rate is counted from the first picture's time, so a jump must start the count
    // anew. A rate already found is kept.
    m_statistics.framesCounted = 0;
    m_statistics.firstVideoMs.reset();
    // Takes the source out of the playing state, so refusesReads turns reads away unless frames
    // are wanted immediately.
    if (isPlayable())
        setPlayStatus(QM2_SOURCESTATUS_BUFFERING);
    return QM2_ERR_ASYNC_PROC;
}

} // namespace intake
