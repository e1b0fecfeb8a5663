// Writes a camera's elementary streams into MP4 files.
//
// For each handle: init, setlibrary, set_callback, set_av_type, getcb; give the entry the video
// configuration, the audio configuration (when there is audio) and then every frame; startrecord
// before or after the two configurations; stoprecord; uninit. Frames may come from one thread
// while another starts and stops, but none may be under way during uninit.
// A null handle makes every function do nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/include/Mp4MuxFrame.h"
#include "engine/include/QM2FourCC.h"

#define BOXWRITERHUB_API [[gnu::visibility("default")]]

class Mp4MuxManager;

/// While recording: the length so far in milliseconds, after every video frame written.
/// During a conversion: the percentage read, whenever it changes.
using MP4MUXCBPROC = std::function<void(int value)>;

namespace trb {

enum class MuxAudioType { AacOrOther = 0, G726 = 1, G711A = 2, G711U = 3 };
enum class MuxVideoType { Other = 0, H264 = 1, H265 = 2 };

/// The span that producers give the two configuration records.
inline constexpr uint32_t kConfigRecordSpanMs = 33;

constexpr MuxAudioType muxAudioType(QM2FourCC codec) {
    switch (codec) {
    case fourcc::kG726: return MuxAudioType::G726;
    case fourcc::kG711A: return MuxAudioType::G711A;
    case fourcc::kG711U: return MuxAudioType::G711U;
    default: return MuxAudioType::AacOrOther;
    }
}

constexpr MuxVideoType muxVideoType(QM2FourCC codec) {
    switch (codec) {
    case fourcc::kH264: return MuxVideoType::H264;
    case fourcc::kHevc: return MuxVideoType::H265;
    default: return MuxVideoType::Other;
    }
}

BOXWRITERHUB_API const char* KX_mp4mux_get_version();
BOXWRITERHUB_API const char* KX_mp4mux_proxy_get_version();

/// Null when memory is short.
BOXWRITERHUB_API Mp4MuxManager* KX_mp4mux_proxy_init();
/// Stops a recording that still runs, and frees the handle.
BOXWRITERHUB_API int KX_mp4mux_proxy_uninit(Mp4MuxManager* handle);

/// The file to write, or a folder in which the muxer names its files. False when it is refused.
BOXWRITERHUB_API bool KX_mp4mux_proxy_setlibrary(Mp4MuxManager* handle, const std::string& path);
/// An empty callback is ignored. It runs on the thread that delivers the frame.
BOXWRITERHUB_API void KX_mp4mux_proxy_set_callback(Mp4MuxManager* handle, MP4MUXCBPROC callback);
/// Until this is called, every frame is refused.
BOXWRITERHUB_API bool KX_mp4mux_proxy_set_av_type(Mp4MuxManager* handle, MuxAudioType audio,
                                                  MuxVideoType video);
/// The frame entry; valid until uninit.
BOXWRITERHUB_API StreamDataCbEntry KX_mp4mux_proxy_getcb(Mp4MuxManager* handle);

/// The file begins at the next key frame.
BOXWRITERHUB_API void KX_mp4mux_proxy_startrecord(Mp4MuxManager* handle);
/// The path of the finished file; empty when no complete file was written.
BOXWRITERHUB_API std::string KX_mp4mux_proxy_stoprecord(Mp4MuxManager* handle);

/// Converts a raw recording on the calling thread. False when it failed or was cancelled.
BOXWRITERHUB_API bool KX_mp4mux_proxy_startdumpconvert(Mp4MuxManager* handle,
                                                       const std::filesystem::path& source,
                                                       const std::filesystem::path& destination);
/// Any thread.
BOXWRITERHUB_API void KX_mp4mux_proxy_canceldumpconvert(Mp4MuxManager* handle);

}  // namespace trb
