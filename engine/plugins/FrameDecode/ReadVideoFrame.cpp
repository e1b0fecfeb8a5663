// The way of one frame: from the source, past the key-frame gate, through the decoder, to the caller.
#include "CQM2WIN32FrameDecode.h"
#include "Log.h"
#include "engine/common/bitstream/H264Probe.h"
#include "engine/include/QM2Spliter.h"

#include <algorithm>
#include <utility>

namespace {

/// A frame went in and no picture came out; the caller asks again.
constexpr QM2Result kNoPictureYet = QM2_ERR_BUFFER_TOO_SMALL;

/// A buffer that was too small for a frame grows by at least this much more than the frame needs.
constexpr uint32_t kMinGrowthBytes = 1040;

// Any H.263 or Motion JPEG frame may open the gate. The next three types are judged by their
// bytes, whatever `markedSync` says, and the other codecs go by the source's own mark.
bool isKeyFrame(QM2FourCC codec, std::span<const uint8_t> bytes, bool markedSync) {
    switch (codec) {
    case makeFourCC("h263"):
    case fourcc::kMjpeg: return true;
    case makeFourCC("mpg2"):
    case makeFourCC("m4vs"):
    case makeFourCC("m4va"): {
        QM2FrameTypeProbe probe{bytes};
        probeFrameType(probe);
        return probe.type == QM2FrameTypeProbe::I;
    }
    default: return markedSync;
    }
}

} // namespace

void probeFrameType(QM2FrameTypeProbe& probe) {
    const auto size = static_cast<int>(probe.frame.size());
    switch (KXC_H264_GetSliceType(probe.frame.data(), size)) {
    case kH264SliceIdr:
    case kH264SliceI: probe.type = QM2FrameTypeProbe::I; break;
    case kH264SliceP: probe.type = QM2FrameTypeProbe::P; break;
    case kH264SliceB: probe.type = QM2FrameTypeProbe::B; break;
    default: probe.type = QM2FrameTypeProbe::Unknown;
    }
    probe.disposable = probe.type == QM2FrameTypeProbe::B && KXC_H264_IsDisposableBFrame(probe.frame.data(), size) == 1;
}

QM2Result CQM2WIN32FrameDecode::ReadVideoFrame(QM2Picture* picture, QM2FrameTime& time) {
    if (!m_source || !m_decoder.isOpen())
        return QM2_ERR_READER_NO_SOURCE;
    if (m_output.hasHardwareFailed())
        return QM2_ERR_MEDIACODEC_HW_FAILED;

    QM2Result result = QM2_OK;
    // Each round takes one picture or frame and lowers what is left to skip; a notice or an error
    // ends the loop at once.
    do {
        result = advance(picture != nullptr, time);
    } while (result == QM2_OK && isBeforeSeekTarget(time));

    if (result == QM2_OK && picture) {
        m_lastTime = time;
        result = deliver(*picture);
    }
    if (result == QM2_ERR_MEDIACODEC_BAD_STREAM)
        m_source->SetConfig({QM2_CFG_SPLITER_DECODER_FAILED, QM2_TRACK_VIDEO});
    if (result != QM2_OK && result != QM2_ERR_NOT_READY) {
        READER_LOG_VERBOSE("CQM2WIN32FrameDecode::ReadVideoFrame CurrentTimeStamp:%u ms,timespan:%u,res:%u,bread:%d",
                           time.dwTimeStart, time.dwTimeSpan, result, picture != nullptr);
    }
    return result;
}

/// Brings the next picture into the decoder's output or, without `decode`, steps over a frame.
QM2Result CQM2WIN32FrameDecode::advance(bool decode, QM2FrameTime& time) {
    // One packet can release several pictures, and draining releases the held ones, so the decoder
    // is asked before the source.
    if (const auto waiting = decode ? m_decoder.receive() : std::nullopt) {
        time = *waiting;
        return QM2_OK;
    }
    time = {};
    // When decoding, this is reached only after the last held picture has gone out. The end is
    // repeated on each call, while a pending change is tried again.
    if (m_read.isDraining())
        return m_read.ended ? QM2_ERR_MEDIASTREAM_VIDEOEND : applyChange();

    QM2FrameInfo frame;
    const QM2Result result = readFrame(frame);
    // The end or a change must not overtake pictures held for reordering. Draining frees them, and
    // the nested call hands out the first or, with none left, answers for the end or the change.
    // It cannot come back here, as isDraining() makes it return before another read.
    if (m_read.isDraining()) {
        m_decoder.drain();
        return advance(decode, time);
    }
    // Also beside a notice: some carry their value in the span.
    time = {frame.dwTimeStart, frame.dwTimeSpan};
    if (result != QM2_OK)
        return result;
    if (!passesKeyFrameGate(frame))
        return QM2_ERR_PLAYER_WAIT_KEY_FRAME;
    return decode ? decodeFrame(frame, time) : QM2_OK;
}

