/*
 * Runs one clip from open to close through a splitter and the video and audio tracks that read
 * from it. Opening creates and configures the splitter; LoadDecoder then loads the tracks, at once
 * after a synchronous open, otherwise on the first later call that needs them. Its m_ClipInfo
 * flags decide which info and seek calls are allowed. Public methods call one another with the
 * decoder lock held, as LoadSplitter does with Close, so that lock has to be recursive.
 */
#include "CQM2MediaOutputStream.h"

#include <utility>

#include "engine/plugins/ReelCore/support/Log.h"

namespace {

// Folds the many splitter errors into two failures, past the end and failed seek. SeekAudio relies
// on this: a failed seek is the one result after which it leaves the audio track alone.
QM2Result seekResult(QM2Result result) {
    switch (result) {
    case QM2_OK:
    case QM2_ERR_ASYNC_PROC: return result;
    case QM2_ERR_SPLITER_SEEK_PAST_END:
    case QM2_ERR_SPLITER_DATAEND: return QM2_ERR_SPLITER_SEEK_PAST_END;
    default: return QM2_ERR_FILESTREAM_SEEK;
    }
}

// These two values are requests, not times, so they must be kept out of comparisons with a
// duration and out of position arithmetic.
bool isKeyFrameTarget(uint32_t positionMs) {
    return positionMs == QM2_TIME_UNKNOWN || positionMs == QM2_TIME_PREVIOUS_KEY;
}

} // namespace

CQM2MediaOutputStream::~CQM2MediaOutputStream() {
    CQM2MediaOutputStream::Close();
}

QM2Result CQM2MediaOutputStream::Open(const std::string&) {
    return QM2_ERR_UNSUPPORTED;
}

QM2Result CQM2MediaOutputStream::LoadSplitter(const std::string& url, UrlClass urlClass) {
    const std::lock_guard lock(m_decoderLock);
    // The old clip goes before the URL is judged, so a refused URL still leaves the stream closed.
    Close();
    m_url = url;
    const QM2FourCC subtype = splitterSubtype(urlClass);
    if (subtype == 0)
        return QM2_ERR_UNKNOWN_PROTOCOL;
    // Such a URL names an object by its address, and we take no addresses from URLs.
    if (subtype == fourcc::kCallerSplitter)
        return QM2_ERR_UNSUPPORTED;

    if (const QM2Result result = createSplitter(subtype); result != QM2_OK)
        return result;
    configureSplitter(urlClass);
    return finishOpen(m_source.call(&IQM2Spliter::Open, url));
}

QM2Result CQM2MediaOutputStream::OpenFromStream(void* stream, QM2FourCC splitterSubtype) {
    if (!stream)
        return QM2_ERR_INVALID_PARAM;
    const std::lock_guard lock(m_decoderLock);
    Close();
    // The subtype argument may carry this error code instead of a real subtype; it is handed back
    // once the old clip is closed.
    if (splitterSubtype == QM2_ERR_NOTSUPPORT_FILE)
        return QM2_ERR_NOTSUPPORT_FILE;
    if (const QM2Result result = createSplitter(splitterSubtype); result != QM2_OK)
        return result;
    // A stream has no URL to classify. The class given here only selects the group of settings to
    // replay; the splitter was already chosen by splitterSubtype.
    configureSplitter(UrlClass::Rtsp);
    return finishOpen(m_source.call(&IQM2Spliter::OpenFromStream, stream));
}

QM2Result CQM2MediaOutputStream::createSplitter(QM2FourCC subtype) {
    // The multi splitter is recorded as the plain one, so a query for the subtype does not tell
    // them apart, while create still gets the real subtype.
    m_dwSpliterSubType = subtype == fourcc::kMultiSplitter ? fourcc::kSplitter : subtype;
    return m_source.create(subtype);
}

