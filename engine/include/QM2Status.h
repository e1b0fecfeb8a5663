// What a player tells its client.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QM2Result.h"

/// The player's states, and the further statuses that its callback reports.
enum QM2PlayerStatus : uint32_t {
    QM2_STATE_PLAYER_NONE = 0,
    QM2_STATE_PLAYER_OPENED = 1,    ///< param 2: duration.
    QM2_STATE_PLAYER_PLAYING = 2,   ///< Repeated. param 1: position; param 2: duration.
    QM2_STATE_PLAYER_PAUSE = 3,     ///< As PLAYING.
    QM2_STATE_PLAYER_BUFFERING = 4, ///< Repeated. param 1: percent; param 2: position.
    QM2_STATE_PLAYER_SEEK = 5,      ///< Only ever requested, never reported.
    QM2_STATE_PLAYER_STOPPED = 6,   ///< resStatus: the error. param 1: 1 when the clip completed.
    QM2_STATE_PLAYER_OPENING = 7,
    QM2_STATE_PLAYER_VIDEO_RENDERING = 11, ///< First picture, or a new picture size.
    QM2_STATE_PLAYER_MESSAGE = 1000,       ///< resStatus and param 1: code; param 2: kind.
    QM2_STATE_PLAYER_TEXT_CUE = 1001,      ///< param 1: start; param 2: span; pData: the text.
};

/// Kinds of message. A change announced by configuration id has that id as its
/// kind.
enum : uint32_t {
    QM2_MESSAGE_KIND_EVENT = 0x101,
    QM2_MESSAGE_KIND_INFO = 0x102,
    QM2_MESSAGE_KIND_ERROR = 0x103,
};

/// Message codes, besides the results that are passed on as they are.
enum : uint32_t {
    QM2_MESSAGE_AUDIO_INFO_READY = 3,
    QM2_MESSAGE_VIDEO_INFO_READY = 4,
    QM2_MESSAGE_NO_VIDEO = 0x8001,
    QM2_MESSAGE_NO_AUDIO = 0x8002,
    QM2_MESSAGE_BAD_VIDEO_NO_AUDIO = 0x8003,
    QM2_MESSAGE_BAD_AUDIO_NO_VIDEO = 0x8004,
    QM2_MESSAGE_NOTHING_DECODABLE = 0x8005,
    QM2_MESSAGE_VIDEO_SOURCE_SWITCHED = 0x8007,
    QM2_MESSAGE_BUFFERING_START = 0x800C,
    QM2_MESSAGE_BUFFERING_END = 0x800D,
    QM2_MESSAGE_VARIANT_CHANGED = 0x800E, ///< In param 1; param 2 has the new value.
    MESSAGE_INFO_ADVSEGMENT_ENTER = 0x8010,
    MESSAGE_INFO_MEDIASEGMENT_ENTER = 0x8011,
    MESSAGE_INFO_ADVSEGMENT_PLAY_START = 0x8013,
    MESSAGE_INFO_ADVSEGMENT_PLAY_END = 0x8014, ///< param 2 has one of the next two.
    MESSAGE_INFO_ADVSEGMENT_PLAY_COMPLETE = 0x8015,
    MESSAGE_INFO_ADVSEGMENT_PLAY_UNCOMPLETE = 0x8016,
    QM2_MESSAGE_AUDIO_SPEED_UP = 0x8017,
    QM2_MESSAGE_AUDIO_SPEED_NORMAL = 0x8018,
    QM2_MESSAGE_TIMELINE_NEAR_END = 0x8019,
    QM2_MESSAGE_DECODER_LOST = 0x801A,
    QM2_MESSAGE_VIDEO_CHANGED = 0x801B,
};

/// In resStatus of a PLAYING status: recording news for a client without a
/// record callback.
enum : QM2Result {
    QM2_RECORD_STATUS_FINISHED = 101,
    QM2_RECORD_STATUS_FAILED = 102,
    QM2_RECORD_STATUS_LENGTH = 103,
};

/// In param 1 of the VIDEO_RENDERING status that goes with the first picture of
/// a format.
inline constexpr uint32_t QM2_RENDERING_STARTED = 900;

struct QM2PlayerCallbackData {
    uint32_t dwStatus = QM2_STATE_PLAYER_NONE;
    QM2Result resStatus = QM2_OK;
    uint32_t dwParam1 = 0;
    uint32_t dwParam2 = 0;
    const void* pData = nullptr; ///< The last picture or the cue's text; valid during the call.
    uint32_t dwDataSize = 0;
    uint32_t dwCSType = 0;
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    bool bFrameNotDrawn = false;
};

/// Runs on an engine thread or the caller's, one call at a time. It must return
/// soon, and may call only the player's Get operations.
using QM2StatusCallback = std::function<void(const QM2PlayerCallbackData&)>;

struct QM2RecordEvent {
    enum Type : uint32_t {
        Length = 1,   ///< After every video frame written.
        Finished = 2, ///< The file is complete.
        Failed = 3,   ///< The recording ended without a complete file; `path` is the one that plays as far as it
                      ///< was written, if any.
        Started = 4,  ///< StartRecord has been answered: the news before it was of an earlier recording.
    };
    Type type = Length;
    uint32_t lengthMs = 0;
    std::string path;
};

/// Runs on an engine thread or the caller's, and must not call the player.
using QM2RecordCallback = std::function<void(const QM2RecordEvent&)>;
