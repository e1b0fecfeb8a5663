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
#include <vector>

#include "engine/include/Mp4MuxFrame.h"
#include "engine/include/QM2FourCC.h"

#define BOXWRITERHUB_API [[gnu::visibility("default")]]

class Mp4MuxManager;

/// While recording: the length so far in milliseconds, after every video frame written.
/// During a conversion: the percentage read, whenever it changes.
using MP4MUXCBPROC = std::function<void(int value)>;

/// A complete file that a change of the picture's size has ended, while the recording goes on.
using MP4MUXFILEPROC = std::function<void(const std::string& path)>;

/// A line for the producer's log: what the muxer left out of a file, and why.
using MP4MUXNOTICEPROC = std::function<void(const std::string& line)>;

namespace trb {

/// What the frame entry answers.
enum class MuxResult {
    Taken = 0, ///< Also when it was dropped by rule, or comes before the first key frame.
    EncoderFailed = 1,
    Refused = 2,          ///< No types were given, or a configuration record is or was unusable.
    NoParameterSets = 17, ///< In the first record.
    BadKeyFrame = -1,     ///< The frame is left out and the file goes on.
    WriteFailed = -2,     ///< The recording has failed. Stop it, which saves what was written.
};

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

/// For the later files of one recording: the first of "clip_2.mp4", "clip_3.mp4" and so on that does not exist.
inline std::filesystem::path freeNumberedPath(const std::filesystem::path& first) {
    for (unsigned number = 2;; ++number) {
        const auto path =
            first.parent_path() / (first.stem().string() + "_" + std::to_string(number) + first.extension().string());
        if (std::error_code ignored; !exists(path, ignored))
            return path;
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
/// An empty callback is ignored. Both callbacks run on the thread that delivers the frame or stops, and must not use
/// the handle.
BOXWRITERHUB_API void KX_mp4mux_proxy_set_callback(Mp4MuxManager* handle, MP4MUXCBPROC callback);
BOXWRITERHUB_API void KX_mp4mux_proxy_set_file_callback(Mp4MuxManager* handle, MP4MUXFILEPROC callback);
/// Without it, the muxer's own log has the line. Runs like the two above.
BOXWRITERHUB_API void KX_mp4mux_proxy_set_notice_callback(Mp4MuxManager* handle, MP4MUXNOTICEPROC callback);
/// Until this is called, every frame is refused.
BOXWRITERHUB_API bool KX_mp4mux_proxy_set_av_type(Mp4MuxManager* handle, MuxAudioType audio, MuxVideoType video);
/// The frame entry, which answers a MuxResult; valid until uninit.
BOXWRITERHUB_API StreamDataCbEntry KX_mp4mux_proxy_getcb(Mp4MuxManager* handle);

/// The file begins at the next key frame.
BOXWRITERHUB_API void KX_mp4mux_proxy_startrecord(Mp4MuxManager* handle);
/// The path of the finished file. Empty when there is none, or when any of the recording could not be written.
BOXWRITERHUB_API std::string KX_mp4mux_proxy_stoprecord(Mp4MuxManager* handle);
/// After a stop that gave no path: the last file, which plays as far as it could be written; empty when none does.
BOXWRITERHUB_API std::string KX_mp4mux_proxy_savedpart(Mp4MuxManager* handle);

/// Converts a raw recording on the calling thread. False when it failed or was cancelled.
BOXWRITERHUB_API bool KX_mp4mux_proxy_startdumpconvert(Mp4MuxManager* handle, const std::filesystem::path& source,
                                                       const std::filesystem::path& destination);
/// Any thread.
BOXWRITERHUB_API void KX_mp4mux_proxy_canceldumpconvert(Mp4MuxManager* handle);

/// What completing the files of a folder whose writer died came to.
struct InterruptedFiles {
    std::vector<std::filesystem::path> completed;
    /// Those that could not be completed; a file that held no whole sample is deleted.
    std::vector<std::filesystem::path> lost;
};
/// Completes every file in the folder that a writer left without its index, as far as it plays. Call it when no
/// recording into the folder is under way. Any thread.
BOXWRITERHUB_API InterruptedFiles KX_mp4mux_complete_interrupted(const std::filesystem::path& folder);

} // namespace trb
