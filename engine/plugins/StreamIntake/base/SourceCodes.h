// Results that parsers and input layers give their source, beside the engine's own. Mind that 3 and 4 mean the reverse
// of what they mean to the engine.
#pragma once

#include "engine/include/QM2Result.h"

namespace intake {

inline constexpr QM2Result QERR_UNKNOWN = 1;
inline constexpr QM2Result QERR_UNSUPPORTED = 3;
inline constexpr QM2Result QERR_NO_MEMORY = 4;
inline constexpr QM2Result QERR_BUFFER_OVERFLOW = 9;
inline constexpr QM2Result QERR_BUFFER_UNDERFLOW = 10;
inline constexpr QM2Result QERR_ABORTED = 11;
inline constexpr QM2Result QERR_STOPPED = 12;
inline constexpr QM2Result QERR_AUDIO_CONFIG = 17; ///< The audio frame read starts a new configuration.
inline constexpr QM2Result QERR_OPEN_FAILED = 0x201;
inline constexpr QM2Result QERR_FILE_END = 0x1003;
inline constexpr QM2Result QERR_FILE_SEEK = 0x1005;
inline constexpr QM2Result QERR_FILE_READ = 0x1006;
inline constexpr QM2Result QERR_FILE_WRITE = 0x1007;
inline constexpr QM2Result QERR_FILE_OPEN = 0x1008;
inline constexpr QM2Result QERR_HTTP_FAILED = 0x3004; ///< The transfer failed.
inline constexpr QM2Result QERR_HTTP_DATA_NOT_READY = 0x3005;
inline constexpr QM2Result QERR_HTTP_EOF = 0x3006;
inline constexpr QM2Result QERR_HTTP_NOBUFFERS = 0x3009;
inline constexpr QM2Result QERR_TRACK_INFO = 0x3032;       ///< A track's description could not be read.
inline constexpr QM2Result QERR_CONNECTION_LIMIT = 0x3261; ///< The camera takes no further viewer.
inline constexpr QM2Result QERR_FULL_RELAY = 0x3262;
inline constexpr QM2Result SOURCE_ERR_ACTIVE = 0x4016;
inline constexpr QM2Result SOURCE_ERR_DATAEND = 0x81002;
inline constexpr QM2Result SOURCE_ERR_NEED_INDEX = 0x81004;

/// Done, or going on in the background.
constexpr bool isAccepted(QM2Result result) {
    return result == QM2_OK || result == QM2_ERR_ASYNC_PROC;
}

} // namespace intake