QM2Result CQM2MediaOutputStream::finishOpen(QM2Result splitterResult) {
    m_bOpened = splitterResult == QM2_OK || splitterResult == QM2_ERR_ASYNC_PROC;
    if (!m_bOpened)
        return splitterResult;
    // A pending open counts as success, but its tracks are not known yet, so loading is left to
    // the first call that needs them.
    return splitterResult == QM2_OK ? LoadDecoder() : QM2_OK;
}

QM2Result CQM2MediaOutputStream::Close() {
    const std::lock_guard lock(m_decoderLock);
    // Both tracks hold a reference to m_source and are released before it is closed.
    m_video.release();
    m_audio.release();
    m_bOpened = false;
    m_dwSpliterSubType = 0;
    m_bDecoderLoaded = m_textAtEnd = false;
    m_ClipInfo = {};
    return m_source.close();
}

// Safe to repeat: once loaded it returns at once, and after a failure the flag stays false, so the
// next call tries again. That is how a source still opening gets its decoders later.
QM2Result CQM2MediaOutputStream::LoadDecoder() {
    if (m_bDecoderLoaded)
        return QM2_OK;
    QM2Result result = m_source.call(&IQM2Spliter::GetClipInfo, m_ClipInfo);
    if (result != QM2_OK)
        return result;
    PLAYER_LOG("CQM2MediaOutputStream: LoadDecoder CLIPINFO:bHasAudio:0x%x,bHasvideo0x%x;duration:%u",
               m_ClipInfo.bHasAudio, m_ClipInfo.bHasVideo, m_ClipInfo.dwDuration);

    QM2TrackSelection selection;
    if (m_ClipInfo.bHasVideo) {
        result = m_video.LoadVDecoder(selection.video);
    } else {
        m_source.addCodecError(QM2_CODECERR_NO_VIDEO);
    }
    if (m_ClipInfo.bHasAudio) {
        result = m_audio.LoadADecoder(selection.audio);
    } else {
        m_source.addCodecError(QM2_CODECERR_NO_AUDIO);
    }
    if (m_ClipInfo.bHasText)
        loadText();
    m_source.SetConfig({QM2_CFG_SPLITER_SELECT_TRACKS, selection});

    // One usable track is enough: if video fails and audio loads, the result is QM2_OK. If both
    // fail, the audio error is returned, having overwritten the video one.
    m_bDecoderLoaded = m_video.reader() || m_audio.isLoaded();
    return m_bDecoderLoaded ? QM2_OK : result;
}

void CQM2MediaOutputStream::loadText() {
    QM2FrameInfo largest;
    m_source.call(&IQM2Spliter::GetTextInfo, m_TextInfo);
    // The empty span leaves no room for text; the call is made for the frame size, which later
    // answers the text buffer size query.
    m_source.call(&IQM2Spliter::ReadTextFrame, std::span<uint8_t>(), largest);
    m_textFrameSize = largest.dwFrameSize;
}

// `present` is one of m_ClipInfo's flags, which the load fills in.
QM2Result CQM2MediaOutputStream::prepareTrack(const bool& present) {
    // The flag is read after the load, through the reference. Passed by value, it would still be
    // false on the first call after a pending open.
    const QM2Result result = LoadDecoder();
    return result == QM2_OK && !present ? QM2_ERR_NOT_INIT : result;
}

QM2Result CQM2MediaOutputStream::Reset() {
    const std::lock_guard lock(m_decoderLock);
    m_audio.restart(0);
    m_textAtEnd = false;
    if (m_video.reader())
        m_video.reader()->Reset();
    return m_source.call(&IQM2Spliter::Reset);
}

// Unlike Reset, this leaves the splitter's position and m_textAtEnd as they are.
QM2Result CQM2MediaOutputStream::ResetDecoders() {
    const std::lock_guard lock(m_decoderLock);
    if (!m_source.splitter())
        return QM2_ERR_NOT_INIT;
    if (m_audio.decoder())
        m_audio.decoder()->Reset();
    if (m_video.reader())
        m_video.reader()->Reset();
    return QM2_OK;
}

