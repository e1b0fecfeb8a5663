/*
 * Merges the splitter's two tracks into one sequence by holding the next event of each track as
 * its head. A call to next() refills the heads that are Starved, lets trackInTurn() choose one and
 * marks a delivered head Starved again, so that the following call reads behind it. End and
 * Tampered stay in place once reached and are reported again on later calls.
 */
#include "FrameReader.h"

#include "engine/boxwriterhub/Mp4MuxProxy.h"

#include <utility>

namespace {

constexpr size_t kFirstBufferSize = 4096;

} // namespace

FrameReader::FrameReader(IQM2Spliter& splitter, bool hasAudio) : m_splitter(splitter), m_hasAudio(hasAudio) {
    m_video.buffer.resize(kFirstBufferSize);
    m_audio.buffer.resize(kFirstBufferSize);
    // refill() reads only Starved tracks, so the splitter is never asked for sound it does not
    // have.
    if (!hasAudio)
        m_audio.head = Event::End;
}

FrameReader::Event FrameReader::next(Mp4MuxFrame& frame) {
    refill(m_audio);
    refill(m_video);
    Track& track = trackInTurn();
    if (track.head != Event::Frame && track.head != Event::FormatChanged)
        return track.head;

    // A change of format carries no data, because the buffer still holds an older frame.
    frame = {track.video, std::span(track.buffer).first(track.head == Event::Frame ? track.frame.dwFrameSize : 0),
             track.frame.bIsSync, track.frame.dwTimeStart, track.frame.dwTimeSpan};
    // Without sound, a camera's picture carries its time in its span.
    if (!m_hasAudio && frame.dwTimeStamp == 0)
        frame.dwTimeStamp = std::exchange(frame.dwTimeSpan, trb::kConfigRecordSpanMs);
    return std::exchange(track.head, Event::Starved);
}

FrameReader::Track& FrameReader::trackInTurn() {
    // At equal times the picture goes first.
    if (m_audio.head == Event::Frame && m_video.head == Event::Frame)
        return m_audio.frame.dwTimeStart < m_video.frame.dwTimeStart ? m_audio : m_video;
    // A change takes effect at once, since the splitter has forgotten the old description. A track that has run dry
    // does not hold up the other, which might keep the source's buffer full for ever.
    for (const Event urgent : {Event::Tampered, Event::FormatChanged, Event::Frame, Event::Starved}) {
        for (Track* track : {&m_video, &m_audio}) {
            if (track->head == urgent)
                return *track;
        }
    }
    // Reached only when both tracks have ended; while one is merely Starved, the loop above
    // returns that one.
    return m_video;
}

void FrameReader::refill(Track& track) {
    while (track.head == Event::Starved) {
        switch (read(track)) {
        case QM2_OK:
        // A damaged frame is passed on like a whole one.
        case QM2_ERR_SPLITER_FRAME_DAMAGED: track.head = Event::Frame; break;
        case QM2_ERR_SPLITER_CODEINFO_CHANGED: track.head = Event::FormatChanged; break;
        case QM2_ERR_SPLITER_DATAEND: track.head = Event::End; break;
        case QM2_ERR_SPLITER_CONTENT_TAMPERED: track.head = Event::Tampered; break;
        case QM2_ERR_SPLITER_FACE_INFO:
        case QM2_ERR_SPLITER_FRAMES_LOST:
        case QM2_ERR_SPLITER_FOCAL_ZOOM_ENABLE:
        case QM2_ERR_SPLITER_FOCAL_ZOOM_DISABLE:
        case QM2_ERR_SPLITER_FISHEYE_PARAM_CHANGED:
        case QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED: break; // These concern only a viewer.
        // Anything else, such as no data yet, leaves the track Starved, to be tried again at the
        // next call.
        default: return;
        }
    }
}

QM2Result FrameReader::read(Track& track) {
    const auto attempt = [&] {
        return track.video ? m_splitter.ReadVideoFrame(track.buffer, track.frame)
                           : m_splitter.ReadAudioFrame(track.buffer, track.frame);
    };
    const QM2Result result = attempt();
    if (result != QM2_ERR_BUFFER_TOO_SMALL)
        return result;
    // The failed attempt has put the needed size into the frame's description. The buffer never
    // shrinks, and the second attempt counts on the splitter still offering the same frame.
    track.buffer.resize(std::max<size_t>(track.frame.dwFrameSize, track.buffer.size()));
    return attempt();
}
