// Every configuration id, with the type of its value (see QM2Setting.h for
// their use). Times are milliseconds. Pointers are borrowed and must outlive
// the component that gets them.
#pragma once

#include "Mp4MuxFrame.h"
#include "QM2ConfigValues.h"
#include "QM2Setting.h"

// clang-format off

// --- Common ---

inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_ROTATION{0x01};  ///< Display rotation in degrees.
// Ids are assigned by hand and have gaps. A new key needs a number that no other key has, in any
// section.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_ORIENTATION_MODE{0x04};
// Chooses among named modes; the separate bool QM2_CFG_PLAYER_SEEK_TYPE decides whether the
// requested time is kept.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_SEEK_MODE{0x05};  ///< A QM2_SEEK_MODE_.
/// A reader's shared picture store, if it has one.
inline constexpr QM2Key<void*> QM2_CFG_COMMON_SHARED_MEMORY{0x06};
// This and the next three are signed, so a value below zero can be passed.
inline constexpr QM2Key<int32_t> QM2_CFG_COMMON_AUDIO_BASS{0x07};
inline constexpr QM2Key<int32_t> QM2_CFG_COMMON_AUDIO_TREBLE{0x08};
inline constexpr QM2Key<int32_t> QM2_CFG_COMMON_AUDIO_BALANCE{0x09};
inline constexpr QM2Key<int32_t> QM2_CFG_COMMON_AUDIO_SURROUND{0x0A};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_OUTPUT_SELECT{0x0D};  ///< A QM2_OUTPUT_.
// The whole structure travels as one value. Clearing has its own id,
// QM2_CFG_COMMON_BENCHMARK_RESET.
inline constexpr QM2Key<QM2Statistics> QM2_CFG_COMMON_BENCHMARK{0x0E};
// Audio and video use the same value type, so only the id tells the two apart and the compiler
// cannot notice a mix-up.
inline constexpr QM2Key<QM2SpecData> QM2_CFG_COMMON_AUDIOSPECDATA{0x10};
inline constexpr QM2Key<QM2SpecData> QM2_CFG_COMMON_VIDEOSPECDATA{0x11};
// The settings, the bands and the switch are three ids; sending one does not carry the others.
inline constexpr QM2Key<QM2Equalizer> QM2_CFG_COMMON_EQUALIZER{0x12};
inline constexpr QM2Key<QM2EqualizerBands> QM2_CFG_COMMON_EQUALIZER_BANDS{0x13};
inline constexpr QM2Key<bool> QM2_CFG_COMMON_EQUALIZER_ENABLE{0x14};
inline constexpr QM2Key<CMClock*> QM2_CFG_COMMON_CLOCK{0x15};  ///< The player's; it outlives the stream's splitter.
// With QM2NoValue the id itself is the whole request, and there is nothing to read from the
// setting.
inline constexpr QM2Key<QM2NoValue> QM2_CFG_COMMON_REFRESH_AUDIO_DEVICE{0x18};
// The same type that IQM2FrameDecode::ReadVideoFrame fills in for a delivered picture.
inline constexpr QM2Key<QM2FrameTime> QM2_CFG_COMMON_FRAME_TIME{0x19};  ///< Of the frame about to be decoded.
// The six timings from here to 0x1F share one type and consecutive ids, one for each measured
// stage.
inline constexpr QM2Key<QM2Timing> QM2_CFG_COMMON_TIMING_AUDIO_READ{0x1A};
inline constexpr QM2Key<QM2Timing> QM2_CFG_COMMON_TIMING_VIDEO_READ{0x1B};
inline constexpr QM2Key<QM2Timing> QM2_CFG_COMMON_TIMING_AUDIO_DECODE{0x1C};
inline constexpr QM2Key<QM2Timing> QM2_CFG_COMMON_TIMING_VIDEO_DECODE{0x1D};
inline constexpr QM2Key<QM2Timing> QM2_CFG_COMMON_TIMING_POST_PROCESS{0x1E};
inline constexpr QM2Key<QM2Timing> QM2_CFG_COMMON_TIMING_RENDER{0x1F};
inline constexpr QM2Key<int32_t> QM2_CFG_COMMON_AUDIO_ROUTE{0x20};
// A float, so 1.5 is passed as it is, unlike the rates that are kept in thousandths.
inline constexpr QM2Key<float> QM2_CFG_COMMON_FORWARD_FACTOR{0x21};
inline constexpr QM2Key<QM2NoValue> QM2_CFG_COMMON_BENCHMARK_RESET{0x32};
// Borrowed like the other pointers here: the receiver does not own the stream and must not delete
// it.
inline constexpr QM2Key<IQM2MediaOutputStream*> QM2_CFG_COMMON_OUTPUT_STREAM{0x35};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_AUDIO_POSITION{0x37};
inline constexpr QM2Key<bool> QM2_CFG_COMMON_AUDIO_CATCH_UP{0x3D};  ///< The source wants its sound played faster.
inline constexpr QM2Key<QM2FishEyeParam> QM2_CFG_COMMON_FISHEYE_PARAM{0x40};
inline constexpr QM2Key<int32_t> QM2_CFG_COMMON_AUDIO_OUTPUT_SETTING{0x41};
// A number and not a bool, so compare with 1 instead of testing for non-zero.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_STB_MODEL{0x42};  ///< 1 selects larger buffers.
inline constexpr QM2Key<bool> QM2_CFG_COMMON_AUDIO_INIT_PARAM{0x43};
inline constexpr QM2Key<bool> QM2_CFG_COMMON_IOS_AUDIO_INTERRUPT{0x44};
inline constexpr QM2Key<bool> QM2_CFG_COMMON_IOS_IS_DUPLEX_TALK{0x64};
/// Set: file or folder. Get: the last finished file.
inline constexpr QM2Key<std::string> QM2_CFG_COMMON_MP4MUX_REOCORD_FILEPATH{0x65};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_MIN_AUDIO_BUFFER_LEN{0x66};
// An int32_t although the name suggests a switch; the strength has an id of its own.
inline constexpr QM2Key<int32_t> QM2_CFG_COMMON_OUTPUT_EFFECT_ENABLE{0x2001};
inline constexpr QM2Key<int32_t> QM2_CFG_COMMON_OUTPUT_EFFECT_STRENGTH{0x2002};
// The value is a four-character code, not an index into a list of codecs.
inline constexpr QM2Key<QM2FourCC> QM2_CFG_COMMON_INPUT_CODEC{0x800003};
inline constexpr QM2Key<QM2NoValue> QM2_CFG_COMMON_ENCODE_NOW{0x80000C};
inline constexpr QM2Key<QM2AudioEffect> QM2_CFG_COMMON_AUDIO_EFFECT{0x80000D};
inline constexpr QM2Key<QM2PlayData> QM2_CFG_COMMON_CURRENT_PLAY_DATA{0x80000E};
// Borrowed. The output accepts volume and configuration from any thread, but Play, Pause and Stop
// belong to the player thread.
inline constexpr QM2Key<CQM2AudioOutput*> QM2_CFG_GET_AUDIO_OUTPUT{0x800010};
inline constexpr QM2Key<int32_t> QM2_CFG_GET_AUDIO_RECORD_SESSION_ID{0x800011};

