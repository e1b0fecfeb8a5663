#pragma once

#include "TransportLink.h"
#include "adapters/voicetap/VoiceTap.h"

#include <memory>
#include <mutex>

/// Two-way talk with one camera: a microphone buffer, made once and attached to the link for each talk. Thread-safe.
class TalkChannel {
public:
    /// A device's `audioType`.
    enum CodecKind { kAac = 0, kG726 = 1, kG711ALaw = 2, kG711MuLaw = 3 };

    /// The link must outlive the channel.
    explicit TalkChannel(const TransportLink& link) : m_link(link) {}
    ~TalkChannel() { uninitAudioBuffer(); }

    /// True when there is a buffer afterwards; an existing one is kept. `output` is the sound whose echo is cancelled,
    /// unless the channel has one already.
    bool initAudioBuffer(int codecKind, TRB::AudioOutputHandle output);
    bool hasAudioBuffer() const;
    /// Call before the output goes. A running talk goes on without echo cancellation.
    void forgetOutput();
    /// Ends a running talk first.
    void uninitAudioBuffer();

    /// After a failure the microphone is off. A direct link does not confirm a talk, hence `skipAddCheck`.
    /// `onLost` runs on the capture's thread when the microphone goes, and must not call the channel.
    bool beginAudioTalking(bool skipAddCheck, std::function<void()> onLost = {});
    /// False without buffer or link.
    bool endAudioTalking();

    /// The microphone's level; 0 without a buffer.
    int getTalkDecibel() const;

private:
    struct BufferDeleter {
        void operator()(TRB::AudioBuffer* buffer) const { TRB::KX_audio_buffer_uninit(buffer); }
    };

    void detachAndStop();

    const TransportLink& m_link;

    mutable std::mutex m_mutex;
    std::unique_ptr<TRB::AudioBuffer, BufferDeleter> m_buffer;
    TRB::AudioOutputHandle m_output = nullptr;
    bool m_talking = false;
};
