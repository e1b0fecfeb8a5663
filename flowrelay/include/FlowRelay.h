// FlowRelay, the stream transport: carries a camera's media, commands and
// pushed events over the relay or the LAN.
//
// Every function may be called from any thread, also from inside a callback. A
// handle connects by itself and reconnects for as long as it lives; what is
// asked of it meanwhile is held until it can be served. Unless stated
// otherwise, a function given an unknown handle does nothing and returns
// kStreamUnknownHandle.
#pragma once

#include "FlowRelayTypes.h"

#include <cstdint>

#pragma GCC visibility push(default)
namespace TRB {

class AudioBuffer; // adapters/voicetap/VoiceTap.h

// ---- Process

/// 0 the first time, -1 afterwards. Every call that names both servers makes
/// them the peer-to-peer servers.
int KX_player_flowrelay_init(const _FlowRelayInitParam* param);
void KX_player_set_log_level(FlowRelayLogLevel level);
void KX_player_set_log_path(const char* folder);
const char* KX_player_get_version();

// ---- Handles

/// Copies the block and starts connecting; never blocks. kNoHandle when the
/// block is incomplete. `flags` is a word of TsCreateFlags.
TsHandle KX_player_ts_create(const _tagtsParam* param, int flags);

/// Aborts the handle's waits and waits for its running callback, so hold no
/// lock that a callback takes. 0, or -1 for an unknown handle.
int KX_player_ts_destroy(TsHandle handle);

/// Sets the pointer that every callback of the handle receives.
void KX_player_set_cbuser(TsHandle handle, void* user);
/// Null removes the callback.
void KX_player_set_callback(TsHandle handle, TsStatusCallback callback);
/// Null removes the callback.
void KX_player_set_type_callback(TsHandle handle, TsTypeCallback callback);
/// Null is ignored. The first lookup waits for this call, so set the user
/// pointer before it.
void KX_player_set_internal_callback(TsHandle handle, TsInternalCallback callback);
/// Null is ignored. A positive `type` takes the messages of that type away from
/// the general callback.
void KX_player_set_common_callback(TsHandle handle, TsCommonCallback callback, int type);

inline constexpr int kLookupAnswerPort = -1;
/// Answers a lookup. With kLookupAnswerPort, `text` is {"sdkCode": 0,
/// "sdkData": the service's reply as a string}; with a positive port it is the
/// relay's host itself.
int KX_player_update_relay_address(TsHandle handle, const char* text, int port);

/// Moves the LAN link to another address. -1 for a handle that is not in
/// access-point mode.
int KX_player_update_apmode_param(TsHandle handle, const _APModeUpdateParam* param);

/// Starts setting up the peer-to-peer channel ahead of a stream. -1 without a
/// peer-to-peer client.
int KX_player_pre_setup_p2p_channel(TsHandle handle, const char* requestText);

// ---- Media

/// Starts or stops the stream; either way all older data is discarded. A start
/// plays from the camera's recordings when `cameraTimeMs` or "start_time" in
/// `playParams` (null, or JSON with "hd_sd", "start_time" and "end_time") is
/// above 0, and live otherwise. 0, or -1 for an unknown handle.
int KX_player_start_playback(TsHandle handle, bool start, std::int64_t cameraTimeMs, EuChannelMode mode,
                             const char* requestText, const char* playParams);

/// Copies as many whole records (StreamFrameHeader.h) as fit and returns their
/// size; never blocks. 0 when nothing is ready, -1 for an unknown handle,
/// another StreamErrorCode while the link is down. A stream begins with its
/// video and audio configuration and a key frame.
std::int32_t KX_player_read_data(TsHandle handle, unsigned char* buffer, std::int32_t length);

/// The camera's clock, in ms since 1970, at the frame read last; 0 before the
/// first, -1 for an unknown handle.
std::int64_t KX_player_get_ipcamtime(TsHandle handle);

/// Starts sending the buffer's audio to the camera, and touches the buffer only
/// during this call. 1 when talk started over the relay, 0 when it started over
/// a direct link or the buffer is null, -1 for an unknown handle.
int KX_player_add_audiobuffer(TsHandle handle, AudioBuffer* buffer);
void KX_player_remove_audiobuffer(TsHandle handle);

// ---- Messages. Both wait up to the given time (0 means 3000 ms): 0 when the
// text went out, 1 when it did not.

/// Sends a command to the service.
int KX_player_send_app_message(TsHandle handle, const char* text, int waitMs, const char* requestText);

/// Sends a request or an answer to a camera; an answer needs a device id and a
/// command id. -1 when the route does not exist, 1 for an unknown handle.
int KX_player_send_xmpprelaymsg(TsHandle handle, const char* deviceId, const char* message, bool isRequest, int waitMs,
                                bool hasCommandId, unsigned commandId, int channelNo, bool notify, int type,
                                const char* unifiedId, const char* requestText, MessageRoute route);

// ---- Queries. They block the calling thread and return 0 or a
// StreamErrorCode.

/// Waits up to 15 s.
int KX_player_query_sdcard_info(TsHandle handle, SDCardInfo_t* info, const char* requestId);

/// -1 before KX_player_flowrelay_init.
int KX_player_get_timeline_section_list(TsHandle handle, const _TCP_INTIMELINEPARAM* query,
                                        _TCP_OUTTIMELINEPARAM* timeline, const char* requestText, int timeoutMs);
/// Empties the record. 1, or 0 for null.
int KX_player_release_timeline_list(_TCP_OUTTIMELINEPARAM* timeline);

/// A JPEG picture at most 30 s old, to be freed with
/// KX_player_ts_release_thumbnail. -1 for an unknown handle.
std::int32_t KX_player_ts_get_thumbnail(TsHandle handle, unsigned char** image, int* length, _Aspect_Ratio_ ratio,
                                        const char* requestText, const char* requestId, int timeoutMs);
/// Frees the image and clears the pointer; the handle is not looked at.
void KX_player_ts_release_thumbnail(TsHandle handle, unsigned char** image);

} // namespace TRB
#pragma GCC visibility pop
