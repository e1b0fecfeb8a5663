// Opening, reopening and seeking. Reading is in ReadVideoFrame.cpp, settings and queries in Configuration.cpp.
#include "CQM2WIN32FrameDecode.h"

#include "Log.h"
#include "engine/include/QM2Spliter.h"

#include <utility>

QM2Result CQM2WIN32FrameDecode::Open(IQM2Spliter& source) {
    READER_LOG("CQM2WIN32FrameDecode(%p)::Open - Enter", this);
    return Init(source);
}

QM2Result CQM2WIN32FrameDecode::Close() {
    READER_LOG("CQM2WIN32FrameDecode(%p)::Close - Enter", this);
    return DeInit();
}

QM2Result CQM2WIN32FrameDecode::Init(IQM2Spliter& source) {
    READER_LOG("CQM2WIN32FrameDecode(%p)::Init - Enter", this);
    // A second Init keeps the first source and still answers QM2_OK, even when it is given another
    // one. Close has to come first to change sources.
    if (m_source) {
        READER_LOG("CQM2WIN32FrameDecode::Init has been inited");
        return QM2_OK;
    }
    // Only the address is kept, so the source has to outlive the reader's use of it, up to Close.
    m_source = &source;
    source.SetConfig({QM2_CFG_SPLITER_ANNEXB_OUTPUT, true});
    QM2ClipInfo clip;
    QM2Result result = source.GetVideoInfo(m_info);
    if (result == QM2_OK)
        result = source.GetClipInfo(clip);
    if (result == QM2_OK)
        result = loadDecoder();
    READER_LOG("CQM2WIN32FrameDecode(%p)::Init clip audio:%d video:%d duration:%u", this, clip.bHasAudio,
               clip.bHasVideo, clip.dwDuration);
    // Undoes a partial opening. Without it m_source would stay set, and the next Init would answer
    // QM2_OK with no working decoder.
    if (result != QM2_OK)
        Close();
    READER_LOG("CQM2WIN32FrameDecode(%p)::Init - OUT", this);
    return result;
}

// Settings such as m_fishEye, m_seekToKeyFrame and m_wantHardware survive, so a reader that is
// opened again keeps them. The null m_source is what lets Init run again.
QM2Result CQM2WIN32FrameDecode::DeInit() {
    READER_LOG("CQM2WIN32FrameDecode(%p)::DeInit - Enter", this);
    READER_LOG("CQM2WIN32FrameDecode(%p)::AVCodecUnInit av_frame_free(m_pFrameBGR) ", this);
    m_output.close();
    m_decoder.close();
    m_input.release();
    m_source = nullptr;
    m_info = {};
    m_read = {};
    m_lastTime = {};
    m_sharedKeyFrame = nullptr;
    m_sharedKeyFrameUnread = false;
    return QM2_OK;
}

QM2Result CQM2WIN32FrameDecode::Reset() {
    // Forgets the end of the stream, a pending change and the distance left to skip. Unlike
    // SeekVideo, it leaves the decoder's queued pictures and m_lastTime alone.
    m_read = {};
    return QM2_OK;
}

QM2Result CQM2WIN32FrameDecode::GetVideoInfo(QM2VideoInfo& info) {
    info = m_info;
    return QM2_OK;
}

// Shared by Init and applyChange. The window is bound first, so a display that cannot be drawn to
// fails before a decoder is opened.
QM2Result CQM2WIN32FrameDecode::loadDecoder() {
    READER_LOG("CQM2WIN32FrameDecode::LoadVDecoder in");
    if (!m_fishEye && !m_output.bindWindow()) {
        READER_LOG("CQM2WIN32FrameDecode(%p)::AVCodecInit m_YuvPresenter.InitSurface hr:%u", this,
                   QM2_ERR_MEDIACODEC_VIDEO_UNSUPPORTED);
        return QM2_ERR_MEDIACODEC_VIDEO_UNSUPPORTED;
    }
    if (const QM2Result result = m_decoder.open(m_info, m_wantHardware); result != QM2_OK) {
        READER_LOG("CQM2WIN32FrameDecode::InitMember. Init fail, res=%u", result);
        READER_LOG("CQM2WIN32FrameDecode::LoadVDecoder fail res:%u", result);
        return result;
    }
    // Takes over the mode that open() settled on, so that a reload after a stream change asks for
    // that mode again.
    m_wantHardware = m_decoder.usesHardware();
    feedSpecData();

    QM2FrameInfo largest;
    // The empty span has no room for a frame: the call serves to learn dwFrameSize, so that
    // m_input gets its room before reading starts. Its failure fails the whole load.
    const QM2Result result = m_source->ReadVideoFrame({}, largest);
    if (result == QM2_OK)
        m_input.reserve(largest.dwFrameSize);
    READER_LOG("CQM2WIN32FrameDecode::LoadDecoder out, res = %u", result);
    return result;
}