// --- Statistics of one playback, answered while QM2_CFG_COMMON_DATA_COLLECTION is on ---

inline constexpr QM2Key<bool> QM2_CFG_COMMON_DATA_COLLECTION{0x45};
// A duration in milliseconds, unlike the decoding figure below, which is in microseconds.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_IO_CONNECT{0x46};
// A plain yes or no; it does not say which codec was used.
inline constexpr QM2Key<bool> QM2_CFG_COMMON_DATA_COLLECT_HW_CODEC{0x47};
inline constexpr QM2Key<bool> QM2_CFG_COMMON_DATA_COLLECT_OPENGL{0x48};
// 40,000 means 40 ms for each frame, which uses up all the time there is at 25 frames a second.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_DECODE_PERFORMANCE{0x49};  ///< Microseconds a frame.
/// Kept by the client's wrapper.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_FIRST_VIDEO_TIME{0x4A};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_LIVE_DELAY{0x4B};
// Bits add up over the playback, so two modes used leave two bits set. Test with & and not with
// ==.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_FISHEYE_TYPE{0x4C};  ///< A bit for each mode used.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_PLAY_DURATION{0x4D};
// 25 frames a second are 25,000, and 29.97 are 29,970.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_FPS{0x4E};  ///< In thousandths.
// One number, where the sizes of player and stream are passed as a QM2Size.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_RESOLUTION{0x4F};
// A plain number, as is the audio type below; the splitter's own type keys give a QM2FourCC
// instead.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_VIDEO_TYPE{0x50};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_AUDIO_TYPE{0x51};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_IO_TYPE{0x52};
// Count and length have separate ids, so a full picture takes two queries. The lost-video pair
// works the same way.
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_COUNT{0x54};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_LENGTH{0x55};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_COUNT{0x56};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_LENGTH{0x57};
inline constexpr QM2Key<uint32_t> QM2_CFG_COMMON_DATA_COLLECT_SOURCE_OPENED_COST{0x59};
inline constexpr QM2Key<std::string> QM2_CFG_COMMON_DATA_COLLECT_TIMELINE_URL{0x5A};
inline constexpr QM2Key<std::string> QM2_CFG_COMMON_DATA_COLLECT_DATA_ERROR{0x5B};  ///< JSON, made from the next one.
/// Asked of the video reader.
inline constexpr QM2Key<QM2DataErrors> QM2_CFG_COMMON_DATA_COLLECT_DATA_ERROR_LIST{0x5C};
inline constexpr QM2Key<std::string> QM2_CFG_COMMON_DATA_COLLECT_VERSION{0x5E};
// 64 bits wide; storing it in a 32-bit variable would drop the upper half.
inline constexpr QM2Key<uint64_t> QM2_CFG_COMMON_DATA_COLLECT_SESSION_ID{0x5F};

// --- Player ---

inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_START_TIME{0x1000002};
// Milliseconds, so one minute and five seconds are 65,000. A uint32_t holds a little under 50
// days.
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_END_TIME{0x1000003};
// Shares its type with QM2_CFG_PLAYER_MODE_ORIGINAL, which is a separate id; a change to one is
// not a change to the other.
inline constexpr QM2Key<QM2PlayerMode> QM2_CFG_PLAYER_MODE{0x1000004};
// The bool does not select a direction; that is the job of QM2_CFG_SPLITER_SYNCSEEKTYPE.
inline constexpr QM2Key<bool> QM2_CFG_PLAYER_SEEK_TYPE{0x1000005};  ///< Set: a seek keeps the time asked for.
inline constexpr QM2Key<QM2TextCallback> QM2_CFG_PLAYER_TEXT_CALLBACK{0x1000006};
inline constexpr QM2Key<QM2TextInfo> QM2_CFG_PLAYER_TEXT_INFO{0x1000007};
// Several options go into one value with a bitwise or, so build the complete set before passing
// it.
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_DISABLE_OPTION{0x1000008};  ///< QM2_DISABLE_ bits.
// A void pointer carries no type, so the compiler cannot check that both sides mean the same kind
// of handle.
inline constexpr QM2Key<void*> QM2_CFG_PLAYER_AUDIO_DEVICE_HANDLE{0x1000009};
// The value is itself a result code. Do not confuse it with the code that the query call returns.
inline constexpr QM2Key<QM2Result> QM2_CFG_PLAYER_AUDIO_PLAY_ERROR{0x100000C};
inline constexpr QM2Key<QM2OpenParam> QM2_CFG_PLAYER_OPEN_PARAM{0x100000F};
inline constexpr QM2Key<int32_t> QM2_CFG_PLAYER_AUDIO_STREAM_TYPE{0x1000010};
inline constexpr QM2Key<int32_t> QM2_CFG_PLAYER_AUDIO_SESSION{0x1000011};
inline constexpr QM2Key<QM2NoValue> QM2_CFG_PLAYER_STOP{0x1000012};
// Five steps with 0 in the middle; the type accepts other numbers, so the range has to be kept by
// the code.
inline constexpr QM2Key<int32_t> QM2_CFG_PLAYER_THREAD_PRIORITY{0x1000013};  ///< -2 to 2.
/// Takes the display's place.
inline constexpr QM2Key<QM2PictureCallback> QM2_CFG_PLAYER_PICTURE_CALLBACK{0x1000014};
inline constexpr QM2Key<QM2ModuleHub*> QM2_CFG_MODULEHUB_HDL{0x1000015};  ///< Needed before Open.
inline constexpr QM2Key<int32_t> QM2_CFG_PLAYER_AUDIO_CHANNEL_MODE{0x1000016};
/// Their sum is how early a picture may be drawn.
inline constexpr QM2Key<std::array<float, 3>> QM2_CFG_PLAYER_LATENCY{0x1000017};
// Asks for a way of decoding; QM2_CFG_COMMON_DATA_COLLECT_HW_CODEC is the separate bool among the
// statistics.
inline constexpr QM2Key<bool> QM2_CFG_PLAYER_CODEC_MODE{0x1000018};  ///< Set: hardware decoding.
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_ASPECT_RATIO{0x1000019};
// The count and the chosen track are separate values, here and among the splitter keys.
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_AUDIO_TRACK_COUNT{0x100001A};
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_AUDIO_TRACK{0x100001B};
inline constexpr QM2Key<bool> QM2_CFG_PLAYER_LOOP{0x100001D};
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_FRAME_RATE_HINT{0x100001E};
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_CURRENT_ADSDURATION{0x100001F};
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_CURRENT_ADS_POSITION{0x1000020};
inline constexpr QM2Key<std::string> QM2_CFG_PLAYER_CURRENT_ADS_VERID{0x1000021};
inline constexpr QM2Key<uint32_t> QM2_CFG_PLAYER_CURRENT_ADS_SINGLEDURATION{0x1000022};
// The sense is negative: true asks for synchronization to be off.
inline constexpr QM2Key<bool> QM2_CFG_PLAYER_DISABLE_AV_SYNC{0x1000023};
inline constexpr QM2Key<QM2Size> QM2_CFG_PLAYER_FISHEYE_SIZE{0x1000024};
inline constexpr QM2Key<const void*> QM2_CFG_PLAYER_PARENT_OBJECT{0x1000025};  ///< Only printed in log lines.
inline constexpr QM2Key<QM2PlayerMode> QM2_CFG_PLAYER_MODE_ORIGINAL{0x1000026};

// --- Recorder ---

inline constexpr QM2Key<uint32_t> QM2_CFG_RECORDER_SIZE_LIMIT{0x2000002};
// Milliseconds, so a limit of ten minutes is 600,000.
inline constexpr QM2Key<uint32_t> QM2_CFG_RECORDER_TIME_LIMIT{0x2000003};
inline constexpr QM2Key<uint32_t> QM2_CFG_RECORDER_PREVIEW{0x2000004};
inline constexpr QM2Key<uint32_t> QM2_CFG_RECORDER_AUDIO_LEVEL{0x2000006};
inline constexpr QM2Key<uint32_t> QM2_CFG_RECORDER_AUDIO_FRAME_TIMESPAN{0x2000007};
inline constexpr QM2Key<QM2Blob> QM2_CFG_RECORDER_ECHO_FRAME_DATA{0x2000008};
// The recorder gets a borrowed pointer, so this output must outlive the recorder.
inline constexpr QM2Key<CQM2AudioOutput*> QM2_CFG_RECORDER_AUDIO_OUTPUT_ECHO{0x2000009};
inline constexpr QM2Key<std::string> QM2_CFG_RECORDER_DUMP_PATH{0x200000A};
// Answers yes or no without handing out the output pointer itself.
inline constexpr QM2Key<bool> QM2_CFG_RECORDER_HAS_ECHO_OUTPUT{0x200000B};
// A factor and not a percentage: 1.5 and not 150. The codec family has its own factor,
// QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE.
inline constexpr QM2Key<float> QM2_CFG_RECORDER_AUDIO_BOOST_MULTIPLE{0x200000C};

// --- Media stream ---

