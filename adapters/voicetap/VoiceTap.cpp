// No capture is built in yet: no buffer can be made, so talk reports that it cannot start.
#include "VoiceTap.h"

namespace TRB {

AudioBuffer* KX_audio_buffer_init(int, std::uint32_t, const char*) {
    return nullptr;
}

int KX_audio_buffer_set_recorder_config(AudioBuffer*, std::uint32_t, const void*) {
    return -1;
}

int KX_audio_buffer_start(AudioBuffer*, const char*, AudioOutputHandle) {
    return -1;
}

int KX_audio_buffer_stop(AudioBuffer*) {
    return -1;
}

void KX_audio_buffer_uninit(AudioBuffer* buffer) {
    delete buffer;
}

std::int32_t KX_audio_buffer_get_recorder_audio_decibel(AudioBuffer*) {
    return 0;
}

} // namespace TRB
