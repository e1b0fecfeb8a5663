#pragma once

#include "StreamSource.h"
#include "engine/common/CMBenchmark.h"
#include "engine/include/QM2Codec.h"

/// Turns a splitter's audio frames into an unbroken run of PCM: lost and undecodable frames
/// become silence, and what lies before a seek's target is cut off.
/// Not thread-safe: the stream calls it under its decoder lock.
class AudioTrack {
public:
    AudioTrack(StreamSource& source, CMBenchmark& benchmark) : m_source(source), m_benchmark(benchmark) {}

    /// `selectedTrack` is set when the clip offers several tracks.
    QM2Result LoadADecoder(uint32_t& selectedTrack);
    void release();
    bool isLoaded() const { return m_loaded; }

    /// Null for a track that is PCM already.
    IQM2Decoder* decoder() const { return m_decoder.get(); }
    const QM2AudioInfo& info() const { return m_info; }
    /// A new format has been announced and is not in force yet.
    bool isChanging() const;

    /// An event that follows some sound is held back until the next call.
    QM2Result read(std::span<uint8_t> buffer, QM2FrameInfo& frame);

    /// Forgets all that was read, and drops the first `trimMs` of what comes next.
    void restart(uint32_t trimMs);
    /// After a seek past the end: reads report the end until the next restart.
    void skipToEnd();

private:
    QM2Result describeTrack();
    QM2Result createDecoder(uint32_t& selectedTrack);
    QM2Result ConfigADecoder();
    QM2SpecData awaitSpecData();
    QM2Result ReLoadADecoder();

    size_t handOut(std::span<uint8_t> buffer);
    QM2Result produce();
    QM2Result readFrame();
    QM2Result decode();
    void addLoss(uint32_t spanMs);
    QM2Result reportEvent(QM2FrameInfo& frame);

    size_t bytesFor(uint32_t ms) const;
    uint32_t msFor(size_t bytes) const;
    uint32_t position() const { return m_stampMs + msFor(m_bytesSinceStamp); }

    StreamSource& m_source;
    CMBenchmark& m_benchmark;
    QM2AudioInfo m_info;
    modulehub::Component<IQM2Decoder> m_decoder;
    bool m_loaded = false;

    std::vector<uint8_t> m_input;
    std::span<uint8_t> m_undecoded; ///< Within m_input.
    bool m_needsInput = true;
    std::vector<uint8_t> m_pcm;
    std::span<const uint8_t> m_decoded; ///< Not handed out yet; within m_pcm or m_input.
    size_t m_silenceBytes = 0;          ///< Due before m_decoded.
    size_t m_trimBytes = 0;

    uint32_t m_stampMs = 0; ///< Of the last frame read.
    uint32_t m_spanMs = 0;
    size_t m_bytesSinceStamp = 0;
    QM2Result m_event = QM2_OK;
    uint32_t m_announcedSpeed = 0;
};