inline constexpr QM2Key<QM2DisplayFrameInfo> QM2_CFG_MEDIASTREAM_FRAMEINFO{0x3000001};
inline constexpr QM2Key<bool> QM2_CFG_MEDIASTREAM_DECODED{0x3000002};
// Signed, while the video buffer size below is unsigned. Comparing the two converts -1 to
// 4,294,967,295.
inline constexpr QM2Key<int32_t> QM2_CFG_MEDIASTREAM_MIN_AUDIO_BUFFER{0x3000003};
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIASTREAM_VIDEO_BUFFER_SIZE{0x3000004};
inline constexpr QM2Key<QM2ClipInfo> QM2_CFG_MEDIASTREAM_CLIPINFO{0x3000005};
// The same structure that CQM2AudioOutput::Initialize takes.
inline constexpr QM2Key<QM2AudioInfo> QM2_CFG_MEDIASTREAM_AUDIOINFO{0x3000006};
inline constexpr QM2Key<QM2Size> QM2_CFG_MEDIASTREAM_OUTPUT_SIZE{0x3000008};
/// Clear when the clip is only inspected or copied.
inline constexpr QM2Key<bool> QM2_CFG_MEDIASTREAM_FOR_PLAYBACK{0x3000009};
inline constexpr QM2Key<QM2FourCC> QM2_CFG_MEDIASTREAM_SPLITER_SUBTYPE{0x300000A};
inline constexpr QM2Key<bool> QM2_CFG_MEDIASTREAM_OPENED{0x300000B};
// More than one bit can be set at once, so test each with & instead of comparing the whole value.
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIASTREAM_CODECERRSET{0x300000C};  ///< QM2_CODECERR_ bits.
inline constexpr QM2Key<int32_t> QM2_CFG_MEDIASTREAM_DECODE_QUALITY{0x300000D};
inline constexpr QM2Key<QM2FrameCounters> QM2_CFG_MEDIASTREAM_FRAME_COUNTERS{0x300000E};
inline constexpr QM2Key<std::string> QM2_CFG_MEDIASTREAM_URL{0x3000010};
inline constexpr QM2Key<int32_t> QM2_CFG_MEDIASTREAM_DECODE_OPTION{0x3000012};
inline constexpr QM2Key<std::string> QM2_CFG_HWDECCAPMGR_CONFIG_FILE{0x3000013};
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIASTREAM_AUDIO_SURPLUS{0x3000014};
// Passed as a plain number, so the reader has to convert it back to the enumeration.
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIASTREAM_PLAY_STATE{0x3000015};  ///< A QM2PlayerStatus.
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIASTREAM_DECODER_DELAY{0x3000016};
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIASTREAM_TEXT_BUFFER_SIZE{0x3000018};
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIASTREAM_AUDIO_UNIT_COUNT{0x3000019};

// --- Splitter ---

inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_KEY_FRAME_COUNT{0x5000004};
// Annex B marks units with start codes instead of length fields. Mp4MuxFrame expects its video in
// this form.
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_ANNEXB_OUTPUT{0x5000006};
inline constexpr QM2Key<QM2BufferHint> QM2_CFG_SPLITER_VIDEO_BUFFER_HINT{0x5000007};
// The counterpart for the other direction is QM2_CFG_SPLITER_GETPREVKEYTIME, far below under its
// own id.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_GETNEXTKEYTIME{0x500000C};
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_SEEKABLE{0x500000D};
inline constexpr QM2Key<uint32_t> QM2_CFG_MUXER_INTERLEAVE_TIME{0x5000014};
inline constexpr QM2Key<QM2NetworkParam> QM2_CFG_SPLITER_NETWORK_PARAM{0x5000017};
// Not interchangeable with QM2_CFG_SPLITER_AUDIO_TYPE, although both are a QM2FourCC.
inline constexpr QM2Key<QM2FourCC> QM2_CFG_SPLITER_AUDIO_CODEC{0x5000018};
inline constexpr QM2Key<QM2BufferingCallback> QM2_CFG_SPLITER_BUFFERING_CALLBACK{0x500001C};
inline constexpr QM2Key<QM2TrackQuery> QM2_CFG_SPLITER_TRACK_INFO{0x500001D};
inline constexpr QM2Key<QM2TrackSelection> QM2_CFG_SPLITER_SELECT_TRACKS{0x500001E};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_START_TIME{0x5000022};
// With key frames at 4,000 and 6,000 ms, a forward seek to 5,000 goes to 6,000.
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_SYNCSEEKTYPE{0x5000024};  ///< Set: forward.
// The value names the track whose decoder failed; it is not an error code.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_DECODER_FAILED{0x5000025};  ///< A QM2_TRACK_.
inline constexpr QM2Key<std::string> QM2_CFG_SPLITER_TEMP_PATH{0x5000027};
inline constexpr QM2Key<QM2Blob> QM2_CFG_SPLITER_STREAMING_OPTIONS{0x5000028};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_SKIP_TO_KEY_FRAME{0x5000029};
// Port numbers end at 65,535 although the type allows more. The host is set separately with
// QM2_CFG_SPLITER_PROXY_HOST.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_PROXY_PORT{0x500002B};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_STREAMING_MODE{0x500002C};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITER_USER_AGENT_PROFILE{0x500002D};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITER_PROXY_HOST{0x500002E};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_FIRST_VIDEO_TIME{0x500002F};  ///< Of the frames buffered.
// Three values in one generic type that QM2_CFG_RTP_PARAMS uses too, so their meaning depends on
// the id.
inline constexpr QM2Key<QM2Triple> QM2_CFG_SPLITER_PORT_RANGE{0x5000030};
// Divide by 1000.0 and not by 1000: whole-number division turns 29,970 into 29.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_MAXFPS{0x5000033};  ///< In thousandths.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_AVERAGE_FPS{0x5000034};  ///< In thousandths.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_GETPREVKEYTIME{0x500003A};
inline constexpr QM2Key<QM2NoValue> QM2_CFG_MEDIAFILE_RESETVDECODE{0x500003C};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITER_HTTP_USER_AGENT{0x5000044};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_CONTAINER_FLAGS{0x5000047};
inline constexpr QM2Key<QM2Credentials> QM2_CFG_SPLITER_CREDENTIALS{0x5000049};
inline constexpr QM2Key<QM2Blob> QM2_CFG_SPLITER_STREAMING_EXTRAS{0x500004D};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITER_SOURCE_OPTION{0x500004E};
// The vector brings its own length, so a receiver should check the size before it reads an element
// by position.
inline constexpr QM2Key<std::vector<int32_t>> QM2_CFG_SET_STRM_ADDITIONAL_CONFIG{0x5000051};
// A QM2Result, whereas QM2_CFG_SPLITER_STATUS_CODE gives the error that ended the source as a
// plain number.
inline constexpr QM2Key<QM2Result> QM2_CFG_SPLITER_LAST_ERROR{0x5000056};
inline constexpr QM2Key<QM2AudioLoss> QM2_CFG_SPLITER_AUDIO_LOSS{0x500005A};
inline constexpr QM2Key<QM2DtcpIpParam> QM2_CFG_SPLITER_DTCPIP_PARAM{0x500005B};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_AUDIO_TRACK_COUNT{0x500005C};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_CURRENT_AUDIO_TRACK{0x500005D};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_VIDEO_TRACK_COUNT{0x500005E};
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_RESTART_DECODERS{0x500005F};  ///< Asked when play resumes.
inline constexpr QM2Key<QM2Blob> QM2_CFG_SPLITER_TEXT_DESCRIPTION{0x5000064};
inline constexpr QM2Key<QM2AudioStreamParam> QM2_CFG_SPLITER_AUDIO_STREAM_PARAM{0x5000065};
// A four-character code, while the stream type preset below is a plain number.
inline constexpr QM2Key<QM2FourCC> QM2_CFG_SPLITER_FILEFORMAT_PRESET{0x5000066};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_STREAMTYPE_PRESET{0x5000067};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_BLOCKSIZE{0x5000068};
/// Once replaced, the old one is not called again.
inline constexpr QM2Key<LPQM2SPLITTERRECORDCALLBACK> QM2_CFG_SPLITER_RECORD_CALLBACK{0x5000069};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITER_SERVER_ADDRESS{0x500006A};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITER_REDIRECT_URL{0x500006B};
// The number from the server's answer, such as 200 or 404, and therefore not comparable with a
// QM2Result.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_HTTP_STATUSCODE{0x500006E};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_BUFFERED_SPAN{0x5000070};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_FIRST_BUFFERED_TIME{0x5000071};
inline constexpr QM2Key<QM2Blob> QM2_CFG_SPLITER_METADATA{0x5000072};
inline constexpr QM2Key<QM2Timeline> QM2_CFG_SPLITTER_IPCAMERA_TIMELINE{0x5000073};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_CURRENT_VARIANT{0x5000074};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_VARIANT_COUNT{0x5000075};
// Despite the name this is not a rate in bits per second: 2 means the variant with that index.
// QM2_CFG_SPLITER_VARIANT_COUNT gives their number.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_BANDWIDTH{0x5000076};  ///< A variant's index.
// A separate switch; the index above carries no special value for an automatic choice.
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_AUTO_BANDWIDTH{0x5000077};
inline constexpr QM2Key<QM2FocalZoomInfo> QM2_CFG_SPLITTER_FOCAL_ZOOM{0x5000078};  ///< Also a message kind.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_STATUS_CODE{0x500007A};  ///< The error that ended the source.
inline constexpr QM2Key<std::string> QM2_CFG_SPLITTER_PRESET_CONFIG{0x500007B};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_TIMELINE_OPEN_ENDED{0x500007D};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_PARSER_STATUS{0x500007E};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITTER_HTTPS_CERT_FILE{0x500007F};
// Signed because it can move a position either way: with -500 a position of 10,000 becomes 9,500.
inline constexpr QM2Key<int32_t> QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF{0x5000080};  ///< Added to positions.
inline constexpr QM2Key<uint64_t> QM2_CFG_SPLITTER_CURRENT_HIGHLIGHTS_ID{0x5000081};
// 64 bits and signed, where playback positions have 32 bits. Narrowing it loses the upper half.
inline constexpr QM2Key<int64_t> QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESTAMP{0x5000082};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESPAN_LEVLE{0x5000083};
inline constexpr QM2Key<uint64_t> QM2_CFG_SPLITTER_TIMELINE_RAW_ID{0x5000084};
// Raw start and raw id are both uint64_t, so swapping the two compiles without a warning.
inline constexpr QM2Key<uint64_t> QM2_CFG_SPLITTER_TIMELINE_RAW_START{0x5000085};
inline constexpr QM2Key<int64_t> QM2_CFG_SPLITTER_HIGHLIGHTS_LAST_RAW_DURATION{0x5000086};
inline constexpr QM2Key<QM2TextCue> QM2_CFG_SPLITTER_CURRENT_TEXT_CUE{0x5000087};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_GET_NEXT_TEXTFRAMEPOS{0x5000088};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_CONNECTION_TYPE{0x5000089};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_TIMELINE_HAS_AUDIO{0x500008A};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_TIMELINE_LAST_DURATION{0x500008B};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_TIMELINE_PLAYBACK{0x500008C};
/// Not 0: fisheye. Also a message kind.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_VIDEO_DISPLAY_TYPE{0x500008D};
// A bool describing the source, separate from the buffering switches for live play further down.
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_IS_LIVE{0x500008E};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL{0x500008F};
inline constexpr QM2Key<QM2ExternalBuffer> QM2_CFG_SPLITTER_EXTERNAL_BUF_STRUCT{0x5000092};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_EXTERNAL_BUF_STATUS{0x5000093};
// Has the same type as QM2_CFG_SPLITER_RECORD_CALLBACK, since one name is an alias of the other.
// Test the function before a call, as calling an empty std::function throws.
inline constexpr QM2Key<StreamDataCbEntry> QM2_CFG_SPLITTER_MP4_MUX_HANDLE{0x5000094};  ///< Empty detaches.
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_SEGMENT_END{0x5000095};
inline constexpr QM2Key<uint64_t> QM2_CFG_SPLITTER_TIMELINE_SESSION_ID{0x5000096};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_P2P_SDCARD_START_AGAIN{0x5000097};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITTER_REQUEST_ID{0x5000098};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_TIMELINE_SPEED{0x5000099};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_HIGH_SPEED_PLAYBACK{0x500009A};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_PARSER_END{0x500009B};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_NEAR_END_SENT{0x500009C};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_NEED_UPDATE_URL{0x500009D};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_EVENT_DURATION{0x500009E};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_LIVE_NEED_BUFFER{0x50000A0};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_LIVE_PARSER_PAUSE_PLAY{0x50000A1};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_LIVE_NEED_BUFFER_DECODE{0x50000A2};
// The switch and the limit below are two settings; the limit alone does not turn the behaviour on.
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER{0x50000A3};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN{0x50000A4};
// Path, size and the enabling bool are three separate keys, so giving a path does not by itself
// switch the cache on.
inline constexpr QM2Key<std::string> QM2_CFG_SPLITTER_PLAYBACK_CACHE_PATH{0x50000A5};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE{0x50000A6};
inline constexpr QM2Key<std::string> QM2_CFG_SPLITTER_CLOUD_SECTION_ID{0x50000A7};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST{0x50000A8};
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_ENABLE_PLAYBACK_CACHE{0x50000A9};
// Cookies have their own key beside the general header text in QM2_CFG_HTTPHEADERS.
inline constexpr QM2Key<std::string> QM2_CFG_SPLITER_HTTP_COOKIES{0x50000CE};
inline constexpr QM2Key<std::string> QM2_CFG_HTTPHEADERS{0x50000CF};
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_READ_IMMEDIATELY{0x50000D1};
// Three ids deal with buffering time: this one, QM2_CFG_SPLITER_MAX_BUFFERTIME and
// QM2_CFG_MEDIAFILE_INI_BUFFERTIME. In milliseconds, two seconds are 2,000.
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIAFILE_BUFFERTIME{0x50000D2};
inline constexpr QM2Key<std::string> QM2_CFG_HDCP_IPADDR{0x50000D5};
// Signed, unlike the proxy port, so a check of the range has to exclude negative numbers too.
inline constexpr QM2Key<int32_t> QM2_CFG_HDCP_PORT{0x50000D6};
inline constexpr QM2Key<QM2Triple> QM2_CFG_RTP_PARAMS{0x50000D7};
inline constexpr QM2Key<QM2SPLITERCALLBACK> QM2_CFG_SPLITER_CALLBACK{0x50000DB};
inline constexpr QM2Key<QM2KeyFrameTable> QM2_CFG_SPLITER_KEY_FRAME_TABLE{0x50000DC};
// 32 bits wide, while QM2_CFG_SPLITER_RESUME_POSITION has 64; check the range before copying from
// that one to this.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_SEEK_POS{0x50000DF};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_TRANS_BITRATE{0x50000E1};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_MAX_BUFFERTIME{0x50000E2};
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIAFILE_PLAYINGTIME{0x50000E3};
inline constexpr QM2Key<QM2SegmentList> QM2_CFG_SPLITER_MULTISRC_LIST{0x50000E4};
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_MULTISRC_SWITCH_READY{0x50000E5};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_MULTISRC_ADS_DURATION{0x50000E6};
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_CAN_SWITCH_VARIANT{0x50000E7};
inline constexpr QM2Key<uint64_t> QM2_CFG_SPLITER_RESUME_POSITION{0x50000EA};
inline constexpr QM2Key<QM2NoValue> QM2_CFG_SPLITER_STAT_TRIGGER{0x50000EB};
inline constexpr QM2Key<uint32_t> QM2_CFG_MEDIAFILE_INI_BUFFERTIME{0x50000EC};
inline constexpr QM2Key<int32_t> QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL{0x50000ED};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_CONNECTION_HINT{0x50000F1};
// Milliseconds: five seconds are 5,000, and a plain 5 would expire almost at once.
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_CONN_TIMEOUT{0x50000F2};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_RECV_TIMEOUT{0x50000F3};
// A number of attempts and not a time, unlike the two timeouts above it.
inline constexpr QM2Key<int32_t> QM2_CFG_SPLITER_RECONNECT_COUNT{0x50000F4};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_MULTISRC_SEEK_POSITION{0x50000F5};
inline constexpr QM2Key<bool> QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT{0x50000F6};
// Negative sense: true asks for TURN not to be used.
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_P2P_DISUSE_TURN{0x50000F7};
// Four-character codes for video and audio, where the statistics keys of similar name hold plain
// numbers.
inline constexpr QM2Key<QM2FourCC> QM2_CFG_SPLITER_VIDEO_TYPE{0x50000F8};
inline constexpr QM2Key<QM2FourCC> QM2_CFG_SPLITER_AUDIO_TYPE{0x50000F9};
inline constexpr QM2Key<bool> QM2_CFG_SPLITER_NEED_MUTE_AUDIO{0x50000FB};
inline constexpr QM2Key<uint32_t> QM2_CFG_SPLITER_GOP_SPAN{0x50000FC};
inline constexpr QM2Key<std::string> QM2_CFG_DUMPCONVERT_FILE_PREFIX{0x50000FF};
/// The frames are for a file: a camera that falls silent has sent its whole clip.
inline constexpr QM2Key<bool> QM2_CFG_SPLITTER_IS_DUMP_CONVERT{0x5000100};

