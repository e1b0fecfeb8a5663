/*
 * Saves a picture as a JPEG file with libavcodec's MJPEG encoder. The picture is converted to the
 * encoder's colours, encoded as a single frame in memory, and written only once the packet is
 * complete. A failed step yields null, which saveJpeg turns into false.
 */
#include "Jpeg.h"

#include "Scaler.h"
#include "base/Files.h"

namespace present {
namespace {

/// On the encoder's scale from 2 (finest) to 31.
constexpr int kQuantiser = 2;

libav::Ptr<AVFrame> toJpegColours(const Picture& picture) {
    libav::Ptr<AVFrame> frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->width = picture.format.size.width;
    frame->height = picture.format.size.height;
    // Full-range YUV with chroma at full resolution, so no colour detail is lost to subsampling.
    frame->format = AV_PIX_FMT_YUVJ444P;
    // Frame quality counts in lambda units, hence the factor. The encoder heeds it because encode
    // sets the QSCALE flag.
    frame->quality = kQuantiser * FF_QP2LAMBDA;
    if (av_frame_get_buffer(frame.get(), 0) < 0 || !Scaler().convert(picture, Picture::of(*frame)))
        return nullptr;
    return frame;
}

libav::Ptr<AVPacket> encode(const AVFrame& frame) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    // Without an MJPEG encoder codec is null, and avcodec_open2 then fails.
    const libav::Ptr<AVCodecContext> encoder(avcodec_alloc_context3(codec));
    libav::Ptr<AVPacket> packet(av_packet_alloc());
    if (!encoder || !packet)
        return nullptr;
    encoder->width = frame.width;
    encoder->height = frame.height;
    encoder->pix_fmt = static_cast<AVPixelFormat>(frame.format);
    // A video encoder does not open without a time base, though a single picture has no timing.
    encoder->time_base = {1, 1};
    encoder->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    const bool encoded = avcodec_open2(encoder.get(), codec, nullptr) == 0 &&
                         avcodec_send_frame(encoder.get(), &frame) == 0 &&
                         avcodec_receive_packet(encoder.get(), packet.get()) == 0;
    return encoded ? std::move(packet) : nullptr;
}

} // namespace

bool saveJpeg(const Picture& picture, const std::filesystem::path& path) {
    const auto frame = toJpegColours(picture);
    const auto jpeg = frame ? encode(*frame) : nullptr;
    return jpeg && zr::writeFile(path, {reinterpret_cast<const char*>(jpeg->data), static_cast<size_t>(jpeg->size)});
}

} // namespace present
