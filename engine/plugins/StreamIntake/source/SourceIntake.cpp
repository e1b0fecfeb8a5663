// From the parser into the frame arrays: the frames, and the markers of what changes between them.
#include "IBaseSource.h"
#include "engine/plugins/StreamIntake/parser/VideoSpec.h"

#include <algorithm>
#include <utility>

namespace intake {
namespace {

// Takes one frame or event at a time from m_parser and files it in the audio, video and text
// arrays of m_frames. _readframe sorts the frames by kind, and takeParserEvent deals with the
// other results. Changes of format, lens, zoom, speed or source go in as markers, so the reader
// meets them at their place among the frames. That needs two sets of descriptions: m_audio,
// m_video and m_fisheye are what the reader has, while m_audio4Change, _VideoInfo4Change and
// m_fisheye4Change are what was last marked. _setparserdata fills both anew.
constexpr std::uint32_t kFrameRateWindowMs = 3000;
// A larger step forward in time is noted in the log, but the frame is taken all the same.
constexpr std::uint32_t kJumpMs = 1000;
constexpr std::uint32_t kFullHdWidth = 1920;
constexpr std::uint32_t kFullHdHeight = 1080;

/// What a description marker takes besides its codec data, as its lines tell its size.
constexpr std::size_t kDescriptionMarkerBytes = 71;

/// The two speeds of a recording that the player is told of.
constexpr std::uint32_t kMarkedSpeeds[] = {4, 32};

// The marker owns a copy of the format, so it still describes this change when the reader gets to
// it, whatever the parser holds by then.
MediaPacket describe(const AudioFormat& format) {
    return {.kind = PacketKind::Description, .audio = std::make_unique<AudioFormat>(format)};
}

MediaPacket describe(const VideoFormat& format) {
    return {.kind = PacketKind::Description, .video = std::make_unique<VideoFormat>(format)};
}

// Stands in for missing codec data: a whole frame is copied, with the flag that it is to be
// decoded.
QM2SpecData attached(ByteView frame) {
    return {.attachedFrame = {frame.begin(), frame.end()}, .decodeAttachedFrame = true};
}

/// Whether a stream that goes on from `target` has got there; the target is then forgotten.
bool hasReached(std::optional<std::uint32_t>& target, std::uint32_t timeMs) {
    // With a target of 5000, a frame at 4980 gives false; one at 5000 clears the target, and after
    // that even 4990 passes. Having no target counts as having arrived.
    if (target && timeMs >= *target)
        target.reset();
    return !target;
}

} // namespace

QM2Result IBaseSource::_readframe() {
    ParsedFrame frame;
    const QM2Result result = m_parser->ReadFrame(frame);
    // On HTTP live streams this result comes together with a usable audio frame, so it is handled
    // as a frame with a new format and not as an event.
    const bool startsAudioConfig =
        result == QERR_AUDIO_CONFIG && m_type == st_HttpLive && frame.kind == FrameKind::Audio;
    // Checked before the result is judged, since a read that yields only an event may still have
    // brought the codec data a notice waits for.
    if (m_notices.any())
        sendNotices();
    if (result != QM2_OK && !startsAudioConfig) {
        const QM2Result event = takeParserEvent(result);
        if (event != QM2_OK && event != QM2_ERR_NOT_READY && event != QERR_HTTP_DATA_NOT_READY)
            m_log.info("IBaseSource::_readframe, out,hr=0x%x \r\n", event);
        return event;
    }

    switch (frame.kind) {
    case FrameKind::Audio: takeAudio(frame, startsAudioConfig); break;
    case FrameKind::Video: takeVideo(frame); break;
    // Faces share the video array, so they keep their place among the pictures; popVideo hands
    // them out.
    case FrameKind::Faces: m_frames.video.push(m_frames.makePacket(frame)); break;
    case FrameKind::Text: m_frames.text.push(m_frames.makePacket(frame)); break;
    }
    // The frame just taken may have moved the newest time past a waiting source change.
    placeSourceChange();
    return QM2_OK;
}

QM2Result IBaseSource::takeParserEvent(QM2Result event) {
    switch (event) {
    case QERR_HTTP_DATA_NOT_READY:
        // The parser can ask for a new connection; with or without that, the outcome of this read
        // is only "not ready".
        if (m_parser->takeRepositionRequest())
            _pushcommand({SourceCommand::Reconnect, m_url}, true);
        return QM2_ERR_NOT_READY;
    case QM2_ERR_ASYNC_PROC:
        if (m_config.messageCallback && m_parser->audio() && m_parser->audio()->codec != m_audio.codec) {
            announceWhenReady(Notice::AudioChanged);
            // The frames buffered now still have the old sound. With 40 of them, popAudio counts
            // down from 40, and the notice goes out once the count is 0 and the new codec data is
            // there.
            m_audioFramesBeforeChange = m_frames.audio.frameCount();
        }
        return event;
    case QM2_ERR_SPLITER_CONTENT_TAMPERED:
        m_log.error("content tampered!!!\r\n");
        // The reader learns of this from the marker, through popMarker, while the result here
        // merely says that no frame came.
        m_frames.markVideo({PacketKind::Tampered});
        return QM2_ERR_NOT_READY;
    case QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED: {
        const std::uint32_t speed = m_parser->playbackSpeed();
        // Each new speed is remembered, even one that gets no marker. The sequence 4, 4, 8, 32
        // marks the first 4 and the 32; the 8 is only stored.
        if (std::exchange(m_markedSpeed, speed) == speed)
            return QM2_OK;
        m_log.info("IBaseSource::_readframe add dwSpeed:%d\r\n", speed);
        if (m_hasAudio && std::ranges::count(kMarkedSpeeds, speed) != 0)
            m_frames.markAudio({.kind = PacketKind::Speed, .spanMs = speed});
        return QM2_OK;
    }
    default: return event;
    }
}

void IBaseSource::takeAudio(const ParsedFrame& frame, bool startsNewConfig) {
    if (_bDisableAudio) {
        m_parser->dropAudio();
        return;
    }
    // Pushed before the frame and before the checks below, so the loss is reported even if the
    // frame itself is turned away.
    if (frame.lostAtMs)
        m_frames.audio.push({PacketKind::AudioLost, *frame.lostAtMs});
    if (startsNewConfig) {
        // The new format is the parser's, or the present one if it has none, with this frame as
        // its codec data. The marker goes in ahead of the frame, so the reader changes over first.
        AudioFormat format = m_parser->audio().value_or(m_audio);
        format.data = attached(frame.data);
        m_log.info("IBaseSource::_readframe add audio pkt to check audio info change,_dwMaxAudioTime = "
                   "%d,dwInfoPacketSize = %d\r\n",
                   m_frames._dwMaxAudioTime, static_cast<int>(frame.data.size() + kDescriptionMarkerBytes));
        m_frames.markAudio(describe(format));
    }

    // Kept from before this frame, because the checks below compare it with what came earlier.
    const std::uint32_t newest = m_frames._dwMaxAudioTime;
    // hasReached clears the target on arrival, so whether there was one must be remembered first.
    const bool switching = m_audioSwitchMs.has_value();
    if (!hasReached(m_audioSwitchMs, frame.startMs))
        return;
    if (switching)
        m_log.info("IBaseSource::_readframe, switch bandwidth, audio ready \r\n");
    // On HTTP live streams a frame that is not newer than the last is a repeat: with the newest at
    // 8000, 8000 is dropped and 8021 taken. A newest time of 0 means nothing to compare with, so a
    // first frame at 0 passes.
    if (m_type == st_HttpLive && newest != 0 && frame.startMs <= newest) {
        m_log.info("IBaseSource::_readframe, discard audio frame small than b4, cur time %d, max time %d\r\n",
                   frame.startMs, newest);
        return;
    }
    if (frame.startMs > newest + kJumpMs)
        m_log.info("IBaseSource::_readframe, add audio abnormally, cur time %d, max time %d\r\n", frame.startMs,
                   newest);
    // Other stream types may step back in time; the newest time must not follow them.
    m_frames._dwMaxAudioTime = std::max(newest, frame.startMs);
    m_frames.audio.push(m_frames.makePacket(frame));
    m_silence.audioArrived();
    // Covers a format without codec data for which adoptAudioFormat found no buffered frame.
    if (m_audio.data.empty())
        m_audio.data = attached(frame.data);
}

void IBaseSource::takeVideo(const ParsedFrame& frame) {
    if (_bDisableVideo) {
        m_parser->dropVideo();
        return;
    }
    // The key frame test stands before hasReached, so only a key frame can end a switch. With a
    // target of 6000, a dependent frame at 6040 is refused and the target stays; a key frame at
    // 6080 clears it and is taken.
    if (!acceptsVideo(frame) || (m_videoSwitchMs && !frame.sync) || !hasReached(m_videoSwitchMs, frame.startMs))
        return;
    if (frame.startMs > m_frames._dwMaxVideoTime + kJumpMs)
        m_log.info("IBaseSource::_readframe, add video abnormally, cur time %d, max time %d\r\n", frame.startMs,
                   m_frames._dwMaxVideoTime);
    m_frames._dwMaxVideoTime = std::max(m_frames._dwMaxVideoTime, frame.startMs);
    // The flag is cleared only by a key frame, since exchange is not reached for others. Dropping
    // the earlier audio lets sound and picture start together after the seek.
    if (frame.sync && std::exchange(m_asyncSeek, false)) {
        m_log.info("IBaseSource::_readframe, ASyncSeek, discard audio %d \r\n", frame.startMs);
        m_frames.audio.dropBefore(m_frames.audio.firstFrameFrom(frame.startMs));
    }

    // Must come before the push, so that the markers stand ahead of the first frame they apply to.
    markVideoChanges(frame);
    m_frames.video.push(m_frames.makePacket(frame));
    m_cadence.arrived(frame.startMs, PlatGetTickCount());
    estimateFrameRate(frame);

    if (m_hasAudio) {
        using Stream = SilenceFiller::Stream;
        const Stream stream = m_type == st_RecordView                                ? Stream::Recording
                              : m_type == st_tcpliveview || m_type == st_RTPLiveView ? Stream::Live
                                                                                     : Stream::Other;
        // videoArrived stands first in the condition, so it is called for each kind of stream;
        // only the log line is for live ones.
        if (m_silence.videoArrived(m_frames, frame, m_audio.codec, m_parser->needsSilence(), stream) &&
            stream == Stream::Live)
            m_log.info("IBaseSource::_insertMuteAudioFrame live dwVideoTime:%d, _bLiveNoAudio:%d, "
                       "_AudioArray.GetSize():%d \r\n",
                       frame.startMs, 1, m_frames.audio.frameCount());
    }
}

void IBaseSource::markVideoChanges(const ParsedFrame& frame) {
    // A zoom change is marked once, known by its start time. With one at 12000, the frame at 11960
    // is too early, the one at 12000 sets the marker, and the one at 12040 finds it already
    // marked.
    if (const auto& zoom = m_parser->focalZoom();
        zoom && zoom->startMs != m_markedZoomMs && frame.startMs >= zoom->startMs) {
        m_markedZoomMs = zoom->startMs;
        m_log.info("IBaseSource::_readframe, bFocalZoom =%d ,dwTimeStart = %d\r\n", zoom->enabled, zoom->startMs);
        m_log.info("IBaseSource::_insertfocalzoompacket, bFocalZoom:%d, dwTimeStart:%d\r\n", zoom->enabled,
                   frame.startMs);
        m_frames.markVideo({zoom->enabled ? PacketKind::ZoomOn : PacketKind::ZoomOff});
    }
    // A new format can take effect only at a key frame. A codec of 0 means that the parser
    // announces no changes of its own; _checkparserdata then does the marking.
    if (!frame.sync || !_VideoInfo4Change.isAnnexB() || m_parser->pendingVideo().codec == 0)
        return;

    if (const VideoFormat& pending = m_parser->pendingVideo(); !pending.showsLike(_VideoInfo4Change)) {
        m_log.info("IBaseSource::_readframe insert info change OK :%d\r\n", frame.startMs);
        // Remembered at once, so that the next key frame does not mark the same change again.
        _VideoInfo4Change = pending;
        m_frames.markVideo(describe(pending));
    }
    if (m_parser->pendingFisheye() != m_fisheye4Change) {
        m_fisheye4Change = m_parser->pendingFisheye();
        m_frames.markVideo({.kind = PacketKind::Fisheye, .fisheye = m_fisheye4Change});
    }
}

// Counts the frames of the first 3000 ms and fixes the rate at the first key frame after them.
// With a first frame at 1000, those before 4000 count, and 75 of them give 75 * 1000 * 1000 / 3000
// = 25000, or 25 frames per second. Does nothing once a rate is known.
void IBaseSource::estimateFrameRate(const ParsedFrame& frame) {
    Statistics& statistics = m_statistics;
    if (statistics.milliFps != 0)
        return;
    statistics.firstVideoMs = statistics.firstVideoMs.value_or(frame.startMs);
    if (frame.startMs < *statistics.firstVideoMs + kFrameRateWindowMs)
        ++statistics.framesCounted;
    else if (frame.sync) {
        // Multiplied in 64 bits, as more than 4294 frames times a million would overflow 32.
        statistics.milliFps =
            static_cast<std::uint32_t>(std::uint64_t{statistics.framesCounted} * 1000 * 1000 / kFrameRateWindowMs);
        m_log.info("IBaseSource::fps compute %d, vstart %d, curtime %d \r\n", statistics.milliFps,
                   *statistics.firstVideoMs, frame.startMs);
    }
}

void IBaseSource::setSourceChangePosition(std::optional<std::uint32_t> timeMs) {
    const std::lock_guard lock(m_mutex);
    m_sourceChangeMs = timeMs;
    // Tried at once, since frames beyond the position may already be buffered. An empty time
    // withdraws a change not yet placed.
    placeSourceChange();
}

void IBaseSource::placeSourceChange() {
    // Pictures decide when there are any; sound only takes over for a source without video.
    const std::uint32_t newest = m_hasVideo ? m_frames._dwMaxVideoTime : m_frames._dwMaxAudioTime;
    if (!m_sourceChangeMs || newest < *m_sourceChangeMs)
        return;
    const auto place = m_frames.markSourceChange(*m_sourceChangeMs, m_hasVideo);
    // The position is kept when no place was found, so the next frame tries again.
    if (!place)
        return;
    m_sourceChangeMs.reset();
    m_log.info("IBaseSource::_insertsrcchangepacket, video insert, %d \r\n", place->timeMs);
    m_log.info(place->audioAppended ? "IBaseSource::_insertsrcchangepacket, audio append, %d \r\n"
                                    : "IBaseSource::_insertsrcchangepacket, audio insert, %d \r\n",
               place->timeMs);
}

void IBaseSource::sendNotices() {
    const bool hasAudioData = m_parser->audio() && !m_parser->audio()->data.empty();
    const bool hasVideoData = m_parser->video() && !m_parser->video()->data.empty();
    // All conditions are worked out before the loop, so the _setparserdata call for one notice
    // does not alter whether the next one holds.
    const struct {
        Notice notice;
        bool holds;
        std::uint32_t message;
    } rules[] = {
        {Notice::VideoData, hasVideoData, QM2_MESSAGE_VIDEO_INFO_READY},
        {Notice::VideoDrained, m_frames.video.frameCount() == 0, QM2_MESSAGE_VIDEO_INFO_READY},
        {Notice::AudioData, hasAudioData, QM2_MESSAGE_AUDIO_INFO_READY},
        {Notice::AudioDrained, m_frames.audio.frameCount() == 0, QM2_MESSAGE_AUDIO_INFO_READY},
        {Notice::AudioChanged, hasAudioData && m_audioFramesBeforeChange == 0, QM2_MESSAGE_AUDIO_INFO_READY},
    };
    for (const auto& rule : rules) {
        if (auto wanted = m_notices[static_cast<std::size_t>(rule.notice)]; wanted && rule.holds) {
            // This has to clear the flag inside m_notices, which relies on its index operator
            // giving a proxy, as std::bitset does. Cleared before sending, a notice goes out once.
            wanted = false;
            // The source's own fields are renewed before the message, so a player that asks on
            // receiving it gets the new data.
            _setparserdata();
            sendMessage(QM2_MESSAGE_KIND_EVENT, rule.message);
        }
    }
}

// ---- The tracks ----

void IBaseSource::followParserTracks() {
    // Done before the tracks are looked at, so that m_hasAudio and m_hasVideo reflect what is
    // left.
    if (_bDisableAudio)
        m_parser->dropAudio();
    if (_bDisableVideo)
        m_parser->dropVideo();
    m_hasAudio = m_parser->audio().has_value();
    m_hasVideo = m_parser->video().has_value();
    m_hasText = m_parser->text().has_value();
}

// Expects m_hasAudio and m_hasVideo to match the parser's tracks, as followParserTracks leaves
// them, because the formats are dereferenced without another check.
void IBaseSource::_checkparserdata() {
    if (!isPlayable())
        return;
    m_log.info("IBaseSource::_checkparserdata in\r\n");
    // The reader compares each with what it has. A parser that follows changes of the picture marks them itself.
    if (m_hasVideo && m_video.codec != 0 && m_parser->pendingVideo().codec == 0) {
        m_log.info("IBaseSource::_checkparserdata add video pkt to check video info change,_dwMaxVideoTime "
                   "=%d,dwPacketSize = %d\r\n",
                   m_frames._dwMaxVideoTime,
                   static_cast<int>(m_parser->video()->data.info.size() + kDescriptionMarkerBytes));
        m_frames.markVideo(describe(*m_parser->video()));
    }
    // Compared with the format last marked, not with m_audio, which changes only when the reader
    // reaches the marker; otherwise the same change could be marked twice.
    if (m_hasAudio && !m_parser->audio()->soundsLike(m_audio4Change)) {
        m_audio4Change = *m_parser->audio();
        m_frames.markAudio(describe(m_audio4Change));
    }
    m_log.info("IBaseSource::_checkparserdata out\r\n");
}

void IBaseSource::_setparserdata() {
    m_log.info("IBaseSource::_setparserdata, in\r\n");
    followParserTracks();
    m_durationMs = m_parser->durationMs();
    // An HTTP live stream counts as seekable only when it has a duration.
    m_seekable = m_type == st_HttpLive ? m_durationMs != 0 : m_parser->IsSeekable();
    m_fileType = m_parser->fileType();
    m_keyFrameTable = m_parser->keyFrameTableRecord();

    m_audio = m_audio4Change = m_parser->audio().value_or(AudioFormat{});
    m_video = m_parser->video().value_or(VideoFormat{});
    m_text = m_parser->text().value_or(TextFormat{});
    // What the parser announces for its next key frame, so that only a change beyond that is marked.
    _VideoInfo4Change = m_parser->pendingVideo();
    m_fisheye = m_fisheye4Change = m_parser->fisheye();
    // A rate of 25 becomes 25000. If the parser knows none, the 0 sets estimateFrameRate to work.
    m_statistics.milliFps = static_cast<std::uint32_t>(m_video.frameRate * 1000);

    if (m_io)
        m_io->setHighDefinition(m_video.width == kFullHdWidth && m_video.height == kFullHdHeight);
    if (_bHighSpeedPlayback) {
        m_levels.fitToHighSpeedPlayback();
        m_log.info("IBaseSource::_setparserdata, bIsHighSpeedPlayback:%d \r\n", _bHighSpeedPlayback);
    }
}

// Fills the same fields from data handed in, without a parser. It takes the lock itself, unlike
// the overload above, and leaves the source open but not yet playing.
void IBaseSource::_setparserdata(const ParserData& data) {
    const std::lock_guard lock(m_mutex);
    m_hasAudio = data.audio && !_bDisableAudio;
    m_hasVideo = data.video && !_bDisableVideo;
    m_hasText = data.text.has_value();
    m_audio = m_audio4Change = data.audio.value_or(AudioFormat{});
    m_video = _VideoInfo4Change = data.video.value_or(VideoFormat{});
    m_text = data.text.value_or(TextFormat{});
    // The clip lasts as long as its longer track.
    m_durationMs = std::max(m_audio.durationMs, m_video.durationMs);
    m_seekable = data.seekable;
    m_fileType = data.fileType;
    m_statistics.milliFps = static_cast<std::uint32_t>(m_video.frameRate * 1000);
    _dwStatus = ss_Open;
    setPlayStatus(QM2_SOURCESTATUS_OPENED);
}

void IBaseSource::_endpacket() {
    if (m_suppressesEnd)
        return;
    // Each reader looks only at its own array, so each array gets an end of its own.
    m_frames.markVideo({PacketKind::End});
    m_frames.markAudio({PacketKind::End});
    m_frames.text.push({PacketKind::End});
}

void IBaseSource::_flushbandwidthdata() {
    const auto keyTimeMs = m_frames.cutAtKeyFrame();
    // Without a key frame to cut at, nothing is changed and the switch stays pending, so it can be
    // tried again.
    if (!keyTimeMs)
        return;
    m_log.info("IBaseSource::_flushbandwidthdata %d\r\n", *keyTimeMs);
    // Both tracks now wait for this time: with a key frame at 12000, takeAudio and takeVideo
    // refuse what comes before 12000, so the new stream joins on where the old one was cut.
    m_audioSwitchMs = m_videoSwitchMs = keyTimeMs;
    m_bandwidthSwitchPending = false;
    std::int64_t beginning = 0;
    m_parser->Seek(beginning);
    _pushcommand({.id = SourceCommand::OpenNext, .position = *keyTimeMs}, true);
}

} // namespace intake
