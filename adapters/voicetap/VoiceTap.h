// VoiceTap captures the microphone for two-way talk and encodes it for the
// camera. The player front end owns a buffer through the KX_audio_buffer_
// functions, which all tolerate a null buffer. The stream transport sees only
// the AudioBuffer interface, so it does not link VoiceTap.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

class CQM2AudioOutput;

#pragma GCC visibility push(default)
namespace TRB {

struct TalkFormat {
    std::uint32_t codec = 0; ///< A four-character code: 'aac ', '726 ', '711a' or '711u'.
    int sampleRate = 0;      ///< In Hz; always mono.
};

/// A source of encoded microphone audio.
class AudioBuffer {
public:
    /// Receives each encoded frame on the capture thread, with its time since the
    /// capture began. Must not block.
    using RecordCallback = std::function<void(std::span<const std::uint8_t> frame, std::uint32_t timeMs)>;

    virtual ~AudioBuffer() = default;
    virtual TalkFormat format() const = 0;
    /// Replaces the receiver of the frames; safe while capturing. Frames without
    /// a receiver are dropped.
    virtual void setRecordCallback(RecordCallback callback) = 0;
};

/// The engine player's audio output while the camera is heard during talk, else null. With one, what the speakers play
/// is cancelled from the microphone's sound. The output itself is never called.
using AudioOutputHandle = CQM2AudioOutput*;

/// The recorder setting (an int) that selects how the microphone's signal is
/// processed, and its value for talk.
inline constexpr std::uint32_t kRecorderProcessingMode = 0x50000ED;
inline constexpr int kProcessingForTalk = 2;

/// A stopped buffer, or null on failure. `options` may be null.
AudioBuffer* KX_audio_buffer_init(int sampleRate, std::uint32_t codec, const char* options);
int KX_audio_buffer_set_recorder_config(AudioBuffer* buffer, std::uint32_t id, const void* value);
/// 0 when the capture started, anew if it was running. `options` may be null.
int KX_audio_buffer_start(AudioBuffer* buffer, const char* options, AudioOutputHandle output);
int KX_audio_buffer_stop(AudioBuffer* buffer);
/// Stops and frees the buffer.
void KX_audio_buffer_uninit(AudioBuffer* buffer);
/// Called once, on the capture's thread, when the microphone or the sound server goes: the capture has ended, and
/// nothing is sent until the next start. Must not call the buffer. Replaces the previous one; safe while capturing.
void KX_audio_buffer_set_loss_callback(AudioBuffer* buffer, std::function<void()> callback);
/// The microphone's current level, from 0 for silence to 90; 0 while nothing is captured.
std::int32_t KX_audio_buffer_get_recorder_audio_decibel(AudioBuffer* buffer);

} // namespace TRB
#pragma GCC visibility pop
