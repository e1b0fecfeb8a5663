#include "CHardwareDecoder.h"

#include "engine/platform/PlatLog.h"

#include <filesystem>

extern "C" {
#include <libavutil/hwcontext.h>
}

namespace {

/// The surfaces that the reader holds beside the decoder's own: the one shown and the one just decoded.
constexpr int kHeldSurfaces = 2;

libav::Ptr<AVBufferRef> openDevice() {
    std::error_code noCard;
    for (const auto& node : std::filesystem::directory_iterator("/dev/dri", noCard)) {
        AVBufferRef* device = nullptr;
        if (node.path().filename().string().starts_with("renderD") &&
            av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, node.path().c_str(), nullptr, 0) == 0) {
            PlatLogPrint("Using HWAccel device %s", node.path().c_str());
            return libav::Ptr<AVBufferRef>(device);
        }
    }
    PlatLogPrint("No decoder device for codec found");
    return nullptr;
}

} // namespace

bool CHardwareDecoder::Attach(AVCodecContext& context) {
    libav::Ptr<AVBufferRef> device = openDevice();
    if (!device)
        return false;
    // Given a device, libavcodec's own choice of format prefers it, and turns to software when setting it up fails.
    context.hw_device_ctx = device.release();
    context.extra_hw_frames = kHeldSurfaces;
    return true;
}

const AVFrame* CHardwareDecoder::InMainMemory(const AVFrame& frame) {
    if (!IsOnDevice(frame))
        return &frame;
    const AVPixelFormat layout = reinterpret_cast<const AVHWFramesContext*>(frame.hw_frames_ctx->data)->sw_format;
    if (!m_copy || m_copy->width != frame.width || m_copy->height != frame.height || m_copy->format != layout) {
        m_copy.reset(av_frame_alloc());
        if (!m_copy)
            return nullptr;
        m_copy->format = layout;
    }
    if (av_hwframe_transfer_data(m_copy.get(), &frame, 0) < 0)
        return nullptr;
    m_copy->colorspace = frame.colorspace;
    m_copy->color_range = frame.color_range;
    return m_copy.get();
}