QM2Result CQM2WIN32FrameDecode::readFrame(QM2FrameInfo& frame) {
    // exchange() clears the flag even if the stored frame is empty, so the shared frame is offered
    // once and reading then goes on from the source.
    if (std::exchange(m_sharedKeyFrameUnread, false) && !m_sharedKeyFrame->data.empty()) {
        const QM2SharedKeyFrame& key = *m_sharedKeyFrame;
        frame = {static_cast<uint32_t>(key.data.size()), key.dwTimeStart, key.dwTimeSpan, key.bIsSync};
        return m_input.assign(key.data) ? QM2_OK : QM2_ERR_READER_NO_BUFFER;
    }

    const QM2Result result = readFromSource(frame);
    switch (result) {
    // The end and the two changes leave their mark in m_read; advance() looks at that and not at
    // the result returned here.
    case QM2_ERR_SPLITER_DATAEND: m_read.ended = true; break;
    case QM2_ERR_SPLITER_CODEINFO_CHANGED:
    case QM2_ERR_SPLITER_SOURCE_CHANGED:
        READER_LOG("CQM2WIN32FrameDecode::ReadVideoFrame QM2_ERR_SPLITER_CODEINFO_CHANGED");
        m_read.change = result == QM2_ERR_SPLITER_SOURCE_CHANGED ? Change::Source : Change::Codec;
        break;
    case QM2_ERR_SPLITER_FRAMES_LOST:
        READER_LOG("CQM2WIN32FrameDecode::ReadVideoFrame packet next lost res:0x%x", result);
        // This notice can bring the frame that follows the gap, told by a size above 0. A damaged
        // frame's bytes are not used, whatever its size.
        return accountForLoss(frame, frame.dwFrameSize > 0);
    case QM2_ERR_SPLITER_FRAME_DAMAGED:
        READER_LOG("CQM2WIN32FrameDecode::ReadVideoFrame inframe lost res:0x%x", result);
        return accountForLoss(frame, false);
    case QM2_ERR_SPLITER_FOCAL_ZOOM_ENABLE:
    case QM2_ERR_SPLITER_FOCAL_ZOOM_DISABLE:
        READER_LOG("CQM2WIN32FrameDecode::ReadVideoFrame QM2_ERR_SPLITER_FOCAL_ZOOM_ENABLE or "
                   "QM2_ERR_SPLITER_FOCAL_ZOOM_DISABLE. res = %u",
                   result);
        break;
    case QM2_ERR_SPLITER_FISHEYE_PARAM_CHANGED:
        READER_LOG("CQM2WIN32FrameDecode::ReadVideoFrame QM2_ERR_SPLITER_FISHEYE_PARAM_CHANGED res = %u", result);
        break;
    default: break;
    }
    return result;
}

// Tries the buffer as it is and, if the source calls it too small, once more with a larger one.
// This relies on the source reporting the needed size in dwFrameSize and offering the same frame
// again.
QM2Result CQM2WIN32FrameDecode::readFromSource(QM2FrameInfo& frame) {
    const auto readInto = [&](std::span<uint8_t> room) {
        return room.empty() ? QM2_ERR_READER_NO_BUFFER : m_source->ReadVideoFrame(room, frame);
    };
    const QM2Result result = readInto(m_input.reserve(0));
    if (result != QM2_ERR_BUFFER_TOO_SMALL && result != QM2_ERR_OUTPUT_TOO_SMALL)
        return result;
    READER_LOG("CQM2MediaOutputStream::ReadVideoFrame(%d), res=%u,m_lVFrameSize=%zu,lReadSize=%u", __LINE__, result,
               m_input.reserve(0).size(), frame.dwFrameSize);
    READER_LOG("CQM2WIN32FrameDecode::ReadVideoFrame QM2_ERR_FILESTREAM_VIDEO_BUFFER_UNDERFLOW lReadSize:%u",
               frame.dwFrameSize);
    // The source may ask for more headroom, but not for less than the minimum: a frame of 300000
    // bytes with a hint of 0 asks for 301040.
    const size_t growth = std::max(configValue(*m_source, QM2_CFG_SPLITER_VIDEO_BUFFER_HINT).growth, kMinGrowthBytes);
    return readInto(m_input.reserve(frame.dwFrameSize + growth));
}