QM2Result CQM2MediaOutputStream::GetClipInfo(QM2ClipInfo& info) {
    const std::lock_guard lock(m_decoderLock);
    if (const QM2Result result = LoadDecoder(); result != QM2_OK)
        return result;
    info = m_ClipInfo;
    // The video track's picture size replaces the splitter's in the caller's copy; m_ClipInfo
    // itself stays unchanged.
    if (m_video.reader()) {
        info.dwWidth = m_video.info().dwPicWidth;
        info.dwHeight = m_video.info().dwPicHeight;
    }
    return QM2_OK;
}

QM2Result CQM2MediaOutputStream::GetAudioInfo(QM2AudioInfo& info) {
    const std::lock_guard lock(m_decoderLock);
    const QM2Result result = prepareTrack(m_ClipInfo.bHasAudio);
    if (result == QM2_OK)
        info = m_audio.info();
    return result;
}

QM2Result CQM2MediaOutputStream::GetVideoInfo(QM2VideoInfo& info) {
    const std::lock_guard lock(m_decoderLock);
    const QM2Result result = prepareTrack(m_ClipInfo.bHasVideo);
    if (result == QM2_OK)
        info = m_video.info();
    return result;
}

QM2Result CQM2MediaOutputStream::GetTextInfo(QM2TextInfo& info) {
    const std::lock_guard lock(m_decoderLock);
    const QM2Result result = prepareTrack(m_ClipInfo.bHasText);
    if (result == QM2_OK)
        info = m_TextInfo;
    return result;
}

QM2Result CQM2MediaOutputStream::ReadVideoFrame(QM2Picture* picture, QM2FrameTime& time) {
    const std::lock_guard lock(m_decoderLock);
    return m_video.read(picture, time);
}

QM2Result CQM2MediaOutputStream::ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    if (buffer.empty())
        return QM2_ERR_INVALID_PARAM;
    const std::lock_guard lock(m_decoderLock);
    if (!m_source.splitter())
        return QM2_ERR_SPLITER_MISSING;
    if (const QM2Result result = LoadDecoder(); result != QM2_OK)
        return result;
    return m_audio.isLoaded() ? m_audio.read(buffer, frame) : QM2_ERR_SPLITER_MISSING;
}

QM2Result CQM2MediaOutputStream::ReadTextFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    if (buffer.empty())
        return QM2_ERR_INVALID_PARAM;
    const std::lock_guard lock(m_decoderLock);
    if (!m_source.splitter())
        return QM2_ERR_SPLITER_MISSING;
    if (const QM2Result result = LoadDecoder(); result != QM2_OK)
        return result;
    // SeekText sets this without moving the splitter, so reading on would return text from the old
    // position.
    if (m_textAtEnd)
        return QM2_ERR_MEDIASTREAM_AUDIOEND;
    // Cleared first because the end of data is reported as QM2_OK below, and the caller must not
    // take an earlier frame's values for a new one.
    frame = {};
    const QM2Result result = m_source.call(&IQM2Spliter::ReadTextFrame, buffer, frame);
    return result == QM2_ERR_SPLITER_DATAEND ? QM2_OK : result;
}

bool CQM2MediaOutputStream::CanSeek() {
    const std::lock_guard lock(m_decoderLock);
    if (m_video.reader() && !configValue(*m_video.reader(), QM2_CFG_CODEC_CAN_SEEK, true))
        return false;
    return !m_audio.isChanging() && m_source.isSeekable();
}

QM2Result CQM2MediaOutputStream::prepareSeek(const bool& present, uint32_t positionMs) {
    if (!m_source.splitter())
        return QM2_ERR_INVALID_PARAM;
    if (const QM2Result result = LoadDecoder(); result != QM2_OK)
        return result;
    if (!present)
        return QM2_ERR_UNSUPPORTED;
    // Position 0 is let through even when CanSeek says no, so a return to the start can still be
    // tried.
    return positionMs == 0 || CanSeek() ? QM2_OK : QM2_ERR_FILESTREAM_SEEK;
}

