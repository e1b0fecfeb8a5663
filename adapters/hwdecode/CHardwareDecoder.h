#pragma once

#include "adapters/present/Libav.h"

/// Lets libavcodec decode on the graphics card, through VA-API. A stream that the card does not take is decoded in
/// software by the same context, so the pictures themselves tell which is in force.
class CHardwareDecoder {
public:
    /// Prepares a context that is not yet open. False, with the context untouched, when there is no usable device.
    static bool Attach(AVCodecContext& context);

    static bool IsOnDevice(const AVFrame& frame) { return frame.hw_frames_ctx != nullptr; }

    /// `frame` itself or, if it lies on the card, a copy in main memory that lasts until the next call.
    /// Null when the card fails. One thread at a time.
    const AVFrame* InMainMemory(const AVFrame& frame);

private:
    libav::Ptr<AVFrame> m_copy;
};