/// The time that a loss covers counts towards the target of a seek.
QM2Result CQM2WIN32FrameDecode::accountForLoss(QM2FrameInfo& frame, bool usable) {
    // With 400 ms left to skip, a loss of 100 ms leaves 300 and the caller reads on. With 60 ms
    // left, the same loss passes the target: the span shrinks to 40 and a usable frame starts 60
    // ms later. With nothing left to skip, the times stay as they are.
    if (frame.dwTimeSpan < m_read.skipMs) {
        m_read.skipMs -= frame.dwTimeSpan;
        if (usable)
            READER_LOG("CQM2WIN32FrameDecode::ReadVideoFrame next packet lost");
        return QM2_ERR_NOT_READY;
    }
    const uint32_t skippedMs = std::exchange(m_read.skipMs, 0);
    frame.dwTimeSpan -= skippedMs;
    if (!usable)
        return QM2_ERR_NOT_READY;
    frame.dwTimeStart += skippedMs;
    READER_LOG("CQM2WIN32FrameDecode::ReadVideoFrame Next frames lost,m_lVideoSeekTime:%u,*pdwTimeSpan:%u", skippedMs,
               frame.dwTimeSpan);
    return QM2_OK;
}

bool CQM2WIN32FrameDecode::passesKeyFrameGate(const QM2FrameInfo& frame) {
    if (!m_read.keyFrameSeen)
        m_read.keyFrameSeen = isKeyFrame(m_info.dwVideoType, m_input.first(frame.dwFrameSize), frame.bIsSync);
    return m_read.keyFrameSeen || m_decodeBeforeKeyFrame;
}

QM2Result CQM2WIN32FrameDecode::decodeFrame(const QM2FrameInfo& frame, QM2FrameTime& time) {
    // A copy is kept because the next read reuses m_input. Each later sync frame replaces it, so a
    // reader that takes over starts from the newest one.
    if (m_sharedKeyFrame && m_decoder.usesHardware() && frame.bIsSync) {
        const auto bytes = m_input.first(frame.dwFrameSize);
        *m_sharedKeyFrame = {{bytes.begin(), bytes.end()}, frame.dwTimeStart, frame.dwTimeSpan, true};
    }
    const CMBenchmark::Scope timing(m_benchmark, kDecodeTiming);
    if (const QM2Result result = m_decoder.send(m_input, frame.dwFrameSize, time); result != QM2_OK)
        return result;
    // The picture that comes out may belong to an earlier frame, so its own time replaces that of
    // the frame sent. With no picture, `time` keeps the frame's.
    const auto decoded = m_decoder.receive();
    time = decoded.value_or(time);
    return decoded ? QM2_OK : kNoPictureYet;
}

/// An exact seek ends on the last picture before its target, which is the one on show at that time.
bool CQM2WIN32FrameDecode::isBeforeSeekTarget(QM2FrameTime time) {
    // The minimum keeps the unsigned count from wrapping below 0. With 400 ms to skip and pictures
    // of 40 ms, nine are passed over, the ninth leaving 40; the tenth brings the count to 0 and is
    // shown.
    m_read.skipMs -= std::min(m_read.skipMs, time.dwTimeSpan);
    // A key-frame seek counts down too but passes over nothing. A picture without a span ends the
    // loop, as it cannot bring the target nearer.
    return !m_seekToKeyFrame && time.dwTimeSpan > 0 && time.dwTimeSpan <= m_read.skipMs;
}

QM2Result CQM2WIN32FrameDecode::deliver(QM2Picture& picture) {
    const auto delivered = m_output.deliver(m_decoder.picture(), m_fishEye);
    if (!delivered)
        return m_output.hasHardwareFailed() ? QM2_ERR_MEDIACODEC_HW_FAILED : QM2_ERR_MEM_NOT_ENGOUGH;
    // The assignment replaces the whole picture, so the rotation, which comes from the source's
    // information, has to be set after it.
    picture = *delivered;
    picture.info.dwRotationDegree = m_info.dwRotationDegree;
    // The stream may change its size before, or without, the source saying so.
    m_info.dwPicWidth = picture.info.dwWidth;
    m_info.dwPicHeight = picture.info.dwHeight;
    return QM2_OK;
}