// Primes the decoder with the stream's parameter sets and, if asked, one attached frame. Results
// are only logged, so a refusal here does not stop the opening, and a picture that comes out is
// dropped.
void CQM2WIN32FrameDecode::feedSpecData() {
    // The decoder's answer and whether a picture came out.
    const auto feed = [this](std::span<const uint8_t> bytes) {
        const QM2Result result =
            m_input.assign(bytes) ? m_decoder.send(m_input, bytes.size(), std::nullopt) : QM2_ERR_READER_NO_BUFFER;
        return std::pair(result, result == QM2_OK && m_decoder.receive().has_value());
    };
    const QM2SpecData spec = configValue(*m_source, QM2_CFG_COMMON_VIDEOSPECDATA);
    if (spec.info.size() > 1) {
        const auto [result, pictured] = feed(spec.info);
        READER_LOG("sps&pps: %u, %d", result, pictured);
    }
    if (spec.decodeAttachedFrame && spec.attachedFrame.size() > 1) {
        const auto [result, pictured] = feed(spec.attachedFrame);
        READER_LOG("attachedframe: %u, %d", result, pictured);
    }
}

QM2Result CQM2WIN32FrameDecode::applyChange() {
    // The new stream's description is only whole once the source's switch is ready, so every call asks again. A
    // change of source that is still not ready after the first call says so, as the caller then waits for the source.
    const bool deferred = std::exchange(m_read.changeDeferred, true);
    // Starts as true so that a source that does not know this query counts as ready.
    bool ready = true;
    if (m_source->GetConfig({QM2_CFG_SPLITER_MULTISRC_SWITCH_READY, ready}) == QM2_OK && !ready)
        return deferred && m_read.change == Change::Source ? QM2_ERR_READER_SOURCE_NOT_READY : QM2_ERR_NOT_READY;

    // Cleared before the reload, so a failed reload is reported once and not tried again by the
    // next call.
    const Change change = std::exchange(m_read.change, Change::None);
    m_read.changeDeferred = false;
    QM2ClipInfo clip;
    QM2Result result = m_source->GetClipInfo(clip);
    if (result == QM2_OK)
        result = clip.bHasVideo ? m_source->GetVideoInfo(m_info) : QM2_ERR_UNSUPPORTED;
    if (result == QM2_OK)
        result = loadDecoder();
    if (result != QM2_OK)
        return result;
    // Even success is reported by a code other than QM2_OK, which tells the caller that the
    // stream's description is new.
    if (change != Change::Source)
        return QM2_ERR_MEDIACODEC_RESTART;
    if (deferred)
        READER_LOG("ReadVideoFrame:return 1 QM2_ERR_SPLITER_SOURCE_CHANGED ");
    else
        READER_LOG("ReadVideoFrame:return 2 QM2_ERR_SPLITER_SOURCE_CHANGED ");
    return QM2_ERR_SPLITER_SOURCE_CHANGED;
}

QM2Result CQM2WIN32FrameDecode::SeekVideo(uint32_t& positionMs) {
    if (!m_source)
        return QM2_ERR_INVALID_PARAM;
    READER_LOG("CQM2WIN32FrameDecode::SeekVideo seek time=%u", positionMs);
    READER_LOG("CQM2WIN32FrameDecode::Reset");
    m_decoder.flush();
    m_lastTime = {};
    m_read = {};

    // These two values are requests, not times, so they must stay out of the comparison with the
    // duration.
    const bool toNeighbour = positionMs == QM2_TIME_UNKNOWN || positionMs == QM2_TIME_PREVIOUS_KEY;
    // With a duration of 10000, a seek to 10000 ends reading here and the source is not moved. A
    // duration of 0 switches the check off.
    if (!toNeighbour && m_info.dwDuration != 0 && positionMs >= m_info.dwDuration && m_source->IsSeekable()) {
        m_read.ended = true;
        return QM2_ERR_SPLITER_SEEK_PAST_END;
    }

    uint32_t reachedMs = positionMs;
    const QM2Result result = m_source->SeekVideoFrame(true, reachedMs);
    if (result == QM2_ERR_SPLITER_SEEK_PAST_END || result == QM2_ERR_SPLITER_DATAEND)
        return QM2_ERR_SPLITER_SEEK_PAST_END;
    if (result != QM2_OK && result != QM2_ERR_ASYNC_PROC)
        return QM2_ERR_FILESTREAM_SEEK;

    // In exact mode a target of 5000 with a key frame at 4200 leaves skipMs at 800 and positionMs
    // at 5000. In key frame mode the caller gets 4200 back and nothing is skipped.
    if (toNeighbour || m_seekToKeyFrame)
        positionMs = reachedMs;
    else if (positionMs > reachedMs)
        m_read.skipMs = positionMs - reachedMs;
    READER_LOG("CSyncFrameDecode::SeekVideo seek time=%u,res=0x%x", positionMs, result);
    return result;
}
