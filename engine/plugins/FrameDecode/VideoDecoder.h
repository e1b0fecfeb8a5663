#pragma once

#include "InputBuffer.h"
#include "PresentationTimes.h"
#include "engine/include/QM2Result.h"

/// H.264 or H.265 through libavcodec, on the caller's thread: a wall of cameras keeps the cores busy as it is, and
/// frame threads would only add delay and memory. One thread at a time.
class VideoDecoder {
public:
    /// Replaces the open decoder, if any. Hardware that cannot be had means software, not failure.
    QM2Result open(const QM2VideoInfo& info, bool wantHardware);
    void close();
    bool isOpen() const { return m_context != nullptr; }
    bool usesHardware() const { return m_hardware; }

    /// Decodes the first `size` bytes of `input`. Without a time they only prepare the decoder, and no picture of
    /// theirs is delivered. A damaged frame is no failure; only the hardware's is.
    QM2Result send(InputBuffer& input, size_t size, std::optional<QM2FrameTime> time);
    /// No frame follows: the pictures held for reordering become available. A later send starts afresh.
    void drain();
    /// Forgets all frames and pictures.
    void flush();

    /// Moves the next picture, if there is one, into picture() and returns its time.
    std::optional<QM2FrameTime> receive();
    AVFrame& picture() { return *m_picture; }

private:
    libav::Ptr<AVCodecContext> m_context;
    libav::Ptr<AVPacket> m_packet;
    libav::Ptr<AVFrame> m_picture;
    PresentationTimes m_times;
    bool m_hardware = false;
    bool m_draining = false;
};
