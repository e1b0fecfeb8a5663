/*
 * Wraps one libavcodec context behind send and receive. A frame sent with a time gets a ticket as
 * its pts; the picture comes back with that ticket, and receive trades it for the earliest time
 * still waiting. Draining ends the input until a flush, which the next send does by itself.
 * Sending, draining and receiving need an open decoder.
 */
#include "VideoDecoder.h"

#include "Log.h"
#include "adapters/hwdecode/CHardwareDecoder.h"

#include <utility>

namespace {

/// A stream cannot make the decoder allocate for more than 8K.
constexpr int64_t kMaxPixels = 8192 * 4352;

} // namespace

QM2Result VideoDecoder::open(const QM2VideoInfo& info, bool wantHardware) {
    close();
    READER_LOG("CQM2WIN32FrameDecode(%p)::AVCodecInit in", this);
    const AVCodec* codec =
        avcodec_find_decoder(info.dwVideoType == fourcc::kHevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!codec) {
        READER_LOG("CQM2WIN32FrameDecode::AVCodecInit. Cannot find h264 decoder");
        return QM2_ERR_MEDIACODEC_NO_DECODER;
    }
    libav::Ptr<AVCodecContext> context(avcodec_alloc_context3(codec));
    m_packet.reset(av_packet_alloc());
    m_picture.reset(av_frame_alloc());
    if (!context) {
        READER_LOG("CQM2WIN32FrameDecode::AVCodecInit. Cannot alloc context");
        return QM2_ERR_MEDIACODEC_NO_CONTEXT;
    }
    if (!m_packet || !m_picture) {
        READER_LOG("CQM2WIN32FrameDecode::AVCodecInit. Cannot alloc frame");
        return QM2_ERR_MEDIACODEC_NO_FRAME;
    }

    context->thread_count = 1;
    context->max_pixels = kMaxPixels;
    // A lossy link would fill the terminal with libavcodec's complaints.
    context->log_level_offset = AV_LOG_TRACE;
    m_hardware = wantHardware && CHardwareDecoder::Attach(*context);
    if (wantHardware)
        READER_LOG("(%p)AVCodecInit, m_hardwareDecoder.hwdec_init %s", this, m_hardware ? "OK" : "failed");
    READER_LOG("CQM2WIN32FrameDecode(%p)::AVCodecInit bInit:%d", this, m_hardware);
    // m_context is set only after this succeeds, so a failed open leaves isOpen() false.
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return QM2_ERR_UNKOWN;
    m_context = std::move(context);
    return QM2_OK;
}

void VideoDecoder::close() {
    m_picture.reset();
    m_context.reset();
    m_times.clear();
    m_hardware = m_draining = false;
}

QM2Result VideoDecoder::send(InputBuffer& input, size_t size, std::optional<QM2FrameTime> time) {
    // After the end of input libavcodec refuses packets until it is flushed.
    if (m_draining)
        flush();
    if (!input.lend(size, *m_packet))
        return QM2_ERR_INVALID_PARAM;
    // Tickets count up from 0, so AV_NOPTS_VALUE matches none and receive() drops the picture.
    m_packet->pts = time ? m_times.add(*time) : AV_NOPTS_VALUE;
    const int error = avcodec_send_packet(m_context.get(), m_packet.get());
    av_packet_unref(m_packet.get());
    if (error < 0 && time)
        READER_LOG_VERBOSE("FFMpegH264Decoder::DecodeFrame , res=%d, size: %zu", error, size);
    // Invalid data is the stream's fault and lets decoding go on, with hardware too.
    return m_hardware && error < 0 && error != AVERROR_INVALIDDATA ? QM2_ERR_MEDIACODEC_HW_FAILED : QM2_OK;
}

void VideoDecoder::drain() {
    if (!std::exchange(m_draining, true))
        avcodec_send_packet(m_context.get(), nullptr);
}

void VideoDecoder::flush() {
    if (m_context)
        avcodec_flush_buffers(m_context.get());
    m_times.clear();
    m_draining = false;
}

std::optional<QM2FrameTime> VideoDecoder::receive() {
    // A picture whose ticket is unknown is dropped and the next one tried.
    while (avcodec_receive_frame(m_context.get(), m_picture.get()) == 0) {
        // Set anew from each picture, since libavcodec can fall back to software after the device
        // was attached.
        m_hardware = CHardwareDecoder::IsOnDevice(*m_picture);
        if (const auto time = m_times.take(m_picture->pts, m_context->has_b_frames > 0))
            return time;
    }
    return std::nullopt;
}