// --- Display ---

inline constexpr QM2Key<QM2DisplayParam> QM2_CFG_DISPLAY_PARAM{0x9000001};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_IS_VIRTUAL{0x9000002};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_STATUS{0x9000003};  ///< Set: shown.
// A whole rectangle in one value, so its parts change together, unlike the four fisheye keys
// below.
inline constexpr QM2Key<QM2Rect> QM2_CFG_DISPLAY_ASPECT_RECT{0x9000004};
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_COLOR_KEY{0x9000007};
// The same type that ReadVideoFrame delivers. Such a picture can be drawn again only until the
// reader delivers the next one, reopens or is closed.
inline constexpr QM2Key<QM2Picture> QM2_CFG_DISPLAY_LAST_FRAME{0x9000008};
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_OVERLAY_MODE{0x9000009};
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_FIT_MODE{0x900000A};
// An int32_t and not a bool, so do not assume that 0 and 1 are its only values.
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_FULLSCREEN{0x900000B};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_SWITCH_HANDLE{0x900000C};
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_ZOOM{0x900000D};
inline constexpr QM2Key<QM2DisplayFrameInfo> QM2_CFG_DISPLAY_FRAMEINFO{0x900000E};
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_RESIZE_ALG{0x900000F};
// Update and repaint are two requests without a value; nothing but the id distinguishes them.
inline constexpr QM2Key<QM2NoValue> QM2_CFG_DISPLAY_UPDATE{0x9000010};
inline constexpr QM2Key<QM2NoValue> QM2_CFG_DISPLAY_REPAINT{0x9000011};
inline constexpr QM2Key<QM2Blob> QM2_CFG_DISPLAY_COLOR_ADJUST{0x9000014};
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_DEVICE_MODE{0x9000015};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_LIMIT_TO_VIEWPORT{0x9000016};
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_SURFACE_OPTION{0x9000017};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_3D{0x9000018};
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_3D_DEPTH{0x9000019};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_DITHER{0x900001A};
inline constexpr QM2Key<QM2DisplayContextHooks> QM2_CFG_DISPLAY_OPENGLES_DISPLAYCONTEXT{0x9000021};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_OPENGLES_SUPPORT{0x9000022};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_RENDER_INITED{0x9000023};
inline constexpr QM2Key<QM2Rect> QM2_CFG_DISPLAY_OPENGL_SCALE_RECT{0x9000024};
// The error is delivered as the value; the query's own return code tells whether the query worked.
inline constexpr QM2Key<QM2Result> QM2_CFG_DISPLAY_RENDER_ERROR{0x9000025};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_NEW_SCALE_MODE{0x9000026};
inline constexpr QM2Key<QM2Pinch> QM2_CFG_DISPLAY_UITOUCH_VELOCITY{0x9000027};
// Movement has its own structure, while up, down, double tap and move velocity share QM2PointF and
// differ only by id.
inline constexpr QM2Key<QM2TouchMove> QM2_CFG_DISPLAY_UITOUCH_MOVED{0x9000028};
// Eleven values are valid. The type is signed, so a check needs both ends of the range.
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_FISHEYE_MODE{0x900002A};  ///< 0 for none, else 1 to 10.
// A bare pointer says nothing about its size. The length and the mutex come through their own
// keys, and all three belong together.
inline constexpr QM2Key<uint8_t*> QM2_CFG_DISPLAY_YUV_BUFFER{0x900002C};  ///< The application's.
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_YUV_BUFFER_LEN{0x900002D};
inline constexpr QM2Key<QM2PointF> QM2_CFG_DISPLAY_UITOUCH_UP{0x900002E};
inline constexpr QM2Key<QM2PointF> QM2_CFG_DISPLAY_UITOUCH_DOWN{0x900002F};
inline constexpr QM2Key<QM2PointF> QM2_CFG_DISPLAY_UITOUCH_MOVE_VELOCITY{0x9000030};
// A std::mutex cannot be locked twice by one thread, so code that already holds it must not call
// anything that locks it again.
inline constexpr QM2Key<std::mutex*> QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX{0x9000031};  ///< The application's.
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_YUV_BUFFER_MODE{0x9000032};
inline constexpr QM2Key<QM2PointF> QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP{0x9000033};
// The name is spelled this way in the velocity key as well, so a search needs this spelling.
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE{0x9000034};
inline constexpr QM2Key<QM2DisplayUiCallback> QM2_CFG_DISPLAY_UICALLBACK{0x9000035};
inline constexpr QM2Key<QM2NoValue> QM2_CFG_DISPLAY_CRUISE_STATE_CHANGED{0x9000036};  ///< A message kind.
// Position and size are four separate settings. Between the first and the last of them the area is
// a mix of old and new values.
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_FISHEYE_X_POS{0x9000037};
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_FISHEYE_Y_POS{0x9000038};
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_FISHEYE_WIDTH{0x9000039};
inline constexpr QM2Key<int32_t> QM2_CFG_DISPLAY_FISHEYE_HEIGHT{0x900003A};
inline constexpr QM2Key<float> QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY{0x900003B};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_OPENGL_FULLVIEW{0x900003C};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_FE_BASE_ANIMATION{0x900003D};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_FE_BG_STAR{0x900003E};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_FE_BG_CLOUD{0x900003F};
// The key QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS has the same type but another id.
inline constexpr QM2Key<QM2FishEyeStatus> QM2_CFG_DISPLAY_FE_CURRENTSTATUS{0x9000041};
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_ROTATION_ANGLE{0x9000042};
inline constexpr QM2Key<bool> QM2_CFG_DISPLAY_IS_MULTI{0x9000043};
inline constexpr QM2Key<QM2Snapshot> QM2_CFG_DISPLAY_GL_SNAPSHOT{0x9000044};
inline constexpr QM2Key<QM2FishEyeStatus> QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS{0x9000045};
// Recursive, unlike the buffer and face mutexes: the thread that holds it may lock it again, and
// must unlock it as many times.
inline constexpr QM2Key<std::recursive_mutex*> QM2_CFG_DISPLAY_RENDER_LOCK{0x9000046};
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_FE_PLATFORM{0x9000047};
inline constexpr QM2Key<void*> QM2_CFG_DISPLAY_EAGL_LAYER{0x9000048};
// 100 is the original size and 250 two and a half times that. The maximum scale uses the same
// unit, so the two compare directly.
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_SCALE_RATIO{0x9000049};  ///< Percent.
inline constexpr QM2Key<QM2NoValue> QM2_CFG_DISPLAY_EDGE_REACHED{0x900004B};  ///< A message kind.
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_MAX_SCALE{0x900004C};  ///< Percent.
inline constexpr QM2Key<std::vector<double>> QM2_CFG_DISPLAY_DISTORTION_PARAM{0x900004D};
inline constexpr QM2Key<std::string> QM2_CFG_DISPLAY_FONT_PATH{0x9000050};
inline constexpr QM2Key<std::vector<QM2FaceInfo>> QM2_CFG_DISPLAY_FACE_INFO{0x9000051};
// Guards data that is shared between threads, so it has to stay locked for as long as that data is
// read or changed.
inline constexpr QM2Key<std::mutex*> QM2_CFG_DISPLAY_FACE_MUTEX{0x9000052};
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_FACE_OPTION{0x9000053};
// Red is the third byte from the right: in 0x00FF8000 red is 255, green 128 and blue 0.
inline constexpr QM2Key<uint32_t> QM2_CFG_DISPLAY_BACKGROUND_COLOR{0x9000054};  ///< 0x00RRGGBB.
inline constexpr QM2Key<QM2VideoLogo> QM2_CFG_DISPLAY_VIDEO_LOGO{0x9000055};

