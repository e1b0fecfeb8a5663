// Owners for libavcodec's objects.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace libav {

// Overload resolution picks the FFmpeg function for the pointer's type. Each wants a pointer's
// address so as to null it, which here touches only the parameter.
struct Free {
    void operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

template <typename Object>
using Ptr = std::unique_ptr<Object, Free>;

} // namespace libav
