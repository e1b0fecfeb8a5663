#pragma once

#include "StreamSource.h"
#include "engine/include/QM2Codec.h"

/// The video reader of an output stream: in hardware when that is wanted and works, else in
/// software. Not thread-safe: the stream calls it under its decoder lock.
class VideoTrack {
public:
    explicit VideoTrack(StreamSource& source) : m_source(source) {}

    /// Creates and opens a reader. `selectedTrack` is set when the clip offers several tracks.
    QM2Result LoadVDecoder(uint32_t& selectedTrack);
    void release();

    /// Null until loaded.
    IQM2FrameDecode* reader() const { return m_reader.get(); }
    const QM2VideoInfo& info() const { return m_info; }
    bool usesHardware() const;

    QM2Result read(QM2Picture* picture, QM2FrameTime& time);

private:
    QM2Result createForFirstUsableTrack(uint32_t& selectedTrack);
    QM2Result CreateVideoDecoder();
    QM2Result createReader(bool hardware);
    QM2Result vetHardwareReader();
    QM2Result ConfigVDecoder();
    void replaySettings(std::span<const QM2ConfigId> ids);
    void adoptReaderInfo();
    QM2Result switchToSoftware();
    QM2Result pollHardware(QM2Picture& picture, QM2FrameTime& time);

    StreamSource& m_source;
    QM2VideoInfo m_info;
    QM2SharedKeyFrame m_keyFrame;
    modulehub::Component<IQM2FrameDecode> m_reader;
    bool m_hardware = false;
    bool m_softwareFallback = true;
    bool m_bVDecOpenOk = true;
    bool m_bFirstVFrame = true;
};