// --- Codec ---

inline constexpr QM2Key<QM2VideoInfo> QM2_CFG_CODEC_VIDEOINFO{0x11000001};
inline constexpr QM2Key<int32_t> QM2_CFG_CODEC_DEBLOCKING{0x11000003};
inline constexpr QM2Key<QM2AudioInfo> QM2_CFG_CODEC_AUDIOINFO{0x11000004};
// Use it to size the output of DecodeFrame; with too little room the decoder answers
// QM2_ERR_OUTPUT_TOO_SMALL.
inline constexpr QM2Key<int32_t> QM2_CFG_CODEC_MIN_PCM_BUFFER{0x11000005};  ///< What one decoded frame can take.
// Concerns the PCM handed to EncodeFrame, which answers QM2_ERR_BUFFER_TOO_SMALL when it needs
// more input.
inline constexpr QM2Key<int32_t> QM2_CFG_CODEC_ENCODE_INPUT_SIZE{0x11000008};
inline constexpr QM2Key<int32_t> QM2_CFG_CODEC_ENCODE_OUTPUT_SIZE{0x11000009};
// Frames a second as a float, so 29.97 here corresponds to 29,970 in the splitter's keys.
inline constexpr QM2Key<float> QM2_CFG_CODEC_VIDEO_FRAME_RATE{0x1100000F};
inline constexpr QM2Key<uint32_t> QM2_CFG_CODEC_VIDEO_BITRATE{0x11000010};
inline constexpr QM2Key<int32_t> QM2_CFG_CODEC_SKIP_MODE{0x11000011};
inline constexpr QM2Key<bool> QM2_CFG_CODEC_SOURCE_STABLE{0x11000014};  ///< No source change is pending.
inline constexpr QM2Key<bool> QM2_CFG_CODEC_DECODE_BEFORE_KEY_FRAME{0x11000017};
/// The stream's splitter lock.
inline constexpr QM2Key<std::recursive_mutex*> QM2_CFG_CODEC_SPLITER_MUXER{0x1100001D};
inline constexpr QM2Key<bool> QM2_CFG_CODEC_START{0x11000026};
// Borrowed, so the probe must stay alive until the component that was given it is gone.
inline constexpr QM2Key<QM2FrameTypeProbe*> QM2_CFG_CODEC_FRAME_TYPE_PROBE{0x11000027};
/// A query: saves the last picture drawn.
inline constexpr QM2Key<QM2SnapshotRequest> QM2_CFG_CODEC_SNAPSHOT{0x1100002C};
// The callback may run beside the stream's calls to the reader, so data that both touch needs its
// own protection.
inline constexpr QM2Key<QM2DrawCallback> QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK{0x11000033};
inline constexpr QM2Key<uint32_t> QM2_CFG_CODEC_VIDEO_POSITION{0x11000034};
inline constexpr QM2Key<bool> QM2_CFG_CODEC_RESET_AFTER_SEEK{0x11000035};
/// The stream's; it outlives the reader.
inline constexpr QM2Key<QM2SharedKeyFrame*> QM2_CFG_CODEC_SHARED_KEY_FRAME{0x11000037};
inline constexpr QM2Key<bool> QM2_CFG_CODEC_CAN_SEEK{0x1100003F};
inline constexpr QM2Key<float> QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE{0x11000040};
inline constexpr QM2Key<uint32_t> QM2_CFG_CODEC_VOLUME_SET_AGAIN{0x11000041};
inline constexpr QM2Key<QM2AlignInfo> QM2_CFG_CODEC_ALIGNINFO{0x11000044};
// The same type as QM2_CFG_DISPLAY_GL_SNAPSHOT, while QM2_CFG_CODEC_SNAPSHOT takes a
// QM2SnapshotRequest.
inline constexpr QM2Key<QM2Snapshot> QM2_CFG_CODEC_ORIGINAL_SNAPSHOT{0x11000045};
inline constexpr QM2Key<QM2Size> QM2_CFG_CODEC_ALIGNED_SIZE{0x11000048};

// --- Queries outside the families ---

inline constexpr QM2Key<void*> QM2_CFG_CUSTOM_RENDER{0x80000001};
inline constexpr QM2Key<uint32_t> QM2_CFG_REALTIME_BITRATE{0x80000014};
inline constexpr QM2Key<uint32_t> QM2_CFG_REALTIME_FPS{0x80000015};
// One KiB is 1,024 bytes, so 1.5 means 1,536. Above 16,777,216 KiB, which is 16 GiB, a float can
// no longer hold every whole number.
inline constexpr QM2Key<float> QM2_CFG_TOTAL_READ_KIB{0x80000017};

// clang-format on