// With a duration of 60000, position 60000 is past the end and 59999 is not. A duration of 0 sets
// no limit, and for audio RTP or an unseekable source the position is left to the splitter.
bool CQM2MediaOutputStream::isPastEnd(uint32_t positionMs, uint32_t durationMs) {
    return durationMs != 0 && positionMs >= durationMs && !isKeyFrameTarget(positionMs) &&
           m_dwSpliterSubType != fourcc::kAudioRtp && m_source.isSeekable();
}

QM2Result CQM2MediaOutputStream::SeekVideo(uint32_t& positionMs) {
    const std::lock_guard lock(m_decoderLock);
    if (const QM2Result result = prepareSeek(m_ClipInfo.bHasVideo, positionMs); result != QM2_OK)
        return result;
    if (!m_video.reader())
        return QM2_ERR_INVALID_PARAM;
    if (isPastEnd(positionMs, m_video.info().dwDuration))
        return QM2_ERR_SPLITER_SEEK_PAST_END;
    const QM2Result result = m_video.reader()->SeekVideo(positionMs);
    PLAYER_LOG("Spliter SeekVideo %u,timestamp=%u", result, positionMs);
    return seekResult(result);
}

QM2Result CQM2MediaOutputStream::SeekAudio(uint32_t positionMs) {
    const std::lock_guard lock(m_decoderLock);
    if (const QM2Result result = prepareSeek(m_ClipInfo.bHasAudio, positionMs); result != QM2_OK)
        return result;
    // A copy, because the splitter may change it and the requested position is still needed below.
    uint32_t reached = positionMs;
    const QM2Result result = isPastEnd(positionMs, m_audio.info().dwDuration)
                                 ? QM2_ERR_SPLITER_SEEK_PAST_END
                                 : seekResult(m_source.call(&IQM2Spliter::SeekAudioFrame, reached));
    if (result == QM2_ERR_SPLITER_SEEK_PAST_END) {
        m_audio.skipToEnd();
    } else if (result != QM2_ERR_FILESTREAM_SEEK) {
        // The track is told how far before the target the splitter landed: 10000 asked and 9800
        // reached gives 200. If it lands later, at 10150, std::min makes this 0 instead of letting
        // the unsigned subtraction wrap.
        m_audio.restart(isKeyFrameTarget(positionMs) ? 0 : positionMs - std::min(positionMs, reached));
    }
    return result;
}

QM2Result CQM2MediaOutputStream::SeekText(uint32_t positionMs) {
    const std::lock_guard lock(m_decoderLock);
    if (const QM2Result result = prepareSeek(m_ClipInfo.bHasText, positionMs); result != QM2_OK)
        return result;
    // Assigned on every seek that gets this far, so seeking back into range lets ReadTextFrame
    // deliver again.
    m_textAtEnd = positionMs >= m_TextInfo.dwDuration && !isKeyFrameTarget(positionMs);
    if (m_textAtEnd)
        return QM2_ERR_SPLITER_SEEK_PAST_END;
    return seekResult(m_source.call(&IQM2Spliter::SeekTextFrame, positionMs));
}

QM2Result CQM2MediaOutputStream::QueryType(QM2FourCC& type) {
    // The caller's value is replaced by this stream's type even on a mismatch; the result tells
    // whether the two were equal.
    return std::exchange(type, fourcc::kOutputStream) == fourcc::kOutputStream ? QM2_OK : QM2_ERR_TYPE_MISMATCH;
}

QM2Result CQM2MediaOutputStream::GetSourceControl(MQM2MediaSourceController*& controller) {
    return m_source.call(&IQM2Spliter::GetSourceControl, controller);
}
